// Inverse prediction: roots bracketed between critical points, refined by bisection to adjacent
// doubles. (Method: see inverse_prediction.h.)
#include "fit/inverse_prediction.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// The polynomial in t whose roots are where the prediction band's edges equal y (scaled):
// (F(t) - y)^2 - t^2 s^2 (1 + q(t)), q(t) = sum G^-1_ij T_i T_j.
std::vector<double> BandSeries(const std::vector<double>& curve, const FittedModel& model) {
  const int size = model.order + 1;
  std::vector<double> h = Product(curve, curve);
  h.resize(std::max<size_t>(h.size(), 2 * size - 1), 0.0);
  const double c2 = model.t_quantile * model.t_quantile * model.scaled_variance;
  h[0] -= c2;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) {
      const double g = 0.5 * c2 * model.inverse[static_cast<size_t>(i) * size + j];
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
  const bool band = model.dof > 0;
  if (band) {
    const auto outside = [&](double x) {
      const ValueAt v = EvaluateAt(model, x);
      return std::fabs(v.y - y) - v.prediction_half;
    };
    const std::vector<double> h = Trimmed(BandSeries(curve, model));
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
