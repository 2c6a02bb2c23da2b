// Coefficients that constraints determine are held: exact values, no standard error, against
// the values the constraints give by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/determined_coefficients.h"
#include "fit/order_selection.h"
#include "fit/report_fit.h"

namespace {

const std::vector<double> kX = {-2, -1, -0.5, 0.5, 1.5, 2, 3};
const std::vector<double> kY = {9.1, 4.2, 3.1, 2.4, 4.6, 6.9, 14.2};

TEST(DeterminedCoefficients, TheConstraintsAloneFixWhatTheyDetermine) {
  const struct {
    std::vector<FitConstraint> constraints;
    std::vector<std::optional<double>> want;  // a0, a1, a2
  } cases[] = {
      // F(0) = 5 is a0 = 5.
      {{{std::nullopt, 0, 5}}, {5, std::nullopt, std::nullopt}},
      // F(1) = 7 and F(-1) = 3: a0 + a2 = 5 and a1 = (7 - 3) / 2 = 2.
      {{{std::nullopt, 1, 7}, {std::nullopt, -1, 3}}, {std::nullopt, 2, std::nullopt}},
      // a1 = 0.5 with F(2) = 4: a0 + 4 a2 = 3, neither alone.
      {{{1, 0, 0.5}, {std::nullopt, 2, 4}}, {std::nullopt, 0.5, std::nullopt}},
      // F(2) = 4 alone determines no coefficient.
      {{{std::nullopt, 2, 4}}, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeterminedCoefficients(c.constraints, 2), c.want);
    ReportFit batch(kX, kY, 2);
    const Outcome<ReportFitResult> fit = batch.Fit(2, 95, c.constraints);
    ASSERT_TRUE(fit) << fit.refusal().Text();
    for (int j = 0; j <= 2; ++j) {
      const CoefficientEstimate& a = fit->coefficients[j];
      EXPECT_EQ(a.fixed, c.want[j].has_value()) << j;
      if (!c.want[j]) continue;
      EXPECT_EQ(a.estimate, *c.want[j]) << j;
      EXPECT_FALSE(a.std_error || a.ci) << j;
    }
  }
}

// The residual sum of squares of the least-squares curve a1 x + ... + ak x^k (through the
// origin) fitted to (x, y), by the normal equations in long double; its value at `at` in `value`.
long double OriginFitSse(const std::vector<double>& x, const std::vector<double>& y, int k,
                         double at = 0, long double* value = nullptr) {
  std::vector<std::vector<long double>> m(k, std::vector<long double>(k + 1, 0));
  for (size_t i = 0; i < x.size(); ++i)
    for (int r = 0; r < k; ++r) {
      for (int c = 0; c < k; ++c) m[r][c] += std::pow((long double)x[i], r + c + 2);
      m[r][k] += std::pow((long double)x[i], r + 1) * y[i];
    }
  for (int c = 0; c < k; ++c)
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      const long double f = m[r][c] / m[c][c];
      for (int j = 0; j <= k; ++j) m[r][j] -= f * m[c][j];
    }
  const auto curve = [&](long double v) {
    long double s = 0;
    for (int r = 0; r < k; ++r) s += m[r][k] / m[r][r] * std::pow(v, r + 1);
    return s;
  };
  if (value) *value = curve(at);
  long double sse = 0;
  for (size_t i = 0; i < x.size(); ++i) sse += (y[i] - curve(x[i])) * (y[i] - curve(x[i]));
  return sse;
}

TEST(ConstrainedSelection, CountsOnlyFreeCoefficientsAndRefitsLeavingOnePointOut) {
  const std::vector<FitConstraint> origin = {{0, 0, 0}};
  const int most = MostSelectableOrder(kX.size(), DistinctValues(kX, kReportMaxOrder + 2));
  ReportFit batch(kX, kY, most);
  const Outcome<OrderSelection> sel = SelectOrder(batch, origin, kX, kY);
  ASSERT_TRUE(sel) << sel.refusal().Text();
  ASSERT_EQ(sel->rows.front().order, 1);
  const double n = kX.size();
  for (const SelectionRow& row : sel->rows) {
    if (row.order > 3) continue;  // long double normal equations lose digits beyond
    const double sse = (double)OriginFitSse(kX, kY, row.order);
    const double k = row.order + 1;  // k free coefficients and the variance
    ASSERT_TRUE(row.aicc && row.bic && row.press_rms) << row.order;
    EXPECT_NEAR(*row.aicc, n * std::log(sse / n) + 2 * k + 2 * k * (k + 1) / (n - k - 1), 1e-9);
    EXPECT_NEAR(*row.bic, n * std::log(sse / n) + k * std::log(n), 1e-9);
    EXPECT_NEAR(*row.residual_sd, std::sqrt(sse / (n - row.order)), 1e-12);
    long double press = 0;
    for (size_t out = 0; out < kX.size(); ++out) {
      std::vector<double> x = kX, y = kY;
      x.erase(x.begin() + out);
      y.erase(y.begin() + out);
      long double value = 0;
      OriginFitSse(x, y, row.order, kX[out], &value);
      press += (kY[out] - value) * (kY[out] - value);
    }
    EXPECT_NEAR(*row.press_rms, std::sqrt((double)press / n), 1e-10) << row.order;
  }
  // A fixed power starts the selection at its order.
  const Outcome<OrderSelection> cubic = SelectOrder(batch, {{3, 0, 0.5}}, kX, kY);
  ASSERT_TRUE(cubic);
  EXPECT_EQ(cubic->rows.front().order, 3);
  EXPECT_EQ(cubic->rows.back().order, most);
}

}  // namespace
