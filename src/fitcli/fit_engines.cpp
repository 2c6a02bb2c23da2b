// The screens' fit in curvada-fit: the same sort, the same sums and the same refusals as L, so
// the normalised figures carry the digits curvada87 shows for the same points.
#include "fitcli/fit_engines.h"

#include <algorithm>
#include <cmath>

#include "fit/gauss_jordan.h"
#include "fit/screen_fit.h"
#include "text/cp437.h"

namespace {

// The first kHeaderLineLength characters of a header (a character is never cut in two).
std::string HeaderOf(const std::string& text) {
  size_t i = 0;
  for (size_t count = 0; i < text.size() && count < kHeaderLineLength; ++count)
    i += CharacterLength(text, i);
  return text.substr(0, i);
}

}  // namespace

DataSet PointsDataSet(std::span<const Real> x, std::span<const Real> y, const std::string& header) {
  DataSet data;
  const size_t n = std::min<size_t>(x.size(), MaxPoints);
  for (size_t i = 0; i < n; ++i) {
    data.XValues[static_cast<int>(i) + 1] = x[i];
    data.FValues[static_cast<int>(i) + 1] = y[i];
  }
  data.PointCount = static_cast<int16_t>(n);
  data.HasData = true;
  data.HeaderLine = HeaderOf(header);
  return data;
}

Outcome<DataSet> ScreenFitOfPoints(std::span<const Real> x, std::span<const Real> y, int order,
                                   const std::string& header) {
  if (x.size() > static_cast<size_t>(MaxPoints))
    return Refusal{"the screens' fit", "", "more than " + std::to_string(MaxPoints) + " points"};
  DataSet data = PointsDataSet(x, y, header);
  SortByX(data.XValues, data.FValues, data.PointCount);
  const Outcome<ScreenFitResult> fit =
      LsqFit(data.XValues, data.FValues, data.PointCount, order + 1);
  if (!fit) return fit.refusal();
  StoreFit(*fit, data);
  data.HasFit = true;
  return data;
}

// The LsqFit line marks a singular matrix found at the last elimination step with one dot
// more; curvada-fit's reason has always kept that dot.
std::string ScreenFitReason(const Refusal& refusal) {
  return refusal.why + (AtLastEliminationStep(refusal) ? "." : "");
}

std::string ScreenFitFault(const DataSet& screen, std::span<const double> x,
                           std::span<const double> y, const FittedModel& report) {
  long double least = 0, sum_f2 = 0, own = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const long double e = static_cast<long double>(y[i]) - FittedValue(report, x[i]);
    least += e * e;
    sum_f2 += static_cast<long double>(y[i]) * y[i];
  }
  for (int i = 1; i <= screen.PointCount; ++i) {
    const long double e = static_cast<long double>(screen.Residuals[i]) * screen.Favg;
    own += e * e;
  }
  const long double per_dof = report.dof > 0 ? least / report.dof : 0;
  if (own <= least + per_dof + 0x1p-100L * sum_f2) return "";
  return "rounding errors swamp the curve fitter's fit at this order: its coefficients lie more "
         "than their standard errors from the least-squares ones";
}
