// Pure numerics: the fitted polynomial's value; formula and order of operations in the header.
#include "fit/interpolation.h"

#include <quadmath.h>

Real EvaluatePolynomial(const CoefficientArray& a, int k, Real xavg, Real favg, Real x) {
  using Quad = __float128;
  const Quad xn = static_cast<Quad>(x) / xavg;
  Quad s = a[1];
  Quad p = 1;
  for (int i = 2; i <= k; ++i) {
    p = p * xn;
    s = p * a[i] + s;
  }
  return static_cast<Real>(s * favg);
}
