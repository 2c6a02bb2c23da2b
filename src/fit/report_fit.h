// The report fit: curvada-fit's least-squares polynomial fit, for any number of points in the
// double's range, with results in the user's units (a0 + a1 x + ... + ak x^k) and their
// statistics. The screens have a fit of their own (screen_fit.h); fitcli/fit_engines.h says
// which output each one owns.
//
// Method: X is centred and scaled to t = (x - c) / h in [-1, 1] (c the middle and h the half
// width of the X range, never 0 once two X differ), F(X) is scaled by a power of two. One pass
// over the points sums, in double-double, the Chebyshev moments mu_m = sum T_m(t) (m = 0..2K)
// and rho_j = sum f T_j(t); the normal matrix of the Chebyshev basis follows exactly from
// T_i T_j = (T_(i+j) + T_|i-j|) / 2. It is factored by Cholesky in double-double; the leading
// blocks of the one factor serve every order up to K. Constraints C b = d (each a row: a_P's
// row of the change of basis for a_P = V, T_j(t0) for F(x0) = y0) by Lagrange multipliers on the
// unconstrained b_u: S = C G^-1 C^T, b = b_u - G^-1 C^T S^-1 (C b_u - d), the covariance shape
// G^-1 - G^-1 C^T S^-1 C G^-1, m constraints adding m degrees of freedom (Lawson and Hanson,
// "Solving Least Squares Problems", ch. 20); SSE is then summed point by point. The coefficients go
// to the user's units through the exact integer Chebyshev-to-power table and the binomial expansion
// of
// ((x - c) / h)^m, in double-double. SSE is sum f^2 - sum c_j^2 with c = L^-1 rho, except where
// that cancels below 10^-12 of sum f^2: then the residuals are summed in a second double-double
// pass (Clenshaw's recurrence), so a near-exact fit keeps its digits.
// Storage: the moments (2K + 1 + K + 1 double-doubles) and the (K + 1)^2 factor; the points are
// read block by block (from spans or a PointStore, which may hold them in a file), never copied:
// one pass for the ranges, one for the moments (which sums the centred total too, about the
// middle of the F(X) range), and one for each figure summed point by point.
// Statistics: s^2 = SSE / (n - k - 1), Cov(a) = s^2 M G^-1 M^T with M the change of basis, Student
// t intervals (Boost.Math, the quantile from the upper tail). SST = sum d^2 - (sum d)^2 / n with
// d = f - the middle of its range, in double-double, so R^2 keeps its digits under an offset of
// F(X). A residual within the working precision's rounding of the fit itself, 2^-104 times the
// condition number of its order times the largest |F(X)|, counts as 0: an exact fit reports
// s = 0.
// Weights: every sum above takes a factor w_i (mu_m = sum w T_m, rho_j = sum w f T_j, SSE =
// sum w e^2, SST about the weighted mean), the weights scaled by a power of four so that the
// largest is near 1 (relative weights), or w_i = (sigma_0 / sigma_i)^2 with sigma_0 the power of
// two at or below the least sigma (uncertainties); the power comes back exactly through
// SseExponent(). Relative weights: s^2 = SSE_w / dof, Cov = s^2 (X^T W X)^-1, a new point of
// weight 1 has variance s^2 (as R's lm(weights =)). Uncertainties: Cov = (X^T W X)^-1 with
// W = diag(1 / sigma^2), not rescaled; chi^2 = SSE_w with its probability from the upper tail;
// intervals from the normal quantile (the variance is known), a prediction only for a new
// point of a stated sigma.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dataset/point_store.h"
#include "fit/double_double.h"
#include "numbers/refusal.h"

inline constexpr int kReportMaxOrder = 14;

// A figure that can be undefined (no degree of freedom left, a leverage of 1): nullopt then.
using Figure = std::optional<double>;

// v as a Figure: undefined where it is not finite.
inline Figure FiniteOrNone(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

struct Interval {
  double low = 0;
  double high = 0;
};

struct CoefficientEstimate {
  int power = 0;
  double estimate = 0;
  Figure std_error;
  std::optional<Interval> ci;
  bool fixed = false;  // held by a constraint: no standard error, no interval
};

// How the points are weighted (see the method note above).
enum class WeightKind { kNone, kRelative, kSigma };

struct PointWeights {
  WeightKind kind = WeightKind::kNone;
  std::span<const double> values;  // w_i or sigma_i, one a point, positive and finite
  // kSigma: the standard uncertainty of a new point, for prediction intervals; none: no
  // prediction interval.
  std::optional<double> new_sigma;
};

// The chi-squared of a fit to points of known uncertainty.
struct ChiSquare {
  double value = 0;    // sum ((F_i - fitted_i) / sigma_i)^2
  long dof = 0;        // n - p + constraints
  Figure reduced;      // value / dof; undefined at 0 degrees of freedom
  Figure probability;  // P(a chi^2 of dof degrees of freedom >= value); undefined at dof 0
};

// Everything needed to evaluate the fitted polynomial and its intervals at any X.
struct FittedModel {
  int order = 0;
  double centre = 0, half_width = 1, f_scale = 1;  // t = (x - centre) / half_width, F / f_scale
  std::vector<DoubleDouble> chebyshev;             // b_0..b_k of the scaled fit
  std::vector<double> inverse;                     // G^-1 of the scaled fit, (k+1)^2, row-major
  double scaled_variance = 0;                      // s^2 of the scaled fit
  // The variance is scaled_variance 2^variance_exponent (even): known uncertainties may lie
  // orders of magnitude from F(X), beyond a double's range once squared.
  int variance_exponent = 0;
  // The variance is known, from the points' uncertainties (--sigma), not estimated from the
  // residuals.
  bool variance_known = false;
  long dof = 0;
  // Student t at the level for dof degrees of freedom, or the normal quantile where the
  // variance is known (--sigma); 0 where there are no intervals.
  double t_quantile = 0;
  // A new point's variance in units of scaled_variance, for prediction intervals (1 without
  // weights); none: no prediction interval (uncertainties without a new point's sigma).
  std::optional<double> new_point_variance = 1.0;
};

// One linear equality constraint on the fit: a_power = value (--fix), or F(x) = value
// (--through) where power is empty.
struct FitConstraint {
  std::optional<int> power;
  double x = 0;
  double value = 0;
};

struct ReportFitResult {
  size_t points = 0;
  int order = 0;
  double level = 95;                              // percent
  std::vector<CoefficientEstimate> coefficients;  // powers 0..order
  Figure r_squared, adjusted_r_squared, residual_sd;
  long dof = 0;
  double condition_number = 0;  // 1-norm, of the scaled normal matrix actually solved
  double digits_at_risk = 0;    // log10 of the condition number
  // Where a constraint fixes the curve's value (a_0, or F at a point), R^2 is taken about that
  // value, not the mean: 1 - SSE / sum (y - about)^2.
  std::optional<double> r_squared_about;
  int constraints = 0;  // the independent constraints the fit follows
  WeightKind weighting = WeightKind::kNone;
  std::optional<ChiSquare> chi_square;  // with uncertainties (kSigma)
  // Cov(a_i, a_j) and the correlations of the coefficients in the user's units, (k + 1)^2
  // row-major; none where undefined (no standard errors, beyond the double's range). A held
  // coefficient's row and column are 0 in the covariance and none in the correlation.
  std::vector<Figure> covariance, correlation;
  FittedModel model;
};

struct ValueAt {
  double x = 0;
  double y = 0;
  std::optional<Interval> confidence, prediction;
  double confidence_half = 0, prediction_half = 0;  // the intervals' half widths
};

// The sums of one pass over the points, for every order up to `max_order`.
class ReportFit {
 public:
  // x and y: the points (finite, as many of each, at least two distinct X for order 1), which
  // must outlive this object, as must the weights' values; max_order at least 1.
  ReportFit(std::span<const double> x, std::span<const double> y, int max_order,
            const PointWeights& weights = {});
  // The same over a store of X and F(X) (fields 0 and 1) and, with weights, their values (field
  // 2; weights.values is not used), which must outlive this object.
  ReportFit(const PointStore& points, int max_order, const PointWeights& weights = {});

  size_t PointCount() const { return n_; }
  // The number of distinct X values, counted up to `cap`.
  int DistinctX(int cap) const;
  double XMin() const { return x_min_; }
  double XMax() const { return x_max_; }
  double FMin() const { return y_min_; }
  double FMax() const { return y_max_; }
  // Hands the points to `take` block by block (x, F(x), the weights' values or nullptr without
  // weights, count) while it returns true.
  void ForEachBlock(
      const std::function<bool(const double*, const double*, const double*, size_t)>& take) const;
  // The most order the sums carry: `max_order`, or less where the X values are so close
  // together that the normal matrix of a higher order is singular in double-double.
  int MaxOrder() const { return max_order_; }

  // The fit of one order (1..MaxOrder) at a confidence level in percent (0 < level < 100).
  // Refused (what "the fit") when the X values cannot carry the order or a coefficient leaves
  // the double's range.
  Outcome<ReportFitResult> Fit(int order, double level) const;
  // The same under linear equality constraints (see report_fit.h's method note). Refused also
  // when the constraints depend on each other or contradict, or leave no coefficient free.
  Outcome<ReportFitResult> Fit(int order, double level,
                               const std::vector<FitConstraint>& constraints) const;

  // Residual sums of squares (scaled units) of orders 0..MaxOrder from the moments, and the
  // scaled total sum of squares about the mean; used by the order selection.
  std::vector<double> ScaledSse() const;
  // The scaled SSE of one order (0..MaxOrder) as the report of that order has it: from the sums,
  // or summed point by point where the sums cancel.
  double ScaledSseOfOrder(int order) const;
  double ScaledSst() const;
  double ScaledSumOfSquares() const;
  double FScale() const { return f_scale_; }
  // A scaled sum of squares times 2^SseExponent() is the sum in the user's units (weighted by
  // the weights as given, or by 1 / sigma^2); even, so that its square root is exact too.
  int SseExponent() const { return sse_exponent_; }
  WeightKind Weighting() const { return weights_.kind; }
  // The points' weights as the sums take them, the scaling of a fit's G^-1 and scaled variance
  // (w_i 2^-e, or (2^e / sigma_i)^2); empty without weights. Times 2^UserWeightExponent() they
  // are the weights in the user's units (w_i, or 1 / sigma_i^2). One double a point: for points
  // held in memory.
  std::vector<double> ScaledWeights() const;
  int UserWeightExponent() const;

  // PRESS (scaled units) of orders 1..MaxOrder (index = order; nullopt: a leverage of 1). The
  // residuals of an order whose sums cancel are those of its own residual pass.
  std::vector<std::optional<double>> ScaledPress() const;

  // False when not even order 1 is carried.
  bool Factored() const { return factored_; }
  // The order the sums were made for (`max_order`).
  int AskedOrder() const { return asked_order_; }
  // Why `order` is not carried: too few different X values, or a normal matrix singular at the
  // working precision.
  std::string WhyNotCarried(int order) const;

 private:
  // The scaled SSE of `model` (a fit of these points, of that condition number): from the sums,
  // or summed point by point where the sums cancel.
  double ScaledSseOf(const FittedModel& model, double condition) const;
  // sum (f - value / f_scale)^2, scaled, in double-double.
  double SumOfSquaresAbout(double value) const;
  // True where the sums of `order` cancel below kSumsSseLimit of sum f^2.
  bool SumsCancel(int order) const;
  // b_0..b_order, the Chebyshev coefficients of the scaled fit of `order`.
  std::vector<DoubleDouble> ChebyshevOf(int order) const;

  // The sums of the points, for the constructors.
  void Sum();

  std::span<const double> x_, y_;
  const PointStore* store_ = nullptr;
  size_t n_ = 0;
  double x_min_ = 0, x_max_ = 0, y_min_ = 0, y_max_ = 0;
  double w_min_ = 0, w_max_ = 0;  // the weights' (or uncertainties') range
  PointWeights weights_;
  int weight_exponent_ = 0;  // relative: w / 2^e; sigma: sigma / 2^e
  int sse_exponent_ = 0;
  int max_order_;
  int asked_order_;
  double centre_ = 0, half_width_ = 1, f_scale_ = 1;
  std::vector<DoubleDouble> mu_;      // 0..2K
  std::vector<DoubleDouble> rho_;     // 0..K
  DoubleDouble sum_f_, sum_f2_;       // scaled (and weighted)
  DoubleDouble sum_w_;                // the scaled weights' sum (n without weights)
  double sst_ = 0;                    // scaled, from centred sums
  double f_max_ = 0;                  // the largest |f|, scaled
  int stride_ = 0;                    // K + 1 for the order asked
  std::vector<DoubleDouble> factor_;  // Cholesky L of G_K, stride_^2 row-major
  std::vector<DoubleDouble> ortho_;   // c = L^-1 rho
  bool factored_ = false;
};

// The number of distinct values of x, counted up to `cap`.
int DistinctValues(std::span<const double> x, int cap);
// The same of the X values (field 0) of a store.
int DistinctValues(const PointStore& points, int cap);

// The fitted value at x with its confidence and prediction intervals.
ValueAt EvaluateAt(const FittedModel& model, double x);

// The fitted value alone, evaluated in double-double.
double FittedValue(const FittedModel& model, double x);
// out[i] = FittedValue(model, x[i]) for n points, four at a time where the processor can.
void FittedValues(const FittedModel& model, const double* x, size_t n, double* out);
// The fitted values in double alone (t, the coefficients and Clenshaw's recurrence), for X in the
// points' range: each within RoughValueBound(model) of FittedValue.
void RoughValues(const FittedModel& model, const double* x, size_t n, double* out);
// (8 (k + 1)^2 + 4) 2^-53 (sum |b_j|) f_scale: the rounding of t (2 ulp, times the slope of
// T_j, at most j^2) and of the recurrence (Clenshaw's sum for |t| <= 1), with room to spare.
double RoughValueBound(const FittedModel& model);

// Student t quantile for probability p and dof degrees of freedom (dof >= 1).
double StudentQuantile(double p, long dof);
// The two-sided Student t quantile of a confidence level in percent, from its upper tail
// (100 - level) / 200, so that a level close to 100 keeps every digit (dof >= 1).
double StudentQuantileAtLevel(double level, long dof);

// True when a confidence level in percent has a finite t quantile for every degrees of freedom:
// 0.5 + level/200, the quantile's probability, lies above 0.5 and below 1 as a double (a level
// such as 99.99999999999999 passes "below 100" but its probability rounds to 1).
bool LevelHasQuantile(double level);
