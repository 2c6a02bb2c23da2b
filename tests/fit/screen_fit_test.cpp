// The screens' fit: results and refusals; SortByX and ArrayRange.
#include "fit/screen_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "dataset/fitter_formats.h"
#include "fit/interpolation.h"
#include "support/beyond_range_points.h"
#include "support/fitter_test.h"

namespace {

// A fit of the given order stored into `data` as the LsqFit command stores it.
struct Fit {
  DataSet data;
  int order;
  std::optional<Refusal> refusal;

  // The fit fields stay as FillPoints left them until Run is called, so HoldEarlierFit can set
  // them in between.
  Fit(std::initializer_list<std::pair<Real, Real>> points, int fit_order) : order(fit_order) {
    FillPoints(data, points);
  }
  // Passes order + 1 as the coefficient count and stores the result only on success, so a refusal
  // leaves every fit field of data untouched.
  void Run() {
    const Outcome<ScreenFitResult> fit =
        LsqFit(data.XValues, data.FValues, data.PointCount, order + 1);
    if (fit)
      StoreFit(*fit, data);
    else
      refusal = fit.refusal();
  }
  bool Refused() const { return refusal.has_value(); }
  std::string Why() const { return refusal ? refusal->Text() : ""; }
};

// Raw coefficient k (of x^k) of the fitted polynomial.
double Raw(const DataSet& d, int k) {
  return d.Favg * d.Coefficients[k + 1] / std::pow(d.Xavg, k);
}

TEST(LsqFit, StraightLineMatchesTheTextbookFormulas) {
  // y = a + b x by the classical formulas, then compared in normalised units.
  Fit fit({{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}, {6, 12.5}}, 1);
  fit.Run();
  ASSERT_FALSE(fit.Refused()) << fit.Why();
  const int n = 5;
  double sx = 0, sy = 0;
  // The point arrays are 1-based, read from index 1 to n.
  for (int j = 1; j <= n; ++j) sx += fit.data.XValues[j], sy += fit.data.FValues[j];
  const double xbar = sx / n, ybar = sy / n;
  double sxx = 0, sxy = 0, syy = 0;
  for (int j = 1; j <= n; ++j) {
    const double dx = fit.data.XValues[j] - xbar, dy = fit.data.FValues[j] - ybar;
    sxx += dx * dx, sxy += dx * dy, syy += dy * dy;
  }
  const double b = sxy / sxx, a = ybar - b * xbar;
  double sse = 0;
  for (int j = 1; j <= n; ++j) {
    const double r = a + b * fit.data.XValues[j] - fit.data.FValues[j];
    sse += r * r;
  }
  // Residual standard deviation with n - 2 degrees of freedom for the two fitted parameters.
  const double s = std::sqrt(sse / (n - 2));

  const DataSet& d = fit.data;
  EXPECT_DOUBLE_EQ(d.Xavg, xbar);
  EXPECT_DOUBLE_EQ(d.Favg, ybar);
  // The stored fit is normalised: the constant is divided by ybar and the slope multiplied by xbar
  // / ybar, and the errors are scaled the same way.
  EXPECT_NEAR(d.Coefficients[1], a / ybar, 1e-14);
  EXPECT_NEAR(d.Coefficients[2], b * xbar / ybar, 1e-14);
  EXPECT_NEAR(d.CoefficientErrors[1], s * std::sqrt(1.0 / n + xbar * xbar / sxx) / ybar, 1e-14);
  EXPECT_NEAR(d.CoefficientErrors[2], s / std::sqrt(sxx) * xbar / ybar, 1e-14);
  EXPECT_NEAR(d.CorrelationCoefficient, std::sqrt(1 - sse / syy), 1e-14);
  for (int j = 1; j <= n; ++j) {
    const double fitted = (a + b * d.XValues[j]) / ybar;
    EXPECT_NEAR(d.CalculatedValues[j], fitted, 1e-14);
    // Residuals are fitted minus observed, both divided by ybar.
    EXPECT_NEAR(d.Residuals[j], fitted - d.FValues[j] / ybar, 1e-14);
  }
}

TEST(LsqFit, PointsExactlyOnAPolynomialLeaveNoResidual) {
  // F = 3 - 2x + 0.5x^2 - 0.25x^3 at order 3, and F = 3 + 2x at order 1.
  Fit cubic({{-1, 5.75}, {0.5, 2.09375}, {1, 1.25}, {2, -1}, {3, -5.25}, {5, -25.75}}, 3);
  cubic.Run();
  ASSERT_FALSE(cubic.Refused()) << cubic.Why();
  const double expected[] = {3, -2, 0.5, -0.25};
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(Raw(cubic.data, k), expected[k], 1e-14) << k;
  for (int j = 1; j <= 6; ++j) EXPECT_NEAR(cubic.data.Residuals[j], 0, 1e-15);
  EXPECT_DOUBLE_EQ(cubic.data.CorrelationCoefficient, 1);
  // CoefficientErrors has order + 1 = 4 entries here, all near zero because the SSE is.
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(cubic.data.CoefficientErrors[k], 0, 1e-14);

  Fit line({{1, 5}, {2, 7}, {4, 11}}, 1);
  line.Run();
  EXPECT_DOUBLE_EQ(Raw(line.data, 0), 3);
  EXPECT_DOUBLE_EQ(Raw(line.data, 1), 2);
  EXPECT_DOUBLE_EQ(line.data.CorrelationCoefficient, 1);
}

TEST(LsqFit, AsManyCoefficientsAsPointsPassesThroughEveryPoint) {
  // K = N: one degree of freedom is assumed instead of none, so the errors are finite.
  Fit fit({{1, 4}, {2, -1}, {3, 7}, {5, 2}}, 3);
  fit.Run();
  ASSERT_FALSE(fit.Refused()) << fit.Why();
  for (int j = 1; j <= 4; ++j) {
    EXPECT_NEAR(fit.data.Residuals[j], 0, 1e-15);
    // EvaluateFit is checked at the points themselves and must return the raw F, not a normalised
    // one.
    EXPECT_NEAR(EvaluateFit(fit.data, fit.data.XValues[j]), fit.data.FValues[j], 1e-13);
  }
  for (int k = 1; k <= 4; ++k) {
    EXPECT_TRUE(std::isfinite(fit.data.CoefficientErrors[k]));
    EXPECT_NEAR(fit.data.CoefficientErrors[k], 0, 1e-13);
  }
  EXPECT_NEAR(fit.data.CorrelationCoefficient, 1, 1e-15);
}

TEST(LsqFit, NoTrendAtAllIsACorrelationOfZero) {
  // 1 - SSE/SST is 0 here; rounding must not turn it into a refusal.
  Fit fit({{1, 1}, {2, 2}, {3, 1}}, 1);
  // Here the mean X is 2 and sxy is (-1)(-1/3) + 0 + (1)(-1/3) = 0, so the slope is 0 and SSE
  // equals SST.
  fit.Run();
  ASSERT_FALSE(fit.Refused()) << fit.Why();
  EXPECT_NEAR(fit.data.CorrelationCoefficient, 0, 1e-9);
  EXPECT_NEAR(Raw(fit.data, 1), 0, 1e-15);
}

TEST(LsqFit, ThePointsAreLeftAsTheyWere) {
  Fit fit({{3, 1}, {1, 5}, {2, 2}, {7, 4}}, 2);
  // Copies taken before Run; the == checks show the fit neither sorts nor normalises the caller's
  // arrays in place.
  const PointArray x = fit.data.XValues, f = fit.data.FValues;
  fit.Run();
  ASSERT_FALSE(fit.Refused()) << fit.Why();
  EXPECT_TRUE(fit.data.XValues == x);
  EXPECT_TRUE(fit.data.FValues == f);
}

// A DataSet holding an earlier fit, to see that a failed fit leaves it whole.
void HoldEarlierFit(DataSet& d) {
  // Distinct values per index, so any field a failed fit overwrote would fail ExpectEarlierFit.
  d.Xavg = 11;
  d.Favg = 12;
  d.CorrelationCoefficient = 0.5;
  for (int k = 1; k <= MaxCoefficients; ++k) d.Coefficients[k] = d.CoefficientErrors[k] = k;
  for (int j = 1; j <= MaxPoints; ++j) d.CalculatedValues[j] = d.Residuals[j] = -j;
}

void ExpectEarlierFit(const DataSet& d) {
  EXPECT_EQ(d.Xavg, 11);
  EXPECT_EQ(d.Favg, 12);
  EXPECT_EQ(d.CorrelationCoefficient, 0.5);
  for (int k = 1; k <= MaxCoefficients; ++k) {
    EXPECT_EQ(d.Coefficients[k], k);
    EXPECT_EQ(d.CoefficientErrors[k], k);
  }
  for (int j = 1; j <= MaxPoints; ++j) {
    EXPECT_EQ(d.CalculatedValues[j], -j);
    EXPECT_EQ(d.Residuals[j], -j);
  }
}

TEST(LsqFit, DataTheMethodCannotFitIsRefusedAndTheDataSetUnchanged) {
  // With all X equal the order 1 matrix fails at its last elimination step and the order 2 matrix
  // already at step 2 of 3.
  const Refusal singular_at_last{"the matrix", kLastEliminationStep, "singular matrix"};
  const Refusal singular_before{"the matrix", "elimination step 2 of 3", "singular matrix"};
  const Refusal zero_mean_x{"the fit", "", "the mean of X is 0, X cannot be normalized"};
  const Refusal zero_mean_f{"the fit", "", "the mean of F(X) is 0, F(X) cannot be normalized"};
  const Refusal all_f_equal{"the fit", "", "all F(X) values are equal, no curve to fit"};
  const Refusal beyond{"the fit", "", "result beyond the range of real numbers, try a lower order"};
  struct {
    const char* what;
    Fit fit;
    Refusal refusal;
  } cases[] = {
      {"all X equal, order 1", Fit({{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 1), singular_at_last},
      {"all X equal, order 2", Fit({{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 2), singular_before},
      {"X placed about 0", Fit({{-1, 1}, {0, 2}, {1, 4}}, 1), zero_mean_x},
      {"F(X) about 0", Fit({{1, -1}, {2, 0}, {3, 1}}, 1), zero_mean_f},
      {"F(X) all equal", Fit({{1, 5}, {2, 5}, {3, 5}}, 1), all_f_equal},
      {"F(X) all equal, order 2", Fit({{1, 5}, {2, 5}, {3, 5}}, 2), all_f_equal},
      {"beyond the range", Fit(kBeyondTheRange, 1), beyond},
  };
  for (auto& c : cases) {
    // Each case starts from the earlier fit, so its refusal must leave all of it in place.
    HoldEarlierFit(c.fit.data);
    c.fit.Run();
    ASSERT_TRUE(c.fit.Refused()) << c.what;
    EXPECT_EQ(*c.fit.refusal, c.refusal) << c.what << ": " << c.fit.Why();
    ExpectEarlierFit(c.fit.data);
  }
}

TEST(LsqFit, OneWorkspaceServesFitAfterFit) {
  // A workspace that held a larger fit must not leak into a smaller one.
  ScreenFitWorkspace work;
  Fit big({{1, 4}, {2, -1}, {3, 7}, {5, 2}, {6, 9}, {8, 1}}, 4),
      small({{1, 5}, {2, 7}, {4, 11}}, 1);
  // Fills the workspace with a 6-point, 5-coefficient fit first.
  ASSERT_TRUE(LsqFit(big.data.XValues, big.data.FValues, 6, 5, work));
  const Outcome<ScreenFitResult> second =
      LsqFit(small.data.XValues, small.data.FValues, 3, 2, work);
  const Outcome<ScreenFitResult> alone = LsqFit(small.data.XValues, small.data.FValues, 3, 2);
  ASSERT_TRUE(second);
  ASSERT_TRUE(alone);
  // k runs 1 to 2: the small fit has two coefficients.
  for (int k = 1; k <= 2; ++k) {
    // EXPECT_EQ, not NEAR: reusing the workspace must give the same bits a fresh one gives.
    EXPECT_EQ(second->Coefficients[k], alone->Coefficients[k]);
    EXPECT_EQ(second->CoefficientErrors[k], alone->CoefficientErrors[k]);
  }
  EXPECT_EQ(second->CorrelationCoefficient, alone->CorrelationCoefficient);
}

TEST(LsqFit, CountsTheMethodCannotUseAreRefused) {
  PointArray x, f;
  for (int j = 1; j <= 3; ++j) x[j] = j, f[j] = 2 * j;
  // Three points against four coefficients, no points, 301 points, no coefficients and 16
  // coefficients.
  for (auto [n, k] : {std::pair{3, 4}, {0, 1}, {301, 2}, {3, 0}, {3, 16}}) {
    const Outcome<ScreenFitResult> fit = LsqFit(x, f, n, k);
    ASSERT_FALSE(fit) << n << " " << k;
    // Every such count gets the same singular-matrix reason under "the fit", with no place.
    EXPECT_EQ(fit.refusal(), (Refusal{"the fit", "", "singular matrix"})) << n << " " << k;
  }
}

TEST(SortByX, SortsAscendingAndKeepsEveryPairTogether) {
  const std::vector<std::vector<std::pair<Real, Real>>> cases = {
      {{5, 50}, {4, 40}, {3, 30}, {2, 20}, {1, 10}},
      {{2, 1}, {1, 2}, {2, 3}, {-1, 4}, {2, 5}, {1, 6}, {0, 7}},
      {{7, 1}},
      {{1, 1}, {1, 2}, {1, 3}},
  };
  for (const auto& points : cases) {
    PointArray x, f;
    const int n = static_cast<int>(points.size());
    for (int i = 1; i <= n; ++i) x[i] = points[i - 1].first, f[i] = points[i - 1].second;
    SortByX(x, f, n);
    std::vector<std::pair<Real, Real>> sorted;
    for (int i = 1; i <= n; ++i) {
      if (i > 1) {
        EXPECT_LE(x[i - 1], x[i]);
      }
      sorted.emplace_back(x[i], f[i]);
    }
    // Sorting both lists of pairs compares them as multisets, showing each F stayed with its X.
    std::vector<std::pair<Real, Real>> expected = points;
    std::sort(expected.begin(), expected.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
  }
  // Equal X values are never exchanged with each other.
  PointArray x, f;
  // Equal X with F = 1, 2, 3: the order of F must come through as it was.
  for (int i = 1; i <= 3; ++i) x[i] = 1, f[i] = i;
  SortByX(x, f, 3);
  EXPECT_EQ(f[1], 1);
  EXPECT_EQ(f[2], 2);
  EXPECT_EQ(f[3], 3);
}

TEST(ArrayRange, SmallestAndLargestOfTheFirstValues) {
  PointArray v;
  v[1] = 4, v[2] = -2, v[3] = 9, v[4] = 100;
  Real min, max;
  // Looks only at v[1] to v[3], so the 100 in v[4] is not the maximum.
  ArrayRange(min, max, v, 3);
  EXPECT_EQ(min, -2);
  EXPECT_EQ(max, 9);
  ArrayRange(min, max, v, 0);  // no value counted: the first one
  EXPECT_EQ(min, 4);
  EXPECT_EQ(max, 4);
}

}  // namespace
