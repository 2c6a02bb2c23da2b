// The fitted polynomial's values.
#include "fit/interpolation.h"

#include <gtest/gtest.h>

#include "support/fit_of.h"

namespace {

// The expected values are Favg times the sum of A_j (x / Xavg)^(j-1). With Xavg 4 and Favg 10, x =
// 8 gives 10 (0.5 + 0.25 * 2) = 10.
TEST(EvaluateFit, FollowsTheNormalisedPolynomial) {
  const DataSet line = FitOf(4, 10, {0.5, 0.25});
  EXPECT_DOUBLE_EQ(EvaluateFit(line, 8), 10 * (0.5 + 0.25 * 2));
  const DataSet cubic = FitOf(2, -3, {1, -2, 0.5, 4});
  EXPECT_DOUBLE_EQ(EvaluateFit(cubic, 0), -3 * 1) << "x = 0 gives Favg A1";
  EXPECT_DOUBLE_EQ(EvaluateFit(cubic, 2), -3 * (1 - 2 + 0.5 + 4)) << "x = Xavg sums the A";
  EXPECT_DOUBLE_EQ(EvaluateFit(cubic, -1e3), -3 * (1 + 1e3 + 0.5 * 250000 - 4 * 125e6))
      << "far outside the data, without complaint";
}

}  // namespace
