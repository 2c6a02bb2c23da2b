// The largest error of a fit as a calibration sheet states it: the largest |F(X) - fitted| over
// the points, with its X, and as a percentage of the span of F(X) ("of full scale").
#include <algorithm>
#include <cmath>
#include <vector>

#include "fitcli/batch_report.h"

LargestResidual LargestResidualOf(const ReportFit& fit, const FittedModel& model) {
  LargestResidual largest;
  bool first = true;
  // The residuals in double choose the points whose double-double residual may be the largest:
  // a point whose rough residual lies more than twice the bound below the largest rough one so
  // far cannot be. The bound adds the rounding of y - fitted to that of the rough value.
  // |fitted| <= sum |b_j| f_scale, as |T_j(t)| <= 1.
  double fitted_most = 0;
  for (const DoubleDouble& b : model.chebyshev) fitted_most += std::fabs(b.ToDouble());
  fitted_most *= model.f_scale;
  const double f_most = std::max(std::fabs(fit.FMin()), std::fabs(fit.FMax()));
  const double bound = RoughValueBound(model) + 0x1p-50 * (f_most + fitted_most);
  double rough_most = 0;
  std::vector<double> rough(kBlockPoints);
  fit.ForEachBlock([&](const double* x, const double* y, const double*, size_t n) {
    RoughValues(model, x, n, rough.data());
    for (size_t i = 0; i < n; ++i) {
      const double d = std::fabs(y[i] - rough[i]);
      if (!first && !(d >= rough_most - 2 * bound)) continue;
      rough_most = std::max(rough_most, d);
      const double r = std::fabs(y[i] - FittedValue(model, x[i]));
      if (first || r > largest.value) largest = {r, x[i], {}};
      first = false;
    }
    return true;
  });
  const double span = fit.FMax() - fit.FMin();
  if (span > 0) largest.percent_of_full_scale = FiniteOrNone(100 * largest.value / span);
  return largest;
}
