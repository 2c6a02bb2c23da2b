// The largest error of a fit as a calibration sheet states it: the largest |F(X) - fitted| over
// the points, with its X, and as a percentage of the span of F(X) ("of full scale").
#include <algorithm>
#include <cmath>

#include "fitcli/batch_report.h"

LargestResidual LargestResidualOf(std::span<const double> x, std::span<const double> y,
                                  const FittedModel& model) {
  LargestResidual largest;
  for (size_t i = 0; i < x.size(); ++i) {
    const double r = std::fabs(y[i] - FittedValue(model, x[i]));
    if (i == 0 || r > largest.value) largest = {r, x[i], {}};
  }
  const auto [low, high] = std::minmax_element(y.begin(), y.end());
  const double span = *high - *low;
  if (span > 0) largest.percent_of_full_scale = FiniteOrNone(100 * largest.value / span);
  return largest;
}
