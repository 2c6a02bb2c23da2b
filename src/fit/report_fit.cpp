// The report fit: Chebyshev moments in double-double, one Cholesky factor for every
// order, coefficients and their covariance carried to the user's units in double-double.
// (Method, storage and formulas: see report_fit.h.)
#include "fit/report_fit.h"

#include "fit/wide_sums.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <string>
#include <utility>

#include "fit/determined_coefficients.h"

namespace {

// Below this fraction of sum f^2 the residual sum of squares is summed point by point.
constexpr double kSumsSseLimit = 1e-12;
// The unit rounding of double-double: a residual below it times the condition number times the
// largest |f| is the rounding of the fit itself.
constexpr double kWorkingRounding = 0x1p-104;

// Index of (row, column) in a square matrix of `size` rows stored row-major.
size_t At(int row, int column, int size) {
  return static_cast<size_t>(row) * size + column;
}

// The scaled weight of each point: 1 without weights, w_i 2^-e for relative weights, and
// (2^e / sigma_i)^2 for uncertainties (see report_fit.h).
struct WeightScale {
  WeightKind kind = WeightKind::kNone;
  const double* values = nullptr;
  int exponent = 0;

  DD_INLINE DoubleDouble At(size_t i) const {
    if (kind == WeightKind::kNone) return DoubleDouble(1.0);
    const double v = std::ldexp(values[i], -exponent);
    if (kind == WeightKind::kRelative) return DoubleDouble(v);
    return DoubleDouble(1.0) / dd::TwoProd(v, v);
  }
};

// The scaled abscissa of x in double-double: x - centre is exact as a TwoSum.
DD_INLINE DoubleDouble ScaledT(double x, double centre, double half_width) {
  DoubleDouble d = dd::TwoSum(x, -centre);
  double q1 = d.hi / half_width;
  DoubleDouble r = d - dd::TwoProd(q1, half_width);
  return dd::QuickTwoSum(q1, r.hi / half_width);
}

// The sums of one pass over the points. Compiled twice where the processor may have fused
// multiply-add, which the error-free products need to be fast.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("fma", "default")))
#endif
void SumMoments(const double* x, const double* y, size_t n, double centre, double half_width,
                double f_scale, int order, DoubleDouble* mu, DoubleDouble* rho,
                DoubleDouble* sum_f, DoubleDouble* sum_f2) {
  const int moments = 2 * order;
  for (size_t i = 0; i < n; ++i) {
    DoubleDouble t = ScaledT(x[i], centre, half_width);
    DoubleDouble two_t{2 * t.hi, 2 * t.lo};
    double f = y[i] / f_scale;
    DoubleDouble previous{1.0}, current = t;
    rho[0] = dd::AddFast(rho[0], f);
    mu[1] = dd::AddFast(mu[1], t);
    rho[1] = dd::AddFast(rho[1], dd::Mul(t, f));
    for (int m = 2; m <= moments; ++m) {
      DoubleDouble next = dd::AddFast(dd::Mul(two_t, current), dd::Neg(previous));
      previous = current;
      current = next;
      mu[m] = dd::AddFast(mu[m], current);
      if (m <= order) rho[m] = dd::AddFast(rho[m], dd::Mul(current, f));
    }
    *sum_f = dd::AddFast(*sum_f, f);
    *sum_f2 = dd::AddFast(*sum_f2, dd::TwoProd(f, f));
  }
}

// SumMoments with a weight on every point: mu_m = sum w T_m, rho_j = sum w f T_j, sum w f,
// sum w f^2 and sum w (in mu_0).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("fma", "default")))
#endif
void SumWeightedMoments(const double* x, const double* y, size_t n, double centre,
                        double half_width, double f_scale, int order, const WeightScale& weight,
                        DoubleDouble* mu, DoubleDouble* rho, DoubleDouble* sum_f,
                        DoubleDouble* sum_f2) {
  const int moments = 2 * order;
  for (size_t i = 0; i < n; ++i) {
    const DoubleDouble w = weight.At(i);
    DoubleDouble t = ScaledT(x[i], centre, half_width);
    DoubleDouble two_t{2 * t.hi, 2 * t.lo};
    const double f = y[i] / f_scale;
    const DoubleDouble wf = dd::Mul(w, f);
    DoubleDouble previous{1.0}, current = t;
    mu[0] = dd::AddFast(mu[0], w);
    rho[0] = dd::AddFast(rho[0], wf);
    mu[1] = dd::AddFast(mu[1], dd::Mul(w, t));
    rho[1] = dd::AddFast(rho[1], dd::Mul(wf, t));
    for (int m = 2; m <= moments; ++m) {
      DoubleDouble next = dd::AddFast(dd::Mul(two_t, current), dd::Neg(previous));
      previous = current;
      current = next;
      mu[m] = dd::AddFast(mu[m], dd::Mul(w, current));
      if (m <= order) rho[m] = dd::AddFast(rho[m], dd::Mul(wf, current));
    }
    *sum_f = dd::AddFast(*sum_f, wf);
    *sum_f2 = dd::AddFast(*sum_f2, dd::Mul(wf, f));
  }
}

// sum w d and sum w d^2 of d = f - shift in double-double, shift the middle of the F(X) range:
// then SST = sum w d^2 - (sum w d)^2 / sum w loses only the digits by which the (weighted) mean
// lies off the middle, where sum f^2 - (sum f)^2 / n would lose an offset of F(X)'s twice over.
void SumShifted(const double* y, size_t n, double f_scale, double shift, const WeightScale& weight,
                DoubleDouble* sum_d, DoubleDouble* sum_d2) {
  for (size_t i = 0; i < n; ++i) {
    const DoubleDouble d = dd::TwoSum(y[i] / f_scale, -shift);
    if (weight.kind == WeightKind::kNone) {
      *sum_d += d;
      *sum_d2 += d * d;
    } else {
      const DoubleDouble w = weight.At(i);
      *sum_d += w * d;
      *sum_d2 += w * (d * d);
    }
  }
}

// sum b_j T_j(t) by Clenshaw's recurrence, in double-double.
DD_INLINE DoubleDouble Clenshaw(const std::vector<DoubleDouble>& b, DoubleDouble t) {
  DoubleDouble two_t{2 * t.hi, 2 * t.lo};
  DoubleDouble b1{0.0}, b2{0.0};
  for (int j = static_cast<int>(b.size()) - 1; j >= 1; --j) {
    DoubleDouble b0 = dd::AddFast(dd::AddFast(b[j], dd::Mul(two_t, b1)), dd::Neg(b2));
    b2 = b1;
    b1 = b0;
  }
  return dd::AddFast(dd::AddFast(b[0], dd::Mul(t, b1)), dd::Neg(b2));
}

// T_0(t)..T_k(t) in double.
DD_INLINE void ChebyshevValues(double t, int k, double* phi) {
  phi[0] = 1;
  if (k >= 1) phi[1] = t;
  for (int j = 2; j <= k; ++j) phi[j] = 2 * t * phi[j - 1] - phi[j - 2];
}

// The residual pass of one fit: SSE in scaled units.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("fma", "default")))
#endif
void SumResiduals(const double* x, const double* y, size_t n, const FittedModel& model,
                  double zero_below, const WeightScale& weight, DoubleDouble* sse) {
  for (size_t i = 0; i < n; ++i) {
    DoubleDouble t = ScaledT(x[i], model.centre, model.half_width);
    double f = y[i] / model.f_scale;
    DoubleDouble e = dd::AddFast(Clenshaw(model.chebyshev, t), -f);
    if (std::fabs(e.hi) <= zero_below) continue;
    const DoubleDouble e2 = dd::Mul(e, e);
    *sse = dd::AddFast(*sse, weight.kind == WeightKind::kNone ? e2 : dd::Mul(e2, weight.At(i)));
  }
}

// Coefficients of T_0..T_k in powers of t (exact integers).
std::vector<std::vector<double>> ChebyshevPowers(int k) {
  std::vector<std::vector<double>> c(k + 1, std::vector<double>(k + 1, 0.0));
  c[0][0] = 1;
  if (k >= 1) c[1][1] = 1;
  for (int j = 2; j <= k; ++j)
    for (int m = 0; m <= j; ++m) c[j][m] = (m > 0 ? 2 * c[j - 1][m - 1] : 0) - c[j - 2][m];
  return c;
}

// M[i][j] 2^(-e i): the coefficient of x^i in T_j((x - centre) / half_width), in double-double,
// with 1 / half_width = m 2^e split so that the rows of the largest and smallest X ranges stay
// within the double's exponents (row i of M carries 2^(e i), which may not). `row_exponent` is e.
std::vector<DoubleDouble> PowerBasisChange(int k, double centre, double half_width,
                                           int* row_exponent) {
  const DoubleDouble whole_u = DoubleDouble(1.0) / DoubleDouble(half_width);
  *row_exponent = std::ilogb(whole_u.hi) + 1;
  DoubleDouble u{std::ldexp(whole_u.hi, -*row_exponent), std::ldexp(whole_u.lo, -*row_exponent)};
  DoubleDouble v = DoubleDouble(-centre) / DoubleDouble(half_width);
  std::vector<DoubleDouble> u_pow(k + 1), v_pow(k + 1);
  u_pow[0] = v_pow[0] = DoubleDouble(1.0);
  for (int i = 1; i <= k; ++i) {
    u_pow[i] = u_pow[i - 1] * u;
    v_pow[i] = v_pow[i - 1] * v;
  }
  // P[m][i]: coefficient of x^i in t^m = binom(m, i) u^i v^(m - i).
  std::vector<DoubleDouble> p((k + 1) * (k + 1));
  for (int m = 0; m <= k; ++m) {
    double binom = 1;
    for (int i = 0; i <= m; ++i) {
      p[At(m, i, k + 1)] = u_pow[i] * v_pow[m - i] * binom;
      binom = binom * (m - i) / (i + 1);
    }
  }
  std::vector<std::vector<double>> cheb = ChebyshevPowers(k);
  std::vector<DoubleDouble> change((k + 1) * (k + 1));
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j) {
      DoubleDouble sum{0.0};
      for (int m = i; m <= j; ++m)
        if (cheb[j][m] != 0) sum += p[At(m, i, k + 1)] * cheb[j][m];
      change[At(i, j, k + 1)] = sum;
    }
  return change;
}

// Leave-one-out sums of every order: the leverage and the fitted value of a point grow order by
// order in the orthonormal basis q = W phi (W = L^-1), so one pass serves all orders. With
// weights the leverage is w phi^T G^-1 phi and the sum sum w (e / (1 - h))^2.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("fma", "default")))
#endif
void SumPress(const double* x, const double* y, size_t n, double centre, double half_width,
              double f_scale, int order, const double* w, const double* c,
              const std::vector<std::vector<DoubleDouble>>& exact_fits, const WeightScale& weight,
              double* press, char* leverage_one) {
  const int size = order + 1;
  double phi[kReportMaxOrder + 1];
  for (size_t p = 0; p < n; ++p) {
    const double weight_p = weight.At(p).ToDouble();
    DoubleDouble t_dd = ScaledT(x[p], centre, half_width);
    double t = t_dd.ToDouble();
    double f = y[p] / f_scale;
    ChebyshevValues(t, order, phi);
    double fit = 0, leverage = 0;
    for (int i = 0; i < size; ++i) {
      double q = 0;
      for (int j = 0; j <= i; ++j) q += w[At(i, j, size)] * phi[j];
      fit += q * c[i];
      leverage += weight_p * q * q;
      if (i == 0) continue;
      double keep = 1 - leverage;
      if (keep <= 1e-9) {
        leverage_one[i] = 1;
        continue;
      }
      // A near-exact order's residual is its double-double one: f - fit in double is rounding.
      double r = exact_fits[i].empty() ? f - fit
                                       : dd::AddFast(Clenshaw(exact_fits[i], t_dd), -f).ToDouble();
      double e = r / keep;
      press[i] += weight_p * e * e;
    }
  }
}

bool Finite(double v) {
  return std::isfinite(v);
}

// L^-1 of the leading size x size block of the factor L (of `stride` columns): the leading
// block of the whole L^-1.
std::vector<DoubleDouble> LeadingInverse(const std::vector<DoubleDouble>& factor, int stride,
                                         int size) {
  std::vector<DoubleDouble> linv(size * size, DoubleDouble{0.0});
  for (int j = 0; j < size; ++j) {
    linv[At(j, j, size)] = DoubleDouble(1.0) / factor[At(j, j, stride)];
    for (int i = j + 1; i < size; ++i) {
      DoubleDouble s{0.0};
      for (int m = j; m < i; ++m) s -= factor[At(i, m, stride)] * linv[At(m, j, size)];
      linv[At(i, j, size)] = s / factor[At(i, i, stride)];
    }
  }
  return linv;
}

// b = L^-T c: the fit's coefficients in the Chebyshev basis, from L^-1 and c = L^-1 rho.
std::vector<DoubleDouble> ChebyshevCoefficients(const std::vector<DoubleDouble>& linv,
                                                const std::vector<DoubleDouble>& ortho, int size) {
  std::vector<DoubleDouble> b(size, DoubleDouble{0.0});
  for (int j = 0; j < size; ++j)
    for (int m = j; m < size; ++m) b[j] += linv[At(m, j, size)] * ortho[m];
  return b;
}

// G^-1 = L^-T L^-1, from L^-1.
std::vector<DoubleDouble> NormalInverse(const std::vector<DoubleDouble>& linv, int size) {
  std::vector<DoubleDouble> inverse(size * size, DoubleDouble{0.0});
  for (int j = 0; j < size; ++j) {
    for (int l = 0; l < size; ++l) {
      DoubleDouble s{0.0};
      for (int m = std::max(j, l); m < size; ++m) s += linv[At(m, j, size)] * linv[At(m, l, size)];
      inverse[At(j, l, size)] = s;
    }
  }
  return inverse;
}

// The condition number in the 1-norm of G[i][j] = (mu[i + j] + mu[|i - j|]) / 2, given G^-1.
double ConditionNumber(const std::vector<DoubleDouble>& mu, const std::vector<double>& inverse,
                       int size) {
  double g_norm = 0, inv_norm = 0;
  for (int j = 0; j < size; ++j) {
    double g_col = 0, inv_col = 0;
    for (int i = 0; i < size; ++i) {
      g_col += std::fabs(0.5 * (mu[i + j] + mu[std::abs(i - j)]).ToDouble());
      inv_col += std::fabs(inverse[At(i, j, size)]);
    }
    g_norm = std::max(g_norm, g_col);
    inv_norm = std::max(inv_norm, inv_col);
  }
  return g_norm * inv_norm;
}

// How a fit's sums are weighted: the kind, the power of two from scaled sums of squares to the
// user's (ReportFit::SseExponent), and a new point's variance in units of the scaled variance.
struct WeightTerms {
  WeightKind kind = WeightKind::kNone;
  int sse_exponent = 0;
  std::optional<double> new_point_variance = 1.0;
};

// The two-sided normal quantile of a level in percent, from its upper tail.
double NormalQuantileAtLevel(double level) {
  const boost::math::normal_distribution<double> z;
  return boost::math::quantile(boost::math::complement(z, (100.0 - level) / 200.0));
}

// The chi-squared of a scaled weighted SSE under uncertainties, with dof degrees of freedom.
ChiSquare ChiSquareOf(double sse_s, int sse_exponent, long dof) {
  ChiSquare chi;
  chi.value = std::ldexp(sse_s, sse_exponent);
  chi.dof = dof;
  if (dof > 0) {
    chi.reduced = FiniteOrNone(chi.value / static_cast<double>(dof));
    const boost::math::chi_squared_distribution<double> d(static_cast<double>(dof));
    if (std::isfinite(chi.value))
      chi.probability = boost::math::cdf(boost::math::complement(d, chi.value));
  }
  return chi;
}

// The figures of a fit from its scaled SSE and SST: the degrees of freedom, the scaled variance
// of the covariance, the interval's quantile and a new point's variance (in the model), the
// residual sd, R^2, adjusted R^2 and, under uncertainties, chi^2.
void FillStatistics(double sse_s, double sst_s, double level, const WeightTerms& weights,
                    ReportFitResult& out) {
  FittedModel& model = out.model;
  const double n = static_cast<double>(out.points);
  // Adjusted R^2 about a fixed value has n degrees of freedom in its total, not n - 1.
  const double total_dof = out.r_squared_about ? n : n - 1;
  out.dof = model.dof = static_cast<long>(out.points) - (out.order + 1) + out.constraints;
  out.weighting = weights.kind;
  model.new_point_variance = weights.new_point_variance;
  const bool has_dof = out.dof > 0;
  if (has_dof) {
    model.scaled_variance = sse_s / static_cast<double>(out.dof);
    model.t_quantile = StudentQuantileAtLevel(level, out.dof);
    out.residual_sd =
        FiniteOrNone(std::ldexp(std::sqrt(model.scaled_variance), weights.sse_exponent / 2));
  }
  if (weights.kind == WeightKind::kSigma) {
    // The covariance is (X^T W X)^-1 as it stands: 2^-SseExponent in the scaled units.
    model.scaled_variance = 1;
    model.variance_exponent = -weights.sse_exponent;
    model.variance_known = true;
    model.t_quantile = NormalQuantileAtLevel(level);
    out.chi_square = ChiSquareOf(sse_s, weights.sse_exponent, out.dof);
  }
  if (sst_s > 0) {
    out.r_squared = 1 - sse_s / sst_s;
    if (has_dof)
      out.adjusted_r_squared = 1 - (sse_s / static_cast<double>(out.dof)) / (sst_s / total_dof);
  }
}

// Row i of the change of basis M (size x size, row-major) divided by 2^m, m the exponent of its
// largest element, so that squaring it keeps within the double's range.
std::vector<DoubleDouble> ScaledRow(const std::vector<DoubleDouble>& change, int i, int size,
                                    int* m_exponent) {
  double largest = 0;
  for (int j = 0; j < size; ++j) largest = std::max(largest, std::fabs(change[At(i, j, size)].hi));
  *m_exponent = largest > 0 ? std::ilogb(largest) : 0;
  std::vector<DoubleDouble> row(size);
  for (int j = 0; j < size; ++j) {
    const DoubleDouble mij = change[At(i, j, size)];
    row[j] = DoubleDouble(std::ldexp(mij.hi, -*m_exponent), std::ldexp(mij.lo, -*m_exponent));
  }
  return row;
}

// The covariance and correlation matrices of a_0..a_k in the user's units: Cov(a_i, a_j) =
// s^2 (M G^-1 M^T)_ij, each row of M scaled by a power of two (ScaledRow) and the powers
// restored by ldexp, as for the standard errors. Undefined without standard errors, or where
// an element lies beyond the double's range; a correlation where a variance is 0.
void FillCovariance(const FittedModel& model, const std::vector<DoubleDouble>& inverse,
                    ReportFitResult& out) {
  const int k = model.order, size = k + 1;
  out.covariance.assign(size * size, std::nullopt);
  out.correlation.assign(size * size, std::nullopt);
  if (!(model.t_quantile > 0)) return;
  int row_exponent = 0;
  const std::vector<DoubleDouble> change =
      PowerBasisChange(k, model.centre, model.half_width, &row_exponent);
  const int f_exponent = std::ilogb(model.f_scale);
  std::vector<std::vector<DoubleDouble>> rows(size);
  std::vector<int> exponents(size);
  for (int i = 0; i < size; ++i) {
    int m_exponent = 0;
    rows[i] = ScaledRow(change, i, size, &m_exponent);
    exponents[i] = row_exponent * i + f_exponent + m_exponent;
  }
  std::vector<double> quad(size * size);
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      DoubleDouble sum{0.0};
      for (int r = 0; r < size; ++r) {
        DoubleDouble inner{0.0};
        for (int c = 0; c < size; ++c) inner += inverse[At(r, c, size)] * rows[j][c];
        sum += rows[i][r] * inner;
      }
      quad[At(i, j, size)] = sum.ToDouble();
    }
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const double q = quad[At(i, j, size)];
      out.covariance[At(i, j, size)] = FiniteOrNone(std::ldexp(
          q * model.scaled_variance, exponents[i] + exponents[j] + model.variance_exponent));
      const double d = std::sqrt(quad[At(i, i, size)] * quad[At(j, j, size)]);
      if (d > 0) out.correlation[At(i, j, size)] = std::clamp(q / d, -1.0, 1.0);
    }
}

// The coefficients a_0..a_k in the user's units with their standard errors and intervals, by
// the change of basis M: a = M b, Var(a_i) = s^2 (M G^-1 M^T)_ii. Row i is scaled by powers of
// two before it is squared (2^(e i) of the change of basis, then its largest element), and the
// powers come back by ldexp after the square root: every figure a double can hold keeps its
// digits. Refused when a coefficient or a standard error lies beyond the double's range, or
// below it while not 0.
Outcome<std::vector<CoefficientEstimate>> UserUnitCoefficients(
    const FittedModel& model, const std::vector<DoubleDouble>& inverse) {
  const int k = model.order, size = k + 1;
  const bool has_errors = model.t_quantile > 0;
  int row_exponent = 0;
  const std::vector<DoubleDouble> change =
      PowerBasisChange(k, model.centre, model.half_width, &row_exponent);
  const int f_exponent = std::ilogb(model.f_scale);
  const auto beyond = [](int i, const char* what, const char* where) {
    return Refusal{
        "the fit", "",
        std::string(what) + " of x^" + std::to_string(i) + " is " + where + " the double's range"};
  };
  std::vector<CoefficientEstimate> out;
  for (int i = 0; i <= k; ++i) {
    int m_exponent = 0;
    const std::vector<DoubleDouble> row = ScaledRow(change, i, size, &m_exponent);
    DoubleDouble a{0.0}, quad{0.0};
    for (int j = 0; j <= k; ++j) {
      a += change[At(i, j, size)] * model.chebyshev[j];
      DoubleDouble inner{0.0};
      for (int l = 0; l <= k; ++l) inner += inverse[At(j, l, size)] * row[l];
      quad += row[j] * inner;
    }
    const int exponent = row_exponent * i + f_exponent;
    const int se_exponent = exponent + m_exponent + model.variance_exponent / 2;
    CoefficientEstimate c;
    c.power = i;
    c.estimate = std::ldexp(a.ToDouble(), exponent);
    if (!Finite(c.estimate)) return beyond(i, "the coefficient", "beyond");
    if (c.estimate == 0 && a.hi != 0) return beyond(i, "the coefficient", "below");
    if (has_errors) {
      const double scaled = std::sqrt(std::max(0.0, quad.ToDouble()) * model.scaled_variance);
      const double se = std::ldexp(scaled, se_exponent);
      if (se == 0 && scaled != 0)
        return beyond(i, "the standard error of the coefficient", "below");
      c.std_error = FiniteOrNone(se);
      if (c.std_error) {
        double half = model.t_quantile * se;
        Interval ci{c.estimate - half, c.estimate + half};
        if (Finite(ci.low) && Finite(ci.high)) c.ci = ci;
      }
    }
    out.push_back(c);
  }
  return out;
}

// The row of C and the value of d for one constraint C b = d on the scaled Chebyshev
// coefficients b of `model` (see report_fit.h). Refused when the power is beyond the order.
Outcome<std::pair<std::vector<DoubleDouble>, DoubleDouble>> ConstraintRow(
    const FitConstraint& c, const FittedModel& model) {
  const int k = model.order, size = k + 1;
  std::vector<DoubleDouble> row(size, DoubleDouble{0.0});
  if (c.power) {
    if (*c.power > k)
      return Refusal{"the fit", "",
                     "a fit of order " + std::to_string(k) + " has no x^" +
                         std::to_string(*c.power) + " term to fix"};
    int e = 0;
    const std::vector<DoubleDouble> change =
        PowerBasisChange(k, model.centre, model.half_width, &e);
    for (int j = 0; j < size; ++j) row[j] = change[At(*c.power, j, size)];
    // a_P = 2^(e P) f_scale (row . b): the value comes to the row's scale exactly.
    return std::pair{
        row, DoubleDouble(std::ldexp(c.value, -(e * *c.power) - std::ilogb(model.f_scale)))};
  }
  const DoubleDouble t = ScaledT(c.x, model.centre, model.half_width);
  const DoubleDouble two_t{2 * t.hi, 2 * t.lo};
  row[0] = DoubleDouble(1.0);
  if (k >= 1) row[1] = t;
  for (int j = 2; j <= k; ++j) row[j] = two_t * row[j - 1] - row[j - 2];
  return std::pair{row, DoubleDouble(c.value / model.f_scale)};
}

// Solves S X = B in place (S m x m, B m x columns, row-major) by Gauss elimination with partial
// pivoting in double-double. False when a pivot falls below 10^-20 of S's largest diagonal:
// the constraints depend on each other.
bool SolveSmall(std::vector<DoubleDouble> s, int m, std::vector<DoubleDouble>& b, int columns) {
  double largest = 0;
  for (int i = 0; i < m; ++i) largest = std::max(largest, std::fabs(s[At(i, i, m)].hi));
  for (int c = 0; c < m; ++c) {
    int pivot = c;
    for (int r = c + 1; r < m; ++r)
      if (std::fabs(s[At(r, c, m)].hi) > std::fabs(s[At(pivot, c, m)].hi)) pivot = r;
    if (!(std::fabs(s[At(pivot, c, m)].hi) > 1e-20 * largest)) return false;
    for (int j = 0; j < m; ++j) std::swap(s[At(c, j, m)], s[At(pivot, j, m)]);
    for (int j = 0; j < columns; ++j) std::swap(b[At(c, j, columns)], b[At(pivot, j, columns)]);
    for (int r = 0; r < m; ++r) {
      if (r == c) continue;
      const DoubleDouble f = s[At(r, c, m)] / s[At(c, c, m)];
      for (int j = c; j < m; ++j) s[At(r, j, m)] -= f * s[At(c, j, m)];
      for (int j = 0; j < columns; ++j) b[At(r, j, columns)] -= f * b[At(c, j, columns)];
    }
  }
  for (int r = 0; r < m; ++r)
    for (int j = 0; j < columns; ++j) b[At(r, j, columns)] = b[At(r, j, columns)] / s[At(r, r, m)];
  return true;
}

// b and G^-1 of `model` moved onto the constraints by Lagrange multipliers (see report_fit.h).
Outcome<> ApplyConstraints(const std::vector<FitConstraint>& constraints, FittedModel& model,
                           std::vector<DoubleDouble>& inverse) {
  const int size = model.order + 1, m = static_cast<int>(constraints.size());
  if (m >= size)
    return Refusal{"the fit", "",
                   std::to_string(m) + " constraints leave no coefficient of order " +
                       std::to_string(model.order) + " free"};
  std::vector<DoubleDouble> c(m * size), d(m);
  for (int i = 0; i < m; ++i) {
    auto row = ConstraintRow(constraints[i], model);
    if (!row) return row.refusal();
    for (int j = 0; j < size; ++j) c[At(i, j, size)] = row->first[j];
    d[i] = row->second;
  }
  // gc = G^-1 C^T (size x m); s = C gc; rhs = [C b - d | gc^T].
  std::vector<DoubleDouble> gc(size * m, DoubleDouble{0.0}), s(m * m, DoubleDouble{0.0});
  for (int r = 0; r < size; ++r)
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < size; ++j) gc[At(r, i, m)] += inverse[At(r, j, size)] * c[At(i, j, size)];
  const int columns = 1 + size;
  std::vector<DoubleDouble> rhs(m * columns, DoubleDouble{0.0});
  for (int i = 0; i < m; ++i) {
    for (int l = 0; l < m; ++l)
      for (int j = 0; j < size; ++j) s[At(i, l, m)] += c[At(i, j, size)] * gc[At(j, l, m)];
    DoubleDouble misfit = -d[i];
    for (int j = 0; j < size; ++j) misfit += c[At(i, j, size)] * model.chebyshev[j];
    rhs[At(i, 0, columns)] = misfit;
    for (int j = 0; j < size; ++j) rhs[At(i, 1 + j, columns)] = gc[At(j, i, m)];
  }
  if (!SolveSmall(s, m, rhs, columns))
    return Refusal{"the fit", "", "the constraints depend on each other or contradict"};
  for (int r = 0; r < size; ++r)
    for (int i = 0; i < m; ++i) {
      model.chebyshev[r] -= gc[At(r, i, m)] * rhs[At(i, 0, columns)];
      for (int j = 0; j < size; ++j)
        inverse[At(r, j, size)] -= gc[At(r, i, m)] * rhs[At(i, 1 + j, columns)];
    }
  return Accepted();
}

}  // namespace

int DistinctValues(std::span<const double> x, int cap) {
  std::vector<double> seen;
  for (double v : x) {
    if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
    seen.push_back(v);
    if (static_cast<int>(seen.size()) >= cap) break;
  }
  return static_cast<int>(seen.size());
}

double StudentQuantile(double p, long dof) {
  boost::math::students_t_distribution<double> t(static_cast<double>(dof));
  return boost::math::quantile(t, p);
}

// The upper tail (100 - level) / 200 is exact to a rounding where 0.5 + level / 200 would have
// lost the digits by which the level falls short of 100.
double StudentQuantileAtLevel(double level, long dof) {
  boost::math::students_t_distribution<double> t(static_cast<double>(dof));
  return boost::math::quantile(boost::math::complement(t, (100.0 - level) / 200.0));
}

bool LevelHasQuantile(double level) {
  const double p = 0.5 + level / 200.0;
  return p > 0.5 && p < 1.0;
}

// The power of two that scales the weights: of the largest relative weight, made even so that
// the sums of squares' exponent is; of the least uncertainty.
int WeightExponent(WeightKind kind, double least, double most) {
  if (kind == WeightKind::kNone) return 0;
  if (kind == WeightKind::kRelative) {
    const int e = std::ilogb(most);
    return e % 2 == 0 ? e : e + 1;
  }
  return std::ilogb(least);
}

WeightScale ScaleOf(WeightKind kind, const double* values, int exponent) {
  return {kind, values, exponent};
}

int DistinctValues(const PointStore& points, int cap) {
  std::vector<double> seen;
  points.ForEachBlock([&](const PointBlock& block) {
    for (double v : block.Field(0)) {
      if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
      seen.push_back(v);
      if (static_cast<int>(seen.size()) >= cap) return false;
    }
    return true;
  });
  return static_cast<int>(seen.size());
}

ReportFit::ReportFit(std::span<const double> x, std::span<const double> y, int max_order,
                     const PointWeights& weights)
    : x_(x),
      y_(y),
      n_(x.size()),
      weights_(weights),
      max_order_(std::max(1, max_order)),
      asked_order_(max_order_) {
  if (weights_.kind == WeightKind::kNone) weights_.values = {};
  if (x.size() != y.size() ||
      (weights_.kind != WeightKind::kNone && weights_.values.size() != x.size()))
    n_ = 0;
  Sum();
}

ReportFit::ReportFit(const PointStore& points, int max_order, const PointWeights& weights)
    : store_(&points),
      n_(points.Size()),
      weights_(weights),
      max_order_(std::max(1, max_order)),
      asked_order_(max_order_) {
  weights_.values = {};
  if (weights_.kind != WeightKind::kNone && points.Fields() < 3) n_ = 0;
  Sum();
}

void ReportFit::ForEachBlock(
    const std::function<bool(const double*, const double*, const double*, size_t)>& take) const {
  const bool weighted = weights_.kind != WeightKind::kNone;
  if (store_ != nullptr) {
    store_->ForEachBlock([&](const PointBlock& block) {
      return take(block.fields[0], block.fields[1], weighted ? block.fields[2] : nullptr,
                  block.size);
    });
    return;
  }
  for (size_t start = 0; start < n_; start += kBlockPoints)
    if (!take(x_.data() + start, y_.data() + start,
              weighted ? weights_.values.data() + start : nullptr,
              std::min(kBlockPoints, n_ - start)))
      return;
}

int ReportFit::DistinctX(int cap) const {
  std::vector<double> seen;
  ForEachBlock([&](const double* x, const double*, const double*, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (std::find(seen.begin(), seen.end(), x[i]) != seen.end()) continue;
      seen.push_back(x[i]);
      if (static_cast<int>(seen.size()) >= cap) return false;
    }
    return true;
  });
  return static_cast<int>(seen.size());
}

void ReportFit::Sum() {
  const int k = max_order_;
  if (n_ == 0) {
    max_order_ = 0;
    return;
  }
  const bool weighted = weights_.kind != WeightKind::kNone;
  bool first = true;
  ForEachBlock([&](const double* x, const double* y, const double* w, size_t n) {
    if (first) {
      x_min_ = x_max_ = x[0];
      y_min_ = y_max_ = y[0];
      if (weighted) w_min_ = w_max_ = w[0];
      first = false;
    }
    for (size_t i = 0; i < n; ++i) {
      x_min_ = std::min(x_min_, x[i]);
      x_max_ = std::max(x_max_, x[i]);
      y_min_ = std::min(y_min_, y[i]);
      y_max_ = std::max(y_max_, y[i]);
    }
    if (weighted)
      for (size_t i = 0; i < n; ++i) {
        w_min_ = std::min(w_min_, w[i]);
        w_max_ = std::max(w_max_, w[i]);
      }
    return true;
  });
  const double f_max = std::max(std::fabs(y_min_), std::fabs(y_max_));
  // Halves first, so that neither the middle nor the width can overflow.
  centre_ = 0.5 * x_min_ + 0.5 * x_max_;
  half_width_ = 0.5 * x_max_ - 0.5 * x_min_;
  if (!(half_width_ > 0)) half_width_ = 1;
  f_scale_ = f_max > 0 ? std::ldexp(1.0, std::ilogb(f_max)) : 1.0;
  f_max_ = f_max / f_scale_;
  weight_exponent_ = WeightExponent(weights_.kind, w_min_, w_max_);
  const int f_exponent = 2 * std::ilogb(f_scale_);
  sse_exponent_ = weights_.kind == WeightKind::kRelative ? f_exponent + weight_exponent_
                  : weights_.kind == WeightKind::kSigma  ? f_exponent - 2 * weight_exponent_
                                                         : f_exponent;

  mu_.assign(2 * k + 1, DoubleDouble{0.0});
  rho_.assign(k + 1, DoubleDouble{0.0});
  const double shift = 0.5 * (y_min_ / f_scale_) + 0.5 * (y_max_ / f_scale_);
  DoubleDouble sum_d{0.0}, sum_d2{0.0};
  ForEachBlock([&](const double* x, const double* y, const double* w, size_t n) {
    const WeightScale weight = ScaleOf(weights_.kind, w, weight_exponent_);
    if (weighted) {
      SumWeightedMoments(x, y, n, centre_, half_width_, f_scale_, k, weight, mu_.data(),
                         rho_.data(), &sum_f_, &sum_f2_);
    } else {
      const size_t wide = WideLanes() > 0 ? n - n % WideLanes() : 0;
      if (wide > 0)
        WideSumMoments(WideLanes(), x, y, wide, centre_, half_width_, f_scale_, k, mu_.data(),
                       rho_.data(), &sum_f_, &sum_f2_);
      SumMoments(x + wide, y + wide, n - wide, centre_, half_width_, f_scale_, k, mu_.data(),
                 rho_.data(), &sum_f_, &sum_f2_);
    }
    SumShifted(y, n, f_scale_, shift, weight, &sum_d, &sum_d2);
    return true;
  });
  if (!weighted) mu_[0] = DoubleDouble(static_cast<double>(n_));
  sum_w_ = mu_[0];
  sst_ = std::max(0.0, (sum_d2 - sum_d * sum_d / sum_w_).ToDouble());

  // G[i][j] = (mu[i + j] + mu[|i - j|]) / 2, factored as L L^T. A pivot lost in the rounding
  // of the moments ends the factor: the orders below it are still carried.
  stride_ = k + 1;
  factor_.assign(stride_ * stride_, DoubleDouble{0.0});
  int carried = k + 1;
  for (int j = 0; j < stride_ && carried == k + 1; ++j) {
    for (int i = j; i < stride_; ++i) {
      DoubleDouble g = (mu_[i + j] + mu_[i - j]) * 0.5;
      for (int m = 0; m < j; ++m) g -= factor_[At(i, m, stride_)] * factor_[At(j, m, stride_)];
      if (i == j) {
        double diagonal = 0.5 * (mu_[2 * j] + mu_[0]).ToDouble();
        if (!(g.hi > 1e-26 * diagonal)) {
          carried = j;
          break;
        }
        factor_[At(j, j, stride_)] = dd::Sqrt(g);
      } else {
        factor_[At(i, j, stride_)] = g / factor_[At(j, j, stride_)];
      }
    }
  }
  max_order_ = carried - 1;
  factored_ = max_order_ >= 1;
  if (!factored_) return;
  // c = L^-1 rho: the coefficients in the orthonormal basis, nested over the orders.
  ortho_.assign(max_order_ + 1, DoubleDouble{0.0});
  for (int i = 0; i <= max_order_; ++i) {
    DoubleDouble s = rho_[i];
    for (int m = 0; m < i; ++m) s -= factor_[At(i, m, stride_)] * ortho_[m];
    ortho_[i] = s / factor_[At(i, i, stride_)];
  }
}

std::vector<double> ReportFit::ScaledSse() const {
  if (!factored_) return {};
  std::vector<double> sse(max_order_ + 1, 0.0);
  DoubleDouble rest = sum_f2_;
  for (int k = 0; k <= max_order_; ++k) {
    rest -= ortho_[k] * ortho_[k];
    sse[k] = std::max(0.0, rest.ToDouble());
  }
  return sse;
}

double ReportFit::ScaledSst() const {
  return sst_;
}

double ReportFit::ScaledSumOfSquares() const {
  return sum_f2_.ToDouble();
}

std::vector<std::optional<double>> ReportFit::ScaledPress() const {
  if (!factored_) return {};
  const int size = max_order_ + 1;
  // W = L^-1 and c in double: the leverages and leave-one-out residuals need no more.
  std::vector<double> w(size * size, 0.0);
  for (int j = 0; j < size; ++j) {
    w[At(j, j, size)] = 1.0 / factor_[At(j, j, stride_)].ToDouble();
    for (int i = j + 1; i < size; ++i) {
      double s = 0;
      for (int m = j; m < i; ++m) s -= factor_[At(i, m, stride_)].ToDouble() * w[At(m, j, size)];
      w[At(i, j, size)] = s / factor_[At(i, i, stride_)].ToDouble();
    }
  }
  std::vector<double> c(size), press(size, 0.0);
  std::vector<char> leverage_one(size, 0);
  for (int i = 0; i < size; ++i) c[i] = ortho_[i].ToDouble();
  std::vector<std::vector<DoubleDouble>> exact_fits(size);
  for (int i = 1; i < size; ++i)
    if (SumsCancel(i)) exact_fits[i] = ChebyshevOf(i);
  ForEachBlock([&](const double* x, const double* y, const double* weights, size_t n) {
    SumPress(x, y, n, centre_, half_width_, f_scale_, max_order_, w.data(), c.data(), exact_fits,
             ScaleOf(weights_.kind, weights, weight_exponent_), press.data(), leverage_one.data());
    return true;
  });
  std::vector<std::optional<double>> out(size);
  for (int i = 1; i < size; ++i)
    if (!leverage_one[i]) out[i] = press[i];
  return out;
}

Outcome<ReportFitResult> ReportFit::Fit(int order, double level) const {
  return Fit(order, level, {});
}

Outcome<ReportFitResult> ReportFit::Fit(int order, double level,
                                        const std::vector<FitConstraint>& constraints) const {
  const int size = order + 1;
  if (!factored_ || order > max_order_ || n_ < static_cast<size_t>(size))
    return Refusal{"the fit", "", WhyNotCarried(order)};
  ReportFitResult out;
  out.points = n_;
  out.order = order;
  out.level = level;
  out.constraints = static_cast<int>(constraints.size());
  FittedModel& model = out.model;
  model.order = order;
  model.centre = centre_;
  model.half_width = half_width_;
  model.f_scale = f_scale_;
  const std::vector<DoubleDouble> linv = LeadingInverse(factor_, stride_, size);
  std::vector<DoubleDouble> inverse = NormalInverse(linv, size);
  model.chebyshev = ChebyshevCoefficients(linv, ortho_, size);
  model.inverse.resize(inverse.size());
  for (size_t i = 0; i < inverse.size(); ++i) model.inverse[i] = inverse[i].ToDouble();
  out.condition_number = ConditionNumber(mu_, model.inverse, size);
  out.digits_at_risk = std::log10(out.condition_number);
  WeightTerms terms{weights_.kind, sse_exponent_, 1.0};
  if (weights_.kind == WeightKind::kRelative)
    terms.new_point_variance = std::ldexp(1.0, weight_exponent_);
  if (weights_.kind == WeightKind::kSigma) {
    terms.new_point_variance.reset();
    if (weights_.new_sigma) {
      const double s = std::ldexp(*weights_.new_sigma, -weight_exponent_);
      terms.new_point_variance = s * s;
    }
  }
  if (constraints.empty()) {
    FillStatistics(ScaledSseOf(model, out.condition_number), ScaledSst(), level, terms, out);
  } else {
    if (Outcome<> applied = ApplyConstraints(constraints, model, inverse); !applied)
      return applied.refusal();
    for (size_t i = 0; i < inverse.size(); ++i) model.inverse[i] = inverse[i].ToDouble();
    DoubleDouble sse{0.0};
    const double zero_below = kWorkingRounding * out.condition_number * f_max_;
    ForEachBlock([&](const double* x, const double* y, const double* w, size_t n) {
      SumResiduals(x, y, n, model, zero_below, ScaleOf(weights_.kind, w, weight_exponent_), &sse);
      return true;
    });
    double sst = ScaledSst();
    for (const FitConstraint& c : constraints)
      if (!c.power || *c.power == 0) {
        out.r_squared_about = c.value;
        sst = SumOfSquaresAbout(c.value);
        break;
      }
    if (out.dof = static_cast<long>(out.points) - size + out.constraints; out.dof < 0)
      return Refusal{"the fit", "", "too few points for the order"};
    FillStatistics(sse.ToDouble(), sst, level, terms, out);
  }
  Outcome<std::vector<CoefficientEstimate>> coefficients = UserUnitCoefficients(model, inverse);
  if (!coefficients) return coefficients.refusal();
  out.coefficients = std::move(*coefficients);
  FillCovariance(model, inverse, out);
  // A coefficient the constraints alone determine (--fix, --through 0,Y0) is held at its value;
  // it varies with nothing, so its row and column of the covariance are 0.
  const std::vector<std::optional<double>> held = DeterminedCoefficients(constraints, order);
  for (int j = 0; j <= order; ++j)
    if (held[j]) {
      CoefficientEstimate& c = out.coefficients[j];
      c.estimate = *held[j];
      c.fixed = true;
      c.std_error.reset();
      c.ci.reset();
      for (int i = 0; i < size; ++i) {
        for (const size_t at : {At(j, i, size), At(i, j, size)}) {
          if (out.covariance[at]) out.covariance[at] = 0.0;
          out.correlation[at].reset();
        }
      }
    }
  return out;
}

std::vector<double> ReportFit::ScaledWeights() const {
  if (weights_.kind == WeightKind::kNone) return {};
  std::vector<double> out;
  out.reserve(n_);
  ForEachBlock([&](const double*, const double*, const double* w, size_t n) {
    const WeightScale weight = ScaleOf(weights_.kind, w, weight_exponent_);
    for (size_t i = 0; i < n; ++i) out.push_back(weight.At(i).ToDouble());
    return true;
  });
  return out;
}

int ReportFit::UserWeightExponent() const {
  return weights_.kind == WeightKind::kRelative ? weight_exponent_
         : weights_.kind == WeightKind::kSigma  ? -2 * weight_exponent_
                                                : 0;
}

double ReportFit::SumOfSquaresAbout(double value) const {
  const DoubleDouble about = DoubleDouble(value) / DoubleDouble(f_scale_);
  DoubleDouble sum{0.0};
  ForEachBlock([&](const double*, const double* y, const double* w, size_t n) {
    const WeightScale weight = ScaleOf(weights_.kind, w, weight_exponent_);
    for (size_t i = 0; i < n; ++i) {
      const DoubleDouble d = DoubleDouble(y[i] / f_scale_) - about;
      sum += weight.At(i) * (d * d);
    }
    return true;
  });
  return sum.ToDouble();
}

// SSE = sum f^2 - sum c_j^2 loses to cancellation only the digits by which SSE is smaller than
// sum f^2; double-double keeps 16 of them down to 10^-12 of it. Below that (a fit that is exact
// or nearly so) the residuals are summed in a pass of their own.
double ReportFit::ScaledSseOf(const FittedModel& model, double condition) const {
  if (!SumsCancel(model.order)) return ScaledSse()[model.order];
  const double zero_below = kWorkingRounding * condition * f_max_;
  DoubleDouble sse{0.0};
  ForEachBlock([&](const double* x, const double* y, const double* w, size_t n) {
    SumResiduals(x, y, n, model, zero_below, ScaleOf(weights_.kind, w, weight_exponent_), &sse);
    return true;
  });
  return sse.ToDouble();
}

std::string ReportFit::WhyNotCarried(int order) const {
  const std::string k = std::to_string(order);
  if (DistinctX(order + 1) < order + 1)
    return "the X values cannot carry a polynomial of order " + k + " (fewer than " +
           std::to_string(order + 1) + " different X values)";
  return "the normal matrix of order " + k +
         " is singular in double-double (32 digits): the X values are too close together; " +
         (max_order_ >= 1 ? "they carry order " + std::to_string(max_order_) + " at most"
                          : std::string("they carry not even order 1"));
}

bool ReportFit::SumsCancel(int order) const {
  return !(ScaledSse()[order] > kSumsSseLimit * sum_f2_.ToDouble());
}

std::vector<DoubleDouble> ReportFit::ChebyshevOf(int order) const {
  const int size = order + 1;
  return ChebyshevCoefficients(LeadingInverse(factor_, stride_, size), ortho_, size);
}

double ReportFit::ScaledSseOfOrder(int order) const {
  if (!SumsCancel(order)) return ScaledSse()[order];
  FittedModel model;
  model.order = order;
  model.centre = centre_;
  model.half_width = half_width_;
  model.f_scale = f_scale_;
  model.chebyshev = ChebyshevOf(order);
  const int size = order + 1;
  const std::vector<DoubleDouble> inverse =
      NormalInverse(LeadingInverse(factor_, stride_, size), size);
  std::vector<double> inverse_d(inverse.size());
  for (size_t i = 0; i < inverse.size(); ++i) inverse_d[i] = inverse[i].ToDouble();
  return ScaledSseOf(model, ConditionNumber(mu_, inverse_d, size));
}

double FittedValue(const FittedModel& model, double x) {
  DoubleDouble t = ScaledT(x, model.centre, model.half_width);
  return Clenshaw(model.chebyshev, t).ToDouble() * model.f_scale;
}

void RoughValues(const FittedModel& model, const double* x, size_t n, double* out) {
  const int order = static_cast<int>(model.chebyshev.size()) - 1;
  double b[kReportMaxOrder + 1];
  for (int j = 0; j <= order; ++j) b[j] = model.chebyshev[j].hi;
  const size_t wide = WideLanes() > 0 ? n - n % WideLanes() : 0;
  if (wide > 0)
    WideRoughValues(WideLanes(), b, order, model.centre, model.half_width, model.f_scale, x, wide,
                    out);
  for (size_t i = wide; i < n; ++i) {
    const double t = (x[i] - model.centre) / model.half_width;
    double b1 = 0, b2 = 0;
    for (int j = order; j >= 1; --j) {
      const double b0 = b[j] + 2 * t * b1 - b2;
      b2 = b1;
      b1 = b0;
    }
    out[i] = (b[0] + t * b1 - b2) * model.f_scale;
  }
}

double RoughValueBound(const FittedModel& model) {
  const double k1 = static_cast<double>(model.chebyshev.size());
  double sum = 0;
  for (const DoubleDouble& b : model.chebyshev) sum += std::fabs(b.hi) + std::fabs(b.lo);
  return (8 * k1 * k1 + 4) * 0x1p-53 * sum * model.f_scale;
}

void FittedValues(const FittedModel& model, const double* x, size_t n, double* out) {
  const size_t wide = WideLanes() > 0 ? n - n % WideLanes() : 0;
  if (wide > 0)
    WideFittedValues(WideLanes(), model.chebyshev.data(),
                     static_cast<int>(model.chebyshev.size()) - 1, model.centre, model.half_width,
                     model.f_scale, x, wide, out);
  for (size_t i = wide; i < n; ++i) out[i] = FittedValue(model, x[i]);
}

ValueAt EvaluateAt(const FittedModel& model, double x) {
  ValueAt out;
  out.x = x;
  out.y = FittedValue(model, x);
  if (!(model.t_quantile > 0)) return out;
  const int size = model.order + 1;
  std::vector<double> phi(size);
  ChebyshevValues(ScaledT(x, model.centre, model.half_width).ToDouble(), model.order, phi.data());
  double q = 0;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) q += phi[i] * model.inverse[At(i, j, size)] * phi[j];
  q = std::max(0.0, q);
  const double scale = std::ldexp(model.t_quantile * model.f_scale, model.variance_exponent / 2);
  double conf = scale * std::sqrt(model.scaled_variance * q);
  double pred = model.new_point_variance
                    ? scale * std::sqrt(model.scaled_variance * (*model.new_point_variance + q))
                    : 0.0;
  out.confidence_half = conf;
  out.prediction_half = pred;
  // An interval is given only when both its ends are numbers: y + conf may overflow.
  const auto interval = [&](double half) -> std::optional<Interval> {
    if (!Finite(out.y) || !Finite(out.y - half) || !Finite(out.y + half)) return std::nullopt;
    return Interval{out.y - half, out.y + half};
  };
  out.confidence = interval(conf);
  if (model.new_point_variance) out.prediction = interval(pred);
  return out;
}
