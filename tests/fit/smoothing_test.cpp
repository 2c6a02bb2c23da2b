// Moving-average smoothing: the values against a slow reference.
#include "fit/smoothing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The result as its definition states it, window by window: for W0 = 2 h0 + 1, points
// h0+1 .. n-h0 take the centred mean of W0 values; points k and n+1-k (2 <= k <= h0) the
// centred mean of 2k-1 values; then point 1 and point n the three-point formulas on the
// smoothed values.
std::vector<long double> Reference(const std::vector<long double>& y, int w0) {
  const int n = static_cast<int>(y.size());
  const int h0 = (w0 - 1) / 2;
  auto mean = [&](int centre, int h) {
    long double sum = 0;
    for (int i = centre - h; i <= centre + h; ++i) sum += y[i - 1];
    return sum / (2 * h + 1);
  };
  std::vector<long double> out(y);
  for (int i = h0 + 1; i <= n - h0; ++i) out[i - 1] = mean(i, h0);
  for (int k = 2; k <= h0; ++k) {
    out[k - 1] = mean(k, k - 1);
    out[n - k] = mean(n + 1 - k, k - 1);
  }
  out[0] = (out[0] + out[1] + out[2]) / 3;
  out[n - 1] = (out[n - 1] + out[n - 2] + out[n - 3]) / 3;
  return out;
}

TEST(SmoothValues, MatchesTheWindowByWindowDefinition) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-100, 100);
  const std::pair<int, int> cases[] = {{3, 3},   {4, 3},  {5, 5},   {10, 5},  {10, 9},
                                       {11, 11}, {21, 7}, {40, 15}, {300, 3}, {300, 299}};
  for (auto [n, w] : cases) {
    PointArray values;
    std::vector<long double> y;
    for (int i = 1; i <= n; ++i) {
      values[i] = value(random);
      y.push_back(values[i]);
    }
    if (n < MaxPoints) values[n + 1] = 12345;  // not a point: must stay as it is
    SmoothValues(values, n, w);
    const std::vector<long double> expected = Reference(y, w);
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(values[i], static_cast<double>(expected[i - 1]), 1e-12)
          << "n " << n << " w " << w << " point " << i;
    }
    if (n < MaxPoints) {
      EXPECT_EQ(values[n + 1], 12345);
    }
  }
}

TEST(SmoothValues, ThreeValuesUseTheNewFirstValueAtTheEnd) {
  PointArray v;
  v[1] = 3, v[2] = 6, v[3] = 12;
  SmoothValues(v, 3, 3);
  const double m = 7, p = (3 + m + 12) / 3;
  EXPECT_DOUBLE_EQ(v[2], m);
  EXPECT_DOUBLE_EQ(v[1], p);
  EXPECT_DOUBLE_EQ(v[3], (12 + m + p) / 3);
}

TEST(SmoothValues, MirroredDataGiveMirroredResults) {
  PointArray a, b;
  const double y[] = {1, 9, 2, 8, 3, 7, 4, 6, 5, 10};
  for (int i = 1; i <= 10; ++i) a[i] = y[i - 1], b[11 - i] = y[i - 1];
  SmoothValues(a, 10, 5);
  SmoothValues(b, 10, 5);
  for (int i = 1; i <= 10; ++i) EXPECT_DOUBLE_EQ(a[i], b[11 - i]) << i;
}

TEST(SmoothValues, MeansOfValuesNearTheRangeEndStayInRange) {
  PointArray v;
  for (int i = 1; i <= 5; ++i) v[i] = 1.5e38;
  SmoothValues(v, 5, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(v[i], 1.5e38);
}

}  // namespace
