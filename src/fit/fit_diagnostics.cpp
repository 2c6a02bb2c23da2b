// The points' diagnostics and the lack-of-fit test of a report fit. (Formulas: see
// fit_diagnostics.h.)
#include "fit/fit_diagnostics.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <numeric>

namespace {

// The weight of point i: 1 without weights.
double WeightOf(std::span<const double> weights, size_t i) {
  return weights.empty() ? 1.0 : weights[i];
}

}  // namespace

double FittedVarianceFactor(const FittedModel& model, double x) {
  const int size = model.order + 1;
  const double t = (x - model.centre) / model.half_width;
  double phi[kReportMaxOrder + 1];
  phi[0] = 1;
  if (size > 1) phi[1] = t;
  for (int j = 2; j < size; ++j) phi[j] = 2 * t * phi[j - 1] - phi[j - 2];
  double q = 0;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j)
      q += phi[i] * model.inverse[static_cast<size_t>(i) * size + j] * phi[j];
  return std::max(0.0, q);
}

namespace {

// The rounding of q = phi^T G^-1 phi: (k + 1)^2 terms each at most max |G^-1| (|phi| <= 1).
double QuadraticRounding(const FittedModel& model) {
  double largest = 0;
  for (double v : model.inverse) largest = std::max(largest, std::fabs(v));
  const double size = model.order + 1;
  return size * size * largest * 0x1p-52;
}

}  // namespace

std::vector<PointDiagnostics> PointDiagnosticsOf(const FittedModel& model,
                                                 std::span<const double> x,
                                                 std::span<const double> y,
                                                 std::span<const double> weights) {
  const long dof = model.dof;
  const double p = static_cast<double>(static_cast<long>(x.size()) - dof);
  // The variance is s2 2^e in the scaled units (F / f_scale, scaled weights); the powers of two
  // are put back on the results, as the variance alone may lie beyond a double's range.
  const double s2 = model.scaled_variance;
  const int e = model.variance_exponent;
  const double sse = s2 * static_cast<double>(dof);
  const double rounding = QuadraticRounding(model);
  std::vector<PointDiagnostics> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const double w = WeightOf(weights, i);
    double h = w * FittedVarianceFactor(model, x[i]);
    const bool one = 1 - h <= rounding * w;
    if (one) h = 1;
    PointDiagnostics& d = out[i];
    d.leverage = FiniteOrNone(h);
    if (one || dof <= 0 || !(s2 > 0)) continue;
    const double r = y[i] / model.f_scale - FittedValue(model, x[i]) / model.f_scale;
    const double keep = 1 - h;
    const double wr2 = w * r * r;
    d.standardised = FiniteOrNone(std::ldexp(std::sqrt(w) * r / std::sqrt(s2 * keep), -e / 2));
    d.cooks_distance = FiniteOrNone(std::ldexp(wr2 * h / (p * s2 * keep * keep), -e));
    // A known variance has no estimate to leave the point out of.
    if (dof <= 1 || model.variance_known) continue;
    const double s2_without = (sse - std::ldexp(wr2, -e) / keep) / static_cast<double>(dof - 1);
    if (s2_without > 0)
      d.studentised =
          FiniteOrNone(std::ldexp(std::sqrt(w) * r / std::sqrt(s2_without * keep), -e / 2));
  }
  return out;
}

LackOfFit LackOfFitOf(const FittedModel& model, std::span<const double> x,
                      std::span<const double> y, std::span<const double> weights,
                      int user_exponent) {
  std::vector<size_t> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
  long double lack = 0, pure = 0;
  LackOfFit out;
  for (size_t start = 0; start < order.size();) {
    size_t end = start;
    long double total = 0, sum = 0;
    for (; end < order.size() && x[order[end]] == x[order[start]]; ++end) {
      total += WeightOf(weights, order[end]);
      sum += WeightOf(weights, order[end]) * static_cast<long double>(y[order[end]]);
    }
    const long double mean = sum / total;
    for (size_t j = start; j < end; ++j) {
      const long double e = y[order[j]] - mean;
      pure += WeightOf(weights, order[j]) * e * e;
    }
    const long double miss = mean - FittedValue(model, x[order[start]]);
    lack += total * miss * miss;
    ++out.distinct_x;
    start = end;
  }
  const long n = static_cast<long>(x.size());
  out.pure_dof = n - out.distinct_x;
  out.lack_dof = out.distinct_x - (n - model.dof);
  if (out.pure_dof <= 0 || out.lack_dof <= 0) return out;
  // In the user's weights; the test itself from the sums as they are, whose scale cancels.
  out.lack_ss = FiniteOrNone(std::ldexp(static_cast<double>(lack), user_exponent));
  out.pure_ss = FiniteOrNone(std::ldexp(static_cast<double>(pure), user_exponent));
  if (pure == 0) {
    // The repeats agree exactly: any miss of their means is certain lack of fit.
    if (lack > 0) out.probability = 0;
    return out;
  }
  const double f = static_cast<double>((lack / static_cast<long double>(out.lack_dof)) /
                                       (pure / static_cast<long double>(out.pure_dof)));
  out.f = FiniteOrNone(f);
  if (out.f) {
    const boost::math::fisher_f_distribution<double> dist(static_cast<double>(out.lack_dof),
                                                          static_cast<double>(out.pure_dof));
    out.probability = boost::math::cdf(boost::math::complement(dist, f));
  }
  return out;
}
