// The LsqFit command: sort, ask the order, fit, report.
#include <algorithm>

#include "common/number_format.h"
#include "common/typed_answers.h"
#include "dataset/fit_report.h"
#include "numerics/least_squares.h"
#include "shell/commands.h"
#include "shell/screens.h"

namespace {

// Asks until the answer is an integer no larger than the order limit.
int AskOrder(Console& c, int order_limit) {
  for (;;) {
    c.Write("Order of LsqFit polynomial fit ( 0 = end )? ");
    std::optional<int16_t> order = ReadIntegerAnswer(c);
    if (order && *order <= order_limit) return *order;
    if (order) c.WriteLn("Error: Maximum LsqFit polynomial order = " + IntField(order_limit));
    c.Beep();
    c.WriteLn();
  }
}

}  // namespace

void LsqFitDialog(CurveFitter& fitter) {
  Console& c = fitter.console;
  DataSet& data = fitter.data;
  SortByX(data.XValues, data.FValues, data.PointCount);
  c.ClrScr();
  const int order_limit = std::min<int>(MaxFitOrder, data.PointCount - 1);
  const int order = AskOrder(c, order_limit);
  if (order >= 1) {
    // A fit that fails leaves the previous one whole, its coefficient count and means too.
    const int16_t previous_count = data.CoefficientCount;
    const Real previous_xavg = data.Xavg, previous_favg = data.Favg;
    data.CoefficientCount = static_cast<int16_t>(order + 1);
    bool singular = false;
    LsqFit(c, data, singular);
    if (singular) {
      data.CoefficientCount = previous_count;
      data.Xavg = previous_xavg;
      data.Favg = previous_favg;
    } else {
      ShowFitReport(c, data);
      data.HasFit = true;
    }
  }
}
