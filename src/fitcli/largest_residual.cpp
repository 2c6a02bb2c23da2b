// The largest error of a fit as a calibration sheet states it: the largest |F(X) - fitted| over
// the points, with its X, and as a percentage of the span of F(X) ("of full scale").
#include <algorithm>
#include <cmath>

#include "fitcli/batch_report.h"

LargestResidual LargestResidualOf(const ReportFit& fit, const FittedModel& model) {
  LargestResidual largest;
  bool first = true;
  fit.ForEachBlock([&](const double* x, const double* y, size_t n) {
    for (size_t i = 0; i < n; ++i) {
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
