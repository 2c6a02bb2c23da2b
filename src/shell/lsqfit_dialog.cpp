// The LsqFit command: sort, ask the order, fit, report; the fit itself is pure, this file
// words what it says, its refusals included.
#include <algorithm>

#include "console/typed_answers.h"
#include "dialogs/fit_caution.h"
#include "dialogs/fit_report.h"
#include "fit/screen_fit.h"
#include "numbers/number_format.h"
#include "numbers/refusal.h"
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

// The line of a refused fit: "Error: <why>...aborting". A singular matrix found at the last
// elimination step ends in one dot more ("....aborting") than one found before it, so that the
// reader can tell at which step the solver found no pivot left.
std::string RefusalLine(const Refusal& refusal) {
  const char* step_mark = AtLastEliminationStep(refusal) ? "." : "";
  return "Error: " + refusal.why + step_mark + "...aborting";
}

}  // namespace

void LsqFitDialog(CurveFitter& fitter) {
  Console& c = fitter.console;
  DataSet& data = fitter.data;
  SortByX(data.XValues, data.FValues, data.PointCount);
  c.ClearWindow();
  const int order_limit = std::min<int>(MaxFitOrder, data.PointCount - 1);
  const int order = AskOrder(c, order_limit);
  if (order >= 1) {
    // A refused fit changes nothing: the previous one stays whole and usable.
    const Outcome<ScreenFitResult> fit =
        LsqFit(data.XValues, data.FValues, data.PointCount, order + 1);
    if (!fit) {
      c.WriteLn(RefusalLine(fit.refusal()));
    } else {
      StoreFit(*fit, data);
      ShowFitCautions(c, data);
      ShowFitReport(c, data);
      data.HasFit = true;
    }
  }
}
