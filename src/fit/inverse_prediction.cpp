// Inverse prediction: roots bracketed between critical points, refined by bisection to adjacent
// doubles. (Method: see inverse_prediction.h.)
#include "fit/inverse_prediction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "fit/fit_diagnostics.h"

namespace {

// sum c_j T_j(t) by Clenshaw's recurrence, in double.
double ChebyshevValue(const std::vector<double>& c, double t) {
  double b1 = 0, b2 = 0;
  for (int j = static_cast<int>(c.size()) - 1; j >= 1; --j) {
    const double b0 = c[j] + 2 * t * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return c.empty() ? 0 : c[0] + t * b1 - b2;
}

// `c` without its trailing zero coefficients.
std::vector<double> Trimmed(std::vector<double> c) {
  while (!c.empty() && c.back() == 0) c.pop_back();
  return c;
}

// The Chebyshev series of the derivative: d_(j-1) = d_(j+1) + 2 j c_j, d_0 halved.
std::vector<double> Derivative(const std::vector<double>& c) {
  const int n = static_cast<int>(c.size()) - 1;
  if (n < 1) return {};
  std::vector<double> d(n + 1, 0.0);
  for (int j = n; j >= 1; --j) d[j - 1] = (j + 1 <= n ? d[j + 1] : 0) + 2 * j * c[j];
  d[0] /= 2;
  d.pop_back();
  return Trimmed(d);
}

// The product of two Chebyshev series: T_i T_j = (T_(i+j) + T_|i-j|) / 2.
std::vector<double> Product(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.empty() || b.empty()) return {};
  std::vector<double> p(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) {
      p[i + j] += 0.5 * a[i] * b[j];
      p[i > j ? i - j : j - i] += 0.5 * a[i] * b[j];
    }
  return p;
}

// The root of `f` between a and b, where f(a) and f(b) differ in sign (neither 0), bisected
// until a and b are adjacent doubles: the end where |f| is smaller.
double Bisect(const std::function<double(double)>& f, double a, double b) {
  double fa = f(a), fb = f(b);
  for (;;) {
    const double mid = 0.5 * a + 0.5 * b;
    if (!(mid > std::min(a, b) && mid < std::max(a, b))) break;
    const double fm = f(mid);
    if (fm == 0) return mid;
    if ((fm < 0) == (fa < 0)) {
      a = mid;
      fa = fm;
    } else {
      b = mid;
      fb = fm;
    }
  }
  return std::fabs(fa) <= std::fabs(fb) ? a : b;
}

// The roots of f on the pieces between consecutive `ends` (ascending): a piece whose ends
// differ in sign holds one, an end where f is 0 is one. Ascending, each once.
std::vector<double> RootsOnPieces(const std::function<double(double)>& f,
                                  const std::vector<double>& ends) {
  std::vector<double> roots;
  std::vector<double> values(ends.size());
  for (size_t i = 0; i < ends.size(); ++i) values[i] = f(ends[i]);
  for (size_t i = 0; i < ends.size(); ++i) {
    if (values[i] == 0) roots.push_back(ends[i]);
    if (i + 1 < ends.size() && values[i] != 0 && values[i + 1] != 0 &&
        (values[i] < 0) != (values[i + 1] < 0))
      roots.push_back(Bisect(f, ends[i], ends[i + 1]));
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

// -1, the roots of the series' derivative (where it turns), 1: between two of them the series
// is monotone.
std::vector<double> MonotoneEnds(const std::vector<double>& c) {
  std::vector<double> ends{-1.0};
  for (double t : ChebyshevRoots(Derivative(c)))
    if (t > -1 && t < 1) ends.push_back(t);
  ends.push_back(1.0);
  return ends;
}

// The ends of the monotone pieces of `c` (in t) as X values of the range: the range's own ends
// exactly, the others x = centre + half_width t, kept inside it.
std::vector<double> PieceEndsInX(const std::vector<double>& c, const FittedModel& model,
                                 double x_min, double x_max) {
  std::vector<double> ends = MonotoneEnds(c);
  for (double& t : ends)
    t = t == -1  ? x_min
        : t == 1 ? x_max
                 : std::clamp(model.centre + model.half_width * t, x_min, x_max);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

// The prediction band's half width squared, in scaled units, is a + b q(x) with q the fitted
// value's variance factor (t^2 s^2 times the new point's variance and q): a and b read off the
// band itself at the two X of the range's ends and middle whose q differ most, so that the
// polynomial below holds whatever the band's constants are.
std::pair<double, double> BandConstants(const FittedModel& model, double x_min, double x_max) {
  const double xs[] = {x_min, 0.5 * x_min + 0.5 * x_max, x_max};
  double q[3], half2[3];
  for (int i = 0; i < 3; ++i) {
    q[i] = FittedVarianceFactor(model, xs[i]);
    const double half = EvaluateAt(model, xs[i]).prediction_half / model.f_scale;
    half2[i] = half * half;
  }
  int a = 0, b = 1;
  for (const auto& [i, j] : {std::pair{0, 2}, std::pair{1, 2}})
    if (std::fabs(q[i] - q[j]) > std::fabs(q[a] - q[b])) a = i, b = j;
  const double slope = q[a] != q[b] ? (half2[a] - half2[b]) / (q[a] - q[b]) : 0;
  return {half2[a] - slope * q[a], slope};
}

// The polynomial in t whose roots are where the prediction band's edges equal y (scaled):
// (F(t) - y)^2 - (a + b q(t)), q(t) = sum G^-1_ij T_i T_j.
std::vector<double> BandSeries(const std::vector<double>& curve, const FittedModel& model,
                               std::pair<double, double> band) {
  const int size = model.order + 1;
  std::vector<double> h = Product(curve, curve);
  h.resize(std::max<size_t>(h.size(), 2 * size - 1), 0.0);
  const auto [a, b] = band;
  h[0] -= a;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const double g = 0.5 * b * model.inverse[static_cast<size_t>(i) * size + j];
      h[i + j] -= g;
      h[std::abs(i - j)] -= g;
    }
  return h;
}

}  // namespace

std::vector<double> ChebyshevRoots(const std::vector<double>& c) {
  const std::vector<double> series = Trimmed(c);
  if (series.size() <= 1) return {};
  return RootsOnPieces([&](double t) { return ChebyshevValue(series, t); }, MonotoneEnds(series));
}

InverseResult SolveForX(const FittedModel& model, double y, double x_min, double x_max) {
  InverseResult out;
  out.y = y;
  std::vector<double> curve(model.chebyshev.size());
  for (size_t j = 0; j < curve.size(); ++j) curve[j] = model.chebyshev[j].ToDouble();
  curve[0] -= y / model.f_scale;
  const auto misfit = [&](double x) { return FittedValue(model, x) - y; };
  if (Trimmed(std::vector<double>(curve.begin() + 1, curve.end())).empty() &&
      model.chebyshev[0].ToDouble() * model.f_scale == y) {
    out.everywhere = true;
    return out;
  }
  const std::vector<double> roots =
      RootsOnPieces(misfit, PieceEndsInX(Trimmed(curve), model, x_min, x_max));
  std::vector<double> edges;
  // A band is there where the fit gives prediction intervals (not without a degree of freedom).
  const bool band = EvaluateAt(model, 0.5 * x_min + 0.5 * x_max).prediction.has_value();
  if (band) {
    const auto outside = [&](double x) {
      const ValueAt v = EvaluateAt(model, x);
      return std::fabs(v.y - y) - v.prediction_half;
    };
    const std::vector<double> h =
        Trimmed(BandSeries(curve, model, BandConstants(model, x_min, x_max)));
    edges = RootsOnPieces(outside, PieceEndsInX(h, model, x_min, x_max));
  }
  for (double x : roots) {
    InverseValue v;
    v.x = x;
    if (band && EvaluateAt(model, x).prediction_half == 0) {
      v.low = v.high = x;  // an exact fit: the band is the curve
    } else if (band) {
      const auto above = std::upper_bound(edges.begin(), edges.end(), x);
      if (above != edges.end()) v.high = *above;
      const auto below = std::lower_bound(edges.begin(), edges.end(), x);
      if (below != edges.begin()) v.low = *(below - 1);
    }
    out.values.push_back(v);
  }
  return out;
}
