// The points' diagnostics against the hat matrix W^1/2 X (X^T W X)^-1 X^T W^1/2 computed here in
// exact rationals (W = I without weights), the lack-of-fit test against the textbook
// decomposition of SSE on small data, the weighted prediction band --solve reads, and the
// weighted criteria and PRESS of a constrained order selection.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <vector>

#include "fit/fit_diagnostics.h"
#include "fit/inverse_prediction.h"
#include "fit/order_selection.h"
#include "fit/report_fit.h"

namespace {

using Rational = boost::multiprecision::cpp_rational;
using Matrix = std::vector<std::vector<Rational>>;

// The least-squares fit of y on the columns x^power (power in `powers`) with weights w (empty:
// 1 each) in exact rationals: the hat matrix's diagonal, the residuals, the weighted SSE, and
// (X^T W X)^-1 and the coefficients for the variance of a fitted value.
struct ExactFit {
  std::vector<int> powers;
  std::vector<Rational> leverage, residual, coefficient;
  Matrix inverse;
  Rational sse;

  ExactFit(const std::vector<double>& x, const std::vector<double>& y,
           const std::vector<int>& columns, const std::vector<Rational>& w = {})
      : powers(columns) {
    const size_t n = x.size(), p = powers.size();
    const auto weight = [&](size_t i) { return w.empty() ? Rational(1) : w[i]; };
    Matrix design(n);
    for (size_t i = 0; i < n; ++i) design[i] = Row(x[i]);
    // [X^T W X | I | X^T W y] reduced by Gauss-Jordan to [I | (X^T W X)^-1 | b].
    Matrix m(p, std::vector<Rational>(2 * p + 1));
    for (size_t r = 0; r < p; ++r) {
      for (size_t c = 0; c < p; ++c)
        for (size_t i = 0; i < n; ++i) m[r][c] += weight(i) * design[i][r] * design[i][c];
      m[r][p + r] = 1;
      for (size_t i = 0; i < n; ++i) m[r][2 * p] += weight(i) * design[i][r] * Rational(y[i]);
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
    for (size_t r = 0; r < p; ++r) {
      inverse.emplace_back(m[r].begin() + p, m[r].begin() + 2 * p);
      coefficient.push_back(m[r][2 * p]);
    }
    for (size_t i = 0; i < n; ++i) {
      leverage.push_back(weight(i) * Quadratic(x[i]));
      residual.push_back(Rational(y[i]) - Fitted(x[i]));
      sse += weight(i) * residual.back() * residual.back();
    }
  }

  // The design row of x: x^power for each column.
  std::vector<Rational> Row(double x) const {
    std::vector<Rational> row;
    for (int power : powers) {
      Rational v = 1;
      for (int k = 0; k < power; ++k) v *= Rational(x);
      row.push_back(v);
    }
    return row;
  }
  Rational Fitted(double x) const {
    const std::vector<Rational> row = Row(x);
    Rational f = 0;
    for (size_t r = 0; r < row.size(); ++r) f += row[r] * coefficient[r];
    return f;
  }
  // x^T (X^T W X)^-1 x: the fitted value's variance at x per unit of the variance.
  Rational Quadratic(double x) const {
    const std::vector<Rational> row = Row(x);
    Rational q = 0;
    for (size_t r = 0; r < row.size(); ++r)
      for (size_t c = 0; c < row.size(); ++c) q += row[r] * inverse[r][c] * row[c];
    return q;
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

// Relative weights (not powers of two, the largest not 1) and uncertainties, with the ReportFit
// they make and the exact weights 1 / sigma^2 or w as given.
struct WeightedCase {
  WeightKind kind;
  std::vector<double> values;
  std::vector<Rational> Exact() const {
    std::vector<Rational> w;
    for (double v : values)
      w.push_back(kind == WeightKind::kSigma ? 1 / (Rational(v) * Rational(v)) : Rational(v));
    return w;
  }
};

TEST(FitDiagnostics, WeightedDiagnosticsMatchTheExactWeightedHatMatrix) {
  const std::vector<double> x = {0.5, 1, 1.5, 2.5, 3, 4.25, 5};
  const std::vector<double> y = {1.3, 1.9, 3.2, 6.1, 9.4, 17.5, 24.0};
  const WeightedCase weightings[] = {
      {WeightKind::kRelative, {1, 3, 0.5, 2.5, 6, 1.5, 0.75}},
      {WeightKind::kSigma, {0.02, 0.03, 0.05, 0.1, 0.15, 0.3, 0.4}},
  };
  struct Constrained {
    std::vector<FitConstraint> constraints;
    std::vector<int> powers;
  } constrained[] = {{{}, {0, 1, 2}}, {{{0, 0, 0}}, {1, 2}}};
  for (const WeightedCase& wc : weightings)
    for (const Constrained& c : constrained) {
      SCOPED_TRACE(testing::Message() << "sigma " << (wc.kind == WeightKind::kSigma)
                                      << ", constraints " << c.constraints.size());
      ReportFit batch(x, y, 2, {wc.kind, wc.values, std::nullopt});
      const Outcome<ReportFitResult> fit = batch.Fit(2, 95, c.constraints);
      ASSERT_TRUE(fit) << fit.refusal().Text();
      const std::vector<Rational> w = wc.Exact();
      const ExactFit exact(x, y, c.powers, w);
      const double p = c.powers.size(), dof = x.size() - p;
      const bool known = wc.kind == WeightKind::kSigma;
      // With known uncertainties the variance is 1 in units of 1 / w.
      const double s2 = known ? 1.0 : D(exact.sse) / dof;
      const std::vector<PointDiagnostics> got =
          PointDiagnosticsOf(fit->model, x, y, batch.ScaledWeights());
      ASSERT_EQ(got.size(), x.size());
      double trace = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        const double h = D(exact.leverage[i]), r = D(exact.residual[i]), wi = D(w[i]);
        const double z = std::sqrt(wi) * r;  // the residual in units of its point's sd
        ASSERT_TRUE(got[i].leverage && got[i].standardised && got[i].cooks_distance) << i;
        trace += *got[i].leverage;
        EXPECT_NEAR(*got[i].leverage, h, 1e-14) << i;
        const double standardised = z / std::sqrt(s2 * (1 - h));
        EXPECT_NEAR(*got[i].standardised, standardised, 1e-12 * std::max(1.0, standardised)) << i;
        const double cook = z * z * h / (p * s2 * (1 - h) * (1 - h));
        EXPECT_NEAR(*got[i].cooks_distance, cook, 1e-12 * std::max(1.0, cook)) << i;
        if (known) {
          EXPECT_FALSE(got[i].studentised) << i;
        } else {
          const double s2_without = (D(exact.sse) - z * z / (1 - h)) / (dof - 1);
          ASSERT_TRUE(got[i].studentised) << i;
          EXPECT_NEAR(*got[i].studentised, z / std::sqrt(s2_without * (1 - h)), 1e-12) << i;
        }
      }
      EXPECT_NEAR(trace, p, 1e-13);  // the hat matrix's trace: the free coefficients
    }
}

TEST(FitDiagnostics, WeightedLackOfFitTakesWeightedMeansAndSums) {
  // A line through four X values, each repeated, with unequal weights: SS_pe about each X's
  // weighted mean, SS_lof = SSE_w - SS_pe, both in the weights as given (or 1 / sigma^2); F with
  // (2, 4) degrees of freedom, whose upper tail is (1 + 2F / 4)^-2.
  const std::vector<double> x = {1, 1, 2, 2, 3, 3, 4, 4};
  const std::vector<double> y = {2.0, 2.5, 4.75, 5.25, 5.5, 6.25, 6.5, 7.0};
  const WeightedCase weightings[] = {
      {WeightKind::kRelative, {1, 3, 2, 0.5, 1.5, 1, 5, 2.5}},
      {WeightKind::kSigma, {0.1, 0.3, 0.2, 0.05, 0.15, 0.1, 0.4, 0.25}},
  };
  for (const WeightedCase& wc : weightings) {
    SCOPED_TRACE(testing::Message() << "sigma " << (wc.kind == WeightKind::kSigma));
    const std::vector<Rational> w = wc.Exact();
    const ExactFit exact(x, y, {0, 1}, w);
    Rational pure = 0;
    for (size_t i = 0; i < x.size(); i += 2) {
      const Rational mean =
          (w[i] * Rational(y[i]) + w[i + 1] * Rational(y[i + 1])) / (w[i] + w[i + 1]);
      pure += w[i] * (Rational(y[i]) - mean) * (Rational(y[i]) - mean) +
              w[i + 1] * (Rational(y[i + 1]) - mean) * (Rational(y[i + 1]) - mean);
    }
    const Rational lack = exact.sse - pure;
    const double f = D((lack / 2) / (pure / 4));
    ReportFit batch(x, y, 1, {wc.kind, wc.values, std::nullopt});
    const Outcome<ReportFitResult> fit = batch.Fit(1, 95);
    ASSERT_TRUE(fit);
    const LackOfFit got =
        LackOfFitOf(fit->model, x, y, batch.ScaledWeights(), batch.UserWeightExponent());
    EXPECT_EQ(got.lack_dof, 2);
    EXPECT_EQ(got.pure_dof, 4);
    ASSERT_TRUE(got.lack_ss && got.pure_ss && got.f && got.probability);
    EXPECT_NEAR(*got.pure_ss, D(pure), 1e-14 * D(pure));
    EXPECT_NEAR(*got.lack_ss, D(lack), 1e-13 * D(lack));
    EXPECT_NEAR(*got.f, f, 1e-12 * f);
    EXPECT_NEAR(*got.probability, std::pow(1 + 2 * f / 4, -2), 1e-13);
  }
}

TEST(FitDiagnostics, TheWeightedSolveIntervalEndsWhereTheWeightedPredictionBandMeetsY) {
  // A quadratic, 5 degrees of freedom. Relative weights: a new point of weight 1, half width
  // t s sqrt(1 + q(x)), s^2 = SSE_w / 5; uncertainties with a new point's sigma 0.05: the
  // normal quantile, z sqrt(0.05^2 + q(x)); q(x) = x^T (X^T W X)^-1 x. Each end must bracket a
  // sign change of |F(x) - Y| - half(x), all computed here in rationals.
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> y = {2.61, 2.93, 3.62, 3.95, 4.71, 5.13, 5.98, 6.67};
  struct Case {
    WeightedCase weights;
    double quantile;  // t(0.975, 5) or z(0.975)
  } cases[] = {
      {{WeightKind::kRelative, {1, 2, 0.5, 3, 1.5, 6, 1, 2.5}}, 2.570581835636314},
      {{WeightKind::kSigma, {0.02, 0.03, 0.05, 0.02, 0.04, 0.1, 0.03, 0.06}}, 1.959963984540054},
  };
  const double new_sigma = 0.05;
  for (const Case& c : cases) {
    const bool known = c.weights.kind == WeightKind::kSigma;
    SCOPED_TRACE(testing::Message() << "sigma " << known);
    ReportFit batch(x, y, 2, {c.weights.kind, c.weights.values, new_sigma});
    const Outcome<ReportFitResult> fit = batch.Fit(2, 95);
    ASSERT_TRUE(fit);
    const ExactFit exact(x, y, {0, 1, 2}, c.weights.Exact());
    const double s2 = D(exact.sse) / 5;
    const auto outside = [&](double at, double signal) {
      const double q = D(exact.Quadratic(at));
      const double half = c.quantile * std::sqrt(known ? new_sigma * new_sigma + q : s2 * (1 + q));
      return std::fabs(D(exact.Fitted(at) - Rational(signal))) - half;
    };
    for (double signal : {3.4, 4.4, 5.6}) {
      const InverseResult r = SolveForX(fit->model, signal, 1, 8);
      ASSERT_EQ(r.values.size(), 1u) << signal;
      const InverseValue& v = r.values[0];
      EXPECT_NEAR(D(exact.Fitted(v.x)), signal, 1e-14) << signal;
      ASSERT_TRUE(v.low && v.high) << signal;
      for (double end : {*v.low, *v.high}) {
        const double step = 1e-10;
        EXPECT_LT(outside(end - step, signal) * outside(end + step, signal), 0)
            << signal << " " << end;
      }
      EXPECT_LT(*v.low, v.x);
      EXPECT_GT(*v.high, v.x);
    }
  }
}

TEST(ConstrainedSelection, WeightsEnterTheCriteriaAndThePress) {
  // Curves through the origin, orders 1..3: SSE = sum w r^2; relative weights: -2 ln L =
  // n ln(SSE / n), K = k + 1; uncertainties: -2 ln L = chi^2 = SSE, K = k; PRESS RMS =
  // sqrt(sum w (r / (1 - h))^2 / n) with the weighted hat matrix's h.
  const std::vector<double> x = {-2, -1, -0.5, 0.5, 1.5, 2, 3, 3.5};
  const std::vector<double> y = {9.1, 4.2, 3.1, 2.4, 4.6, 6.9, 14.2, 17.8};
  const WeightedCase weightings[] = {
      {WeightKind::kRelative, {1, 3, 0.5, 2.5, 6, 1.5, 0.75, 2}},
      {WeightKind::kSigma, {0.2, 0.1, 0.3, 0.1, 0.25, 0.2, 0.4, 0.5}},
  };
  const double n = x.size();
  for (const WeightedCase& wc : weightings) {
    const bool known = wc.kind == WeightKind::kSigma;
    SCOPED_TRACE(testing::Message() << "sigma " << known);
    ReportFit batch(x, y, 3, {wc.kind, wc.values, std::nullopt});
    const Outcome<OrderSelection> sel = SelectOrder(batch, {{0, 0, 0}}, x, y);
    ASSERT_TRUE(sel) << sel.refusal().Text();
    ASSERT_EQ(sel->rows.size(), 3u);
    const std::vector<Rational> w = wc.Exact();
    for (const SelectionRow& row : sel->rows) {
      std::vector<int> powers;
      for (int j = 1; j <= row.order; ++j) powers.push_back(j);
      const ExactFit exact(x, y, powers, w);
      const double sse = D(exact.sse), k = known ? row.order : row.order + 1;
      const double minus_two_log_l = known ? sse : n * std::log(sse / n);
      Rational press = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        const Rational e = exact.residual[i] / (1 - exact.leverage[i]);
        press += w[i] * e * e;
      }
      ASSERT_TRUE(row.aicc && row.bic && row.residual_sd && row.press_rms) << row.order;
      const double aicc = minus_two_log_l + 2 * k + 2 * k * (k + 1) / (n - k - 1);
      EXPECT_NEAR(*row.aicc, aicc, 1e-12 * std::fabs(aicc)) << row.order;
      EXPECT_NEAR(*row.bic, minus_two_log_l + k * std::log(n), 1e-12 * std::fabs(aicc));
      EXPECT_NEAR(*row.residual_sd, std::sqrt(sse / (n - row.order)), 1e-13 * std::sqrt(sse));
      EXPECT_NEAR(*row.press_rms, std::sqrt(D(press) / n), 1e-12 * std::sqrt(D(press)))
          << row.order;
    }
  }
}

}  // namespace
