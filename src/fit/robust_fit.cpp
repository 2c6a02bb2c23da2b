// Robust fits: IRLS over the report fit's weighted sums, then Huber's H1 covariance from the
// unweighted normal matrix. (Method and formulas: see robust_fit.h.)
#include "fit/robust_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "numbers/number_format.h"

namespace {

const char kWhat[] = "the robust fit";

const char* MethodName(RobustMethod method) {
  return method == RobustMethod::kHuber ? "Huber" : "bisquare";
}

double Tuning(RobustMethod method) {
  return method == RobustMethod::kHuber ? kHuberTuning : kBisquareTuning;
}

// w(u) = psi(u) / u.
double RobustWeight(RobustMethod method, double u) {
  // Huber keeps weight 1 inside the tuning and c / |u| beyond it, so u = 2.69 gets 1.345 / 2.69 =
  // 0.5. The bisquare drops to 0 at or beyond c, and u = c / 2 gets (1 - 0.25)^2 = 0.5625.
  const double c = Tuning(method), a = std::fabs(u);
  if (method == RobustMethod::kHuber) return a <= c ? 1.0 : c / a;
  if (a >= c) return 0.0;
  const double v = 1 - (u / c) * (u / c);
  return v * v;
}

// median |r| / 0.6745: the median of an even count is the mean of the middle two.
double Scale(std::span<const double> r) {
  std::vector<double> a(r.size());
  std::transform(r.begin(), r.end(), a.begin(), [](double v) { return std::fabs(v); });
  // nth_element puts the value of rank mid at a[mid] and no larger value before it. So for an even
  // count the lower middle value is the largest of a[0..mid): |r| = 1, 2, 3, 4 gives mid = 2, a[2]
  // = 3, lower middle 2, median 2.5.
  const size_t mid = a.size() / 2;
  std::nth_element(a.begin(), a.begin() + mid, a.end());
  double median = a[mid];
  if (a.size() % 2 == 0) median = 0.5 * (median + *std::max_element(a.begin(), a.begin() + mid));
  return median / 0.6745;
}

double LargestMagnitude(std::span<const double> v) {
  double most = 0;
  for (double e : v) most = std::max(most, std::fabs(e));
  return most;
}

// The weighted least-squares fit of one step.
Outcome<ReportFitResult> WeightedStep(std::span<const double> x, std::span<const double> y,
                                      int order, double level, const std::vector<double>& w) {
  // A fresh ReportFit is summed every step with the current weights as relative weights. Any
  // refusal is reported under kWhat, keeping its reason.
  const ReportFit sums(x, y, order, {WeightKind::kRelative, w, {}});
  Outcome<ReportFitResult> fit = sums.Fit(order, level);
  if (!fit) return Refusal{kWhat, "", fit.refusal().why};
  return fit;
}

// y - fitted at every point.
std::vector<double> Residuals(std::span<const double> x, std::span<const double> y,
                              const FittedModel& model) {
  std::vector<double> r(x.size());
  for (size_t i = 0; i < x.size(); ++i) r[i] = y[i] - FittedValue(model, x[i]);
  return r;
}

// The scale of residuals r; refused where it is 0, or within the rounding of F(X) (2^-48 of
// the largest |F(X)|, `f_max`), where the iteration would shrink it step by step forever.
Outcome<double> ScaleOf(std::span<const double> r, double f_max) {
  const double s = Scale(r);
  // Written as a negated comparison so that a NaN scale is refused as well. isfinite then refuses
  // an infinite one.
  if (!(s > 0x1p-48 * f_max) || !std::isfinite(s))
    return Refusal{kWhat, "",
                   "the scale median |r| / 0.6745 is 0 (or within the rounding of F(X)): more "
                   "than half the points lie on the curve, and the others cannot be weighed "
                   "against them"};
  return s;
}

// Reweights until no weight changes by more than kRobustTolerance; `w` holds the start and
// then the converged weights. Refused after kRobustMostSteps steps.
Outcome<> Iterate(std::span<const double> x, std::span<const double> y, int order,
                  RobustMethod method, std::vector<double>& w, int& steps) {
  double change = 0;
  for (int step = 0; step < kRobustMostSteps; ++step) {
    // The level is fixed at 95 because only the model's fitted values are read here, for the
    // residuals. The level given by the caller matters only in RobustFit's final step.
    const Outcome<ReportFitResult> fit = WeightedStep(x, y, order, 95, w);
    if (!fit) return fit.refusal();
    const std::vector<double> r = Residuals(x, y, fit->model);
    const Outcome<double> s = ScaleOf(r, LargestMagnitude(y));
    if (!s) return s.refusal();
    // change is the largest absolute weight change of this step. The weights are overwritten in
    // place, so the next step fits with them.
    change = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      const double next = RobustWeight(method, r[i] / *s);
      change = std::max(change, std::fabs(next - w[i]));
      w[i] = next;
    }
    // steps is passed by reference and is never reset here, so the Huber and bisquare iterations
    // add to one count.
    ++steps;
    if (change <= kRobustTolerance) return Accepted();
  }
  // The change reported is that of the last step taken.
  return Refusal{kWhat, "",
                 std::string("the ") + MethodName(method) + " iteration did not converge in " +
                     std::to_string(kRobustMostSteps) + " steps (a weight still changes by " +
                     SignificantText(change, 2) + ")"};
}

}  // namespace

double RobustPsi(RobustMethod method, double u) {
  return u * RobustWeight(method, u);
}

double RobustPsiDerivative(RobustMethod method, double u) {
  const double c = Tuning(method);
  if (method == RobustMethod::kHuber) return std::fabs(u) <= c ? 1.0 : 0.0;
  if (std::fabs(u) >= c) return 0.0;
  const double v = (u / c) * (u / c);
  // The derivative of u (1 - v)^2 with v = (u / c)^2 is (1 - v)^2 - 4 v (1 - v) = (1 - v)(1 - 5v).
  // It is negative for v between 0.2 and 1.
  return (1 - v) * (1 - 5 * v);
}

double HuberH1Factor(RobustMethod method, std::span<const double> u, int p) {
  const double n = static_cast<double>(u.size());
  // NaN marks the factor undefined when there are no degrees of freedom; the negated test also
  // catches a NaN count.
  if (!(n > p)) return std::numeric_limits<double>::quiet_NaN();
  double psi2 = 0, d_sum = 0;
  for (double v : u) {
    psi2 += RobustPsi(method, v) * RobustPsi(method, v);
    d_sum += RobustPsiDerivative(method, v);
  }
  const double mean = d_sum / n;
  // A zero mean of psi' would divide by zero below. For Huber it means every |u| lies beyond the
  // tuning.
  if (!(mean != 0)) return std::numeric_limits<double>::quiet_NaN();
  double var = 0;
  for (double v : u)
    var += (RobustPsiDerivative(method, v) - mean) * (RobustPsiDerivative(method, v) - mean);
  var /= n;
  // Variance and mean both use divisor n. Example: n = 10, p = 2, Var = 0.16, mean = 0.8 gives
  // kappa = 1 + 0.2 x 0.16 / 0.64 = 1.05.
  const double kappa = 1 + (p / n) * var / (mean * mean);
  return kappa * kappa * (psi2 / (n - p)) / (mean * mean);
}

Outcome<RobustFitResult> RobustFit(std::span<const double> x, std::span<const double> y, int order,
                                   double level, RobustMethod method) {
  const size_t n = x.size();
  const int p = order + 1;
  if (n <= static_cast<size_t>(p))
    return Refusal{kWhat, "",
                   "order " + std::to_string(order) + " needs more than " + std::to_string(p) +
                       " points: the scale needs a degree of freedom"};
  RobustFitResult out;
  // Every weight starts at 1, so the first step is ordinary least squares.
  out.weights.assign(n, 1.0);
  // Huber always runs first. The bisquare then continues from Huber's converged weights, adding to
  // the same step count.
  if (Outcome<> huber = Iterate(x, y, order, RobustMethod::kHuber, out.weights, out.steps); !huber)
    return huber.refusal();
  if (method == RobustMethod::kBisquare)
    if (Outcome<> bisquare = Iterate(x, y, order, method, out.weights, out.steps); !bisquare)
      return bisquare.refusal();

  // The last step's estimates, and its residuals' scale for the H1 factor.
  const Outcome<ReportFitResult> weighted = WeightedStep(x, y, order, level, out.weights);
  if (!weighted) return weighted.refusal();
  const std::vector<double> r = Residuals(x, y, weighted->model);
  const Outcome<double> s = ScaleOf(r, LargestMagnitude(y));
  if (!s) return s.refusal();
  out.scale = *s;
  std::vector<double> u(n);
  for (size_t i = 0; i < n; ++i) u[i] = r[i] / *s;
  // The points are rescaled by the final scale s, and the H1 factor times s^2 gives the variance
  // multiplier h.
  const double h = HuberH1Factor(method, u, p) * *s * *s;
  // The NaN of an undefined H1 factor lands here, as does any overflow.
  if (!std::isfinite(h))
    return Refusal{kWhat, "", "the H1 covariance is undefined: no point lies within the tuning"};

  // (X^T X)^-1 as the covariance of unit uncertainties, scaled by h.
  const std::vector<double> ones(n, 1.0);
  // Unit uncertainties make the fit's covariance (X^T X)^-1, with no residual variance applied,
  // ready to be scaled by h. Its own estimates are unweighted and are replaced below.
  const ReportFit plain(x, y, order, {WeightKind::kSigma, ones, {}});
  Outcome<ReportFitResult> unit = plain.Fit(order, level);
  if (!unit) return Refusal{kWhat, "", unit.refusal().why};
  ReportFitResult& fit = out.fit = std::move(*unit);
  const long dof = static_cast<long>(n) - p;
  const double t = StudentQuantileAtLevel(level, dof);
  // The model takes the weighted step's coefficients, so evaluating it traces the robust curve.
  fit.model.chebyshev = weighted->model.chebyshev;
  fit.model.scaled_variance = h;
  fit.model.t_quantile = t;
  // This makes a new point's variance h x (s^2 / h) = s^2.
  fit.model.new_point_variance = *s * *s / h;
  fit.model.dof = fit.dof = dof;
  // The unit sigmas are not the points' uncertainties, so the result is not labelled as a
  // sigma-weighted fit and its chi-square is dropped.
  fit.weighting = WeightKind::kNone;
  fit.chi_square.reset();
  fit.r_squared = weighted->r_squared;
  fit.adjusted_r_squared = weighted->adjusted_r_squared;
  fit.residual_sd = *s;
  fit.condition_number = weighted->condition_number;
  fit.digits_at_risk = weighted->digits_at_risk;
  const double root_h = std::sqrt(h);
  for (int j = 0; j < p; ++j) {
    // Standard errors come from (X^T X)^-1 scaled by sqrt(h). A coefficient held by a constraint
    // has none and is skipped. An interval is kept only where both ends are finite.
    CoefficientEstimate& c = fit.coefficients[j];
    c.estimate = weighted->coefficients[j].estimate;
    c.ci.reset();
    if (!c.std_error) continue;
    c.std_error = FiniteOrNone(*c.std_error * root_h);
    if (!c.std_error) continue;
    const Interval ci{c.estimate - t * *c.std_error, c.estimate + t * *c.std_error};
    if (std::isfinite(ci.low) && std::isfinite(ci.high)) c.ci = ci;
  }
  // Each defined covariance entry is multiplied by h. The correlations need no change, because one
  // factor h scales every entry.
  for (Figure& e : fit.covariance)
    if (e) e = FiniteOrNone(*e * h);
  return out;
}
