// The points' diagnostics against the hat matrix X (X^T X)^-1 X^T computed here in exact
// rationals, and the lack-of-fit test against the textbook decomposition of SSE on small data.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <vector>

#include "fit/fit_diagnostics.h"
#include "fit/report_fit.h"

namespace {

using Rational = boost::multiprecision::cpp_rational;
using Matrix = std::vector<std::vector<Rational>>;

// The least-squares fit of y on the columns x^power (power in `powers`) in exact rationals:
// the hat matrix's diagonal and the residuals.
struct ExactFit {
  std::vector<Rational> leverage, residual;
  Rational sse;

  ExactFit(const std::vector<double>& x, const std::vector<double>& y,
           const std::vector<int>& powers) {
    const size_t n = x.size(), p = powers.size();
    Matrix design(n, std::vector<Rational>(p));
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < p; ++j) {
        Rational v = 1;
        for (int k = 0; k < powers[j]; ++k) v *= Rational(x[i]);
        design[i][j] = v;
      }
    // [X^T X | I | X^T y] reduced by Gauss-Jordan to [I | (X^T X)^-1 | b].
    Matrix m(p, std::vector<Rational>(2 * p + 1));
    for (size_t r = 0; r < p; ++r) {
      for (size_t c = 0; c < p; ++c)
        for (size_t i = 0; i < n; ++i) m[r][c] += design[i][r] * design[i][c];
      m[r][p + r] = 1;
      for (size_t i = 0; i < n; ++i) m[r][2 * p] += design[i][r] * Rational(y[i]);
    }
    for (size_t c = 0; c < p; ++c) {
      size_t pivot = c;
      while (m[pivot][c] == 0) ++pivot;
      std::swap(m[c], m[pivot]);
      const Rational lead = m[c][c];
      for (Rational& v : m[c]) v /= lead;
      for (size_t r = 0; r < p; ++r)
        if (r != c && m[r][c] != 0) {
          const Rational f = m[r][c];
          for (size_t j = 0; j <= 2 * p; ++j) m[r][j] -= f * m[c][j];
        }
    }
    for (size_t i = 0; i < n; ++i) {
      Rational h = 0, fitted = 0;
      for (size_t r = 0; r < p; ++r) {
        fitted += design[i][r] * m[r][2 * p];
        for (size_t c = 0; c < p; ++c) h += design[i][r] * m[r][p + c] * design[i][c];
      }
      leverage.push_back(h);
      residual.push_back(Rational(y[i]) - fitted);
      sse += residual.back() * residual.back();
    }
  }
};

double D(const Rational& r) {
  return static_cast<double>(r);
}

TEST(FitDiagnostics, MatchTheExactHatMatrixWithAndWithoutAConstraint) {
  const std::vector<double> x = {0.5, 1, 1.5, 2.5, 3, 4.25, 5};
  const std::vector<double> y = {1.3, 1.9, 3.2, 6.1, 9.4, 17.5, 24.0};
  struct Case {
    std::vector<FitConstraint> constraints;
    std::vector<int> powers;  // the free columns
  } cases[] = {{{}, {0, 1, 2}}, {{{0, 0, 0}}, {1, 2}}};
  for (const Case& c : cases) {
    ReportFit batch(x, y, 2);
    const Outcome<ReportFitResult> fit = batch.Fit(2, 95, c.constraints);
    ASSERT_TRUE(fit) << fit.refusal().Text();
    const ExactFit exact(x, y, c.powers);
    const double n = x.size(), p = c.powers.size(), dof = n - p;
    const double s2 = D(exact.sse) / dof;
    const std::vector<PointDiagnostics> got = PointDiagnosticsOf(fit->model, x, y);
    ASSERT_EQ(got.size(), x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      const double h = D(exact.leverage[i]), r = D(exact.residual[i]);
      const double s2_without = (D(exact.sse) - r * r / (1 - h)) / (dof - 1);
      ASSERT_TRUE(got[i].leverage && got[i].standardised && got[i].studentised &&
                  got[i].cooks_distance);
      EXPECT_NEAR(*got[i].leverage, h, 1e-14) << i;
      EXPECT_NEAR(*got[i].standardised, r / std::sqrt(s2 * (1 - h)), 1e-12) << i;
      EXPECT_NEAR(*got[i].studentised, r / std::sqrt(s2_without * (1 - h)), 1e-12) << i;
      EXPECT_NEAR(*got[i].cooks_distance, r * r * h / (p * s2 * (1 - h) * (1 - h)),
                  1e-12 * std::max(1.0, h / (1 - h)))
          << i;
    }
  }
}

TEST(FitDiagnostics, ALeverageOfOneAndTooFewDegreesOfFreedomLeaveFiguresUndefined) {
  // X = 9 stands alone among repeats at 1 and 2: a line must pass through it (h = 1).
  const std::vector<double> x = {1, 1, 2, 2, 9};
  const std::vector<double> y = {1, 1.2, 2.1, 1.9, 9.5};
  ReportFit batch(x, y, 2);
  const Outcome<ReportFitResult> quadratic = batch.Fit(2, 95);
  ASSERT_TRUE(quadratic);
  const std::vector<PointDiagnostics> d = PointDiagnosticsOf(quadratic->model, x, y);
  EXPECT_EQ(d[4].leverage, 1.0);
  EXPECT_FALSE(d[4].standardised || d[4].studentised || d[4].cooks_distance);
  ASSERT_TRUE(d[0].standardised);
  // Two degrees of freedom: the studentised residual has one left without the point.
  EXPECT_TRUE(d[0].studentised);
  const std::vector<double> x3 = {1, 2, 4}, y3 = {1, 5, 2};
  const Outcome<ReportFitResult> none = ReportFit(x3, y3, 2).Fit(2, 95);
  ASSERT_TRUE(none);
  for (const PointDiagnostics& p : PointDiagnosticsOf(none->model, x3, y3)) {
    EXPECT_EQ(p.leverage, 1.0);
    EXPECT_FALSE(p.standardised || p.studentised || p.cooks_distance);
  }
}

TEST(FitDiagnostics, LackOfFitFollowsTheTextbookDecomposition) {
  // A line through four X values, each repeated: SS_pe from the repeats' means, SS_lof = SSE -
  // SS_pe (SSE of the exact fit), F with (m - p, n - m) = (2, 4) degrees of freedom, whose upper
  // tail is (1 + 2F / 4)^-2 in closed form.
  const std::vector<double> x = {1, 1, 2, 2, 3, 3, 4, 4};
  const std::vector<double> y = {2.0, 2.5, 4.75, 5.25, 5.5, 6.25, 6.5, 7.0};
  const ExactFit exact(x, y, {0, 1});
  Rational pure = 0;
  for (size_t i = 0; i < x.size(); i += 2) {
    const Rational mean = (Rational(y[i]) + Rational(y[i + 1])) / 2;
    pure += (Rational(y[i]) - mean) * (Rational(y[i]) - mean) +
            (Rational(y[i + 1]) - mean) * (Rational(y[i + 1]) - mean);
  }
  const Rational lack = exact.sse - pure;
  const double f = D((lack / 2) / (pure / 4));
  ReportFit batch(x, y, 1);
  const Outcome<ReportFitResult> fit = batch.Fit(1, 95);
  ASSERT_TRUE(fit);
  const LackOfFit got = LackOfFitOf(fit->model, x, y);
  EXPECT_EQ(got.distinct_x, 4);
  EXPECT_EQ(got.lack_dof, 2);
  EXPECT_EQ(got.pure_dof, 4);
  ASSERT_TRUE(got.lack_ss && got.pure_ss && got.f && got.probability);
  EXPECT_NEAR(*got.pure_ss, D(pure), 1e-15);
  EXPECT_NEAR(*got.lack_ss, D(lack), 1e-14);
  EXPECT_NEAR(*got.f, f, 1e-12 * f);
  EXPECT_NEAR(*got.probability, std::pow(1 + 2 * f / 4, -2), 1e-14);

  // No repeated X, or as many distinct X as coefficients: no test.
  const std::vector<double> four = {2.0, 2.5, 4.75, 5.25};
  for (const std::vector<double>& xs : {std::vector<double>{1, 2, 3, 4}, {1, 1, 2, 2}}) {
    const Outcome<ReportFitResult> line = ReportFit(xs, four, 1).Fit(1, 95);
    ASSERT_TRUE(line);
    const LackOfFit none = LackOfFitOf(line->model, xs, four);
    EXPECT_TRUE(none.pure_dof == 0 || none.lack_dof == 0);
    EXPECT_FALSE(none.f || none.probability);
  }
}

}  // namespace
