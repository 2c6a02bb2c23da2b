// Weighted report fits against references computed here: weighted least squares in exact
// rational arithmetic on the very doubles fitted, the textbook closed forms of a straight line
// through points of known uncertainty, and the unweighted fit where every weight is the same.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <vector>

#include "fit/order_selection.h"
#include "fit/report_fit.h"

namespace {

using boost::multiprecision::cpp_rational;
using Matrix = std::vector<std::vector<cpp_rational>>;

double D(const cpp_rational& r) {
  return static_cast<double>(r);
}

// Correct decimal digits of `got` against `want` (15 when equal).
double Lre(double got, double want) {
  if (got == want) return 15;
  const double err = want == 0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
  return std::min(15.0, -std::log10(err));
}

// Weighted least squares in the power basis, exactly: a = (X^T W X)^-1 X^T W y by Gauss-Jordan
// over the rationals, with SSE_w = sum w e^2 and SST_w = sum w (y - weighted mean)^2.
struct ExactWeightedFit {
  std::vector<cpp_rational> a;
  Matrix inverse;  // (X^T W X)^-1
  cpp_rational sse = 0, sst = 0;
  int p = 0;

  ExactWeightedFit(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<cpp_rational>& w, int k)
      : p(k + 1) {
    Matrix m(p, std::vector<cpp_rational>(2 * p + 1, 0));
    for (size_t i = 0; i < x.size(); ++i) {
      std::vector<cpp_rational> phi(p, 1);
      for (int r = 1; r < p; ++r) phi[r] = phi[r - 1] * cpp_rational(x[i]);
      for (int r = 0; r < p; ++r) {
        for (int c = 0; c < p; ++c) m[r][c] += w[i] * phi[r] * phi[c];
        m[r][2 * p] += w[i] * phi[r] * cpp_rational(y[i]);
      }
    }
    for (int r = 0; r < p; ++r) m[r][p + r] = 1;
    for (int c = 0; c < p; ++c) {
      int pivot = c;
      while (m[pivot][c] == 0) ++pivot;
      std::swap(m[c], m[pivot]);
      for (int r = 0; r < p; ++r) {
        if (r == c) continue;
        const cpp_rational f = m[r][c] / m[c][c];
        for (int j = 0; j <= 2 * p; ++j) m[r][j] -= f * m[c][j];
      }
    }
    a.resize(p);
    inverse.assign(p, std::vector<cpp_rational>(p));
    for (int r = 0; r < p; ++r) {
      a[r] = m[r][2 * p] / m[r][r];
      for (int c = 0; c < p; ++c) inverse[r][c] = m[r][p + c] / m[r][r];
    }
    cpp_rational sw = 0, swy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      sw += w[i];
      swy += w[i] * cpp_rational(y[i]);
    }
    const cpp_rational mean = swy / sw;
    for (size_t i = 0; i < x.size(); ++i) {
      const cpp_rational e = cpp_rational(y[i]) - Value(cpp_rational(x[i]));
      sse += w[i] * e * e;
      sst += w[i] * (cpp_rational(y[i]) - mean) * (cpp_rational(y[i]) - mean);
    }
  }

  cpp_rational Value(const cpp_rational& x) const {
    cpp_rational v = 0;
    for (int j = p - 1; j >= 0; --j) v = v * x + a[j];
    return v;
  }
  // phi^T (X^T W X)^-1 phi at x.
  cpp_rational Quadratic(const cpp_rational& x) const {
    std::vector<cpp_rational> phi(p, 1);
    for (int r = 1; r < p; ++r) phi[r] = phi[r - 1] * x;
    cpp_rational q = 0;
    for (int r = 0; r < p; ++r)
      for (int c = 0; c < p; ++c) q += phi[r] * inverse[r][c] * phi[c];
    return q;
  }
};

std::vector<cpp_rational> Rationals(const std::vector<double>& v) {
  return {v.begin(), v.end()};
}

// 1 / sigma^2 of each sigma, exactly.
std::vector<cpp_rational> InverseSquares(const std::vector<double>& sigma) {
  std::vector<cpp_rational> w;
  for (double s : sigma) w.push_back(1 / (cpp_rational(s) * cpp_rational(s)));
  return w;
}

ReportFitResult WeightedFit(const std::vector<double>& x, const std::vector<double>& y, int order,
                            const PointWeights& weights) {
  const ReportFit batch(x, y, order, weights);
  const Outcome<ReportFitResult> fit = batch.Fit(order, 95);
  EXPECT_TRUE(fit) << fit.refusal().Text();
  return fit ? *fit : ReportFitResult{};
}

const std::vector<double> kX = {0.5, 1.25, 2, 3.5, 4, 5.75, 7, 8.5};
const std::vector<double> kY = {3.1, 4.05, 5.9, 10.2, 12.8, 21.1, 29.5, 40.2};
const std::vector<double> kW = {1, 2, 0.5, 4, 1, 0.25, 3, 1.5};
const std::vector<double> kSigma = {0.1, 0.3, 0.2, 0.05, 0.4, 0.1, 0.25, 0.5};

TEST(WeightedFit, RelativeWeightsMatchExactWeightedLeastSquares) {
  const ExactWeightedFit ref(kX, kY, Rationals(kW), 2);
  const ReportFitResult fit = WeightedFit(kX, kY, 2, {WeightKind::kRelative, kW, {}});
  const long dof = 8 - 3;
  const cpp_rational s2 = ref.sse / dof;
  EXPECT_EQ(fit.dof, dof);
  EXPECT_EQ(fit.weighting, WeightKind::kRelative);
  EXPECT_FALSE(fit.chi_square);
  for (int j = 0; j < 3; ++j) {
    EXPECT_GE(Lre(fit.coefficients[j].estimate, D(ref.a[j])), 14) << j;
    // Cov = s^2 (X^T W X)^-1: scaled by the residual variance.
    EXPECT_GE(Lre(*fit.coefficients[j].std_error, std::sqrt(D(s2 * ref.inverse[j][j]))), 14) << j;
  }
  EXPECT_GE(Lre(*fit.residual_sd, std::sqrt(D(s2))), 14);
  EXPECT_GE(Lre(*fit.r_squared, D(1 - ref.sse / ref.sst)), 14);
  EXPECT_GE(Lre(*fit.adjusted_r_squared, D(1 - (ref.sse / dof) / (ref.sst / 7))), 14);
  // A new point of weight 1: variance s^2 (1 + phi^T (X^T W X)^-1 phi), s^2 from the fit.
  const ValueAt v = EvaluateAt(fit.model, 6);
  const double t = StudentQuantileAtLevel(95, dof);
  const cpp_rational q = ref.Quadratic(6);
  EXPECT_GE(Lre(v.y, D(ref.Value(6))), 14);
  EXPECT_GE(Lre(v.confidence_half, t * std::sqrt(D(s2 * q))), 13);
  EXPECT_GE(Lre(v.prediction_half, t * std::sqrt(D(s2 * (1 + q)))), 13);
}

TEST(WeightedFit, UncertaintiesGiveAnUnscaledCovarianceAndChiSquare) {
  const ExactWeightedFit ref(kX, kY, InverseSquares(kSigma), 2);
  const ReportFitResult fit = WeightedFit(kX, kY, 2, {WeightKind::kSigma, kSigma, 0.2});
  for (int j = 0; j < 3; ++j) {
    EXPECT_GE(Lre(fit.coefficients[j].estimate, D(ref.a[j])), 14) << j;
    // Cov = (X^T W X)^-1, W = 1 / sigma^2: not rescaled by the residuals.
    EXPECT_GE(Lre(*fit.coefficients[j].std_error, std::sqrt(D(ref.inverse[j][j]))), 14) << j;
  }
  ASSERT_TRUE(fit.chi_square);
  EXPECT_GE(Lre(fit.chi_square->value, D(ref.sse)), 14);
  EXPECT_EQ(fit.chi_square->dof, 5);
  EXPECT_GE(Lre(*fit.chi_square->reduced, D(ref.sse / 5)), 14);
  EXPECT_GE(Lre(*fit.r_squared, D(1 - ref.sse / ref.sst)), 14);
  // The variance is known: normal quantiles, and a new point of sigma 0.2 for a prediction.
  const double z = 1.959963984540054;
  const ValueAt v = EvaluateAt(fit.model, 6);
  const cpp_rational q = ref.Quadratic(6);
  EXPECT_GE(Lre(v.confidence_half, z * std::sqrt(D(q))), 13);
  EXPECT_GE(Lre(v.prediction_half, z * std::sqrt(D(q + cpp_rational(0.2) * cpp_rational(0.2)))),
            13);
  const double ci = fit.coefficients[1].ci->high - fit.coefficients[1].estimate;
  EXPECT_GE(Lre(ci, z * std::sqrt(D(ref.inverse[1][1]))), 13);
}

TEST(WeightedFit, UncertaintiesWithoutANewPointsSigmaGiveNoPrediction) {
  const ReportFitResult fit = WeightedFit(kX, kY, 2, {WeightKind::kSigma, kSigma, {}});
  const ValueAt v = EvaluateAt(fit.model, 6);
  EXPECT_TRUE(v.confidence);
  EXPECT_FALSE(v.prediction);
  // With no degree of freedom left the covariance is still known.
  const std::vector<double> x = {1, 2, 4}, y = {1, 5, 2}, sigma = {0.5, 0.5, 1};
  const ReportFitResult exact = WeightedFit(x, y, 2, {WeightKind::kSigma, sigma, {}});
  EXPECT_EQ(exact.dof, 0);
  EXPECT_FALSE(exact.residual_sd);
  EXPECT_TRUE(exact.coefficients[2].std_error);
  EXPECT_FALSE(exact.chi_square->reduced);
  EXPECT_FALSE(exact.chi_square->probability);
}

TEST(WeightedFit, AStraightLineThroughUncertainPointsFollowsTheTextbook) {
  // Closed forms for y = a + b x: S = sum 1/s^2, Sx, Sy, Sxx, Sxy likewise, D = S Sxx - Sx^2;
  // a = (Sxx Sy - Sx Sxy) / D, b = (S Sxy - Sx Sy) / D, var a = Sxx / D, var b = S / D. For two
  // degrees of freedom the chi^2 probability Q(1, chi^2 / 2) is exp(-chi^2 / 2).
  const std::vector<double> x = {1, 2, 3, 4}, y = {2.1, 3.9, 6.2, 7.8},
                            sigma = {0.1, 0.2, 0.1, 0.25};
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double w = 1 / (sigma[i] * sigma[i]);
    s += w;
    sx += w * x[i];
    sy += w * y[i];
    sxx += w * x[i] * x[i];
    sxy += w * x[i] * y[i];
  }
  const double d = s * sxx - sx * sx;
  const double a = (sxx * sy - sx * sxy) / d, b = (s * sxy - sx * sy) / d;
  double chi2 = 0;
  for (size_t i = 0; i < x.size(); ++i) chi2 += std::pow((y[i] - a - b * x[i]) / sigma[i], 2);
  const ReportFitResult fit = WeightedFit(x, y, 1, {WeightKind::kSigma, sigma, {}});
  EXPECT_GE(Lre(fit.coefficients[0].estimate, a), 13);
  EXPECT_GE(Lre(fit.coefficients[1].estimate, b), 13);
  EXPECT_GE(Lre(*fit.coefficients[0].std_error, std::sqrt(sxx / d)), 13);
  EXPECT_GE(Lre(*fit.coefficients[1].std_error, std::sqrt(s / d)), 13);
  EXPECT_GE(Lre(fit.chi_square->value, chi2), 12);
  EXPECT_GE(Lre(*fit.chi_square->probability, std::exp(-chi2 / 2)), 12);
}

TEST(WeightedFit, EqualWeightsGiveTheUnweightedFit) {
  const ReportFitResult plain = WeightedFit(kX, kY, 3, {});
  for (double c : {1.0, 3.0, 1e-200, 1e250}) {
    const std::vector<double> w(kX.size(), c);
    const ReportFitResult relative = WeightedFit(kX, kY, 3, {WeightKind::kRelative, w, {}});
    for (int j = 0; j <= 3; ++j) {
      EXPECT_GE(Lre(relative.coefficients[j].estimate, plain.coefficients[j].estimate), 14) << c;
      EXPECT_GE(Lre(*relative.coefficients[j].std_error, *plain.coefficients[j].std_error), 14)
          << c;
    }
    EXPECT_GE(Lre(*relative.r_squared, *plain.r_squared), 14) << c;
    // A new point of weight 1 has c times the variance of one of weight c: s_c^2 = c s^2.
    const ValueAt at_c = EvaluateAt(relative.model, 2), at = EvaluateAt(plain.model, 2);
    const double t = plain.model.t_quantile, s = *plain.residual_sd;
    EXPECT_GE(Lre(at_c.prediction_half,
                  std::sqrt(t * t * c * s * s + at.confidence_half * at.confidence_half)),
              14)
        << c;
    // Equal uncertainties c: the same coefficients, the standard errors those of s = c.
    const ReportFitResult sigma = WeightedFit(kX, kY, 3, {WeightKind::kSigma, w, {}});
    for (int j = 0; j <= 3; ++j) {
      EXPECT_GE(Lre(sigma.coefficients[j].estimate, plain.coefficients[j].estimate), 14) << c;
      EXPECT_GE(Lre(*sigma.coefficients[j].std_error,
                    *plain.coefficients[j].std_error / *plain.residual_sd * c),
                13)
          << c;
    }
  }
}

TEST(WeightedFit, SelectionCriteriaFollowTheWeightConvention) {
  // AICc = -2 ln L + 2K + 2K(K + 1) / (n - K - 1): -2 ln L = n ln(SSE_w / n), K = p + 1 for
  // relative weights; -2 ln L = chi^2, K = p for uncertainties.
  const double n = 8;
  const ReportFit relative(kX, kY, 3, {WeightKind::kRelative, kW, {}});
  const ReportFit sigma(kX, kY, 3, {WeightKind::kSigma, kSigma, {}});
  const OrderSelection by_weights = SelectOrder(relative), by_sigma = SelectOrder(sigma);
  ASSERT_EQ(by_weights.rows.size(), 3u);
  ASSERT_EQ(by_sigma.rows.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    const double p = k + 1;
    const ExactWeightedFit w(kX, kY, Rationals(kW), k);
    const double kw = p + 1;
    const double aicc_w = n * std::log(D(w.sse) / n) + 2 * kw + 2 * kw * (kw + 1) / (n - kw - 1);
    EXPECT_GE(Lre(*by_weights.rows[k - 1].aicc, aicc_w), 13) << k;
    EXPECT_GE(Lre(*by_weights.rows[k - 1].residual_sd, std::sqrt(D(w.sse) / (n - p))), 14) << k;
    const ExactWeightedFit s(kX, kY, InverseSquares(kSigma), k);
    const double aicc_s = D(s.sse) + 2 * p + 2 * p * (p + 1) / (n - p - 1);
    const double bic_s = D(s.sse) + p * std::log(n);
    EXPECT_GE(Lre(*by_sigma.rows[k - 1].aicc, aicc_s), 13) << k;
    EXPECT_GE(Lre(*by_sigma.rows[k - 1].bic, bic_s), 13) << k;
  }
}

TEST(WeightedFit, ConstraintsKeepTheWeights) {
  // A weighted line through the origin: b = sum w x y / sum w x^2, se^2 = s^2 / sum w x^2.
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {1.1, 1.9, 3.2, 3.9, 5.2},
                            w = {1, 4, 2, 0.5, 1};
  cpp_rational sxy = 0, sxx = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += cpp_rational(w[i]) * cpp_rational(x[i]) * cpp_rational(y[i]);
    sxx += cpp_rational(w[i]) * cpp_rational(x[i]) * cpp_rational(x[i]);
  }
  const cpp_rational b = sxy / sxx;
  cpp_rational sse = 0;
  for (size_t i = 0; i < x.size(); ++i)
    sse += cpp_rational(w[i]) * (cpp_rational(y[i]) - b * cpp_rational(x[i])) *
           (cpp_rational(y[i]) - b * cpp_rational(x[i]));
  const ReportFit batch(x, y, 1, {WeightKind::kRelative, w, {}});
  const Outcome<ReportFitResult> fit = batch.Fit(1, 95, {FitConstraint{0, 0, 0}});
  ASSERT_TRUE(fit) << fit.refusal().Text();
  EXPECT_GE(Lre(fit->coefficients[1].estimate, D(b)), 14);
  EXPECT_GE(Lre(*fit->coefficients[1].std_error, std::sqrt(D(sse / 4 / sxx))), 14);
}

}  // namespace
