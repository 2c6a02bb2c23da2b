// Pure numerics: the one evaluator of the fitted polynomial. Typed-X interpolation, the
// plot's curve and the plot cursor's readout all call it, so one X always shows one F(X).
//
// Formula: F(x) = Favg * (A_1 + A_2 xn + A_3 xn^2 + ... + A_K xn^(K-1)), xn = x / Xavg,
// evaluated in this order: xn := x / Xavg; s := A_1; p := 1; for k = 2..K: p := p xn,
// s := p A_k + s; F := s Favg. Every step is carried in GCC's __float128 and rounded to Real
// once at the end, so the value of an ill-conditioned polynomial keeps the digits the fit's
// report shows (the fit itself works in __float128 too).
#pragma once

#include "dataset/data_set.h"

// F(x) for the coefficients a[1..k] and the means: any x (no test against the data's range).
// A value beyond the range of Real comes back as it is (or infinite); the number formats
// show it as "*".
Real EvaluatePolynomial(const CoefficientArray& a, int k, Real xavg, Real favg, Real x);

// F(x) of the DataSet's fit (CoefficientCount, Coefficients, Xavg, Favg).
inline Real EvaluateFit(const DataSet& data, Real x) {
  return EvaluatePolynomial(data.Coefficients, data.CoefficientCount, data.Xavg, data.Favg, x);
}
