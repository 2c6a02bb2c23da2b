// Double-double arithmetic: a value is the unevaluated sum hi + lo of two doubles, |lo| <=
// ulp(hi)/2, which carries about 32 significant decimal digits in the double's exponent range.
//
// Formulas: the error-free transformations TwoSum (Knuth) and TwoProd (one fused multiply-add),
// and the "sloppy" and accurate sums and the products of Hida, Li and Bailey, "Library for
// double-double and quad-double arithmetic" (2007), sections 2 and 3. Storage: two doubles.
// Correct only without value-changing optimisation (no -ffast-math); the library that uses it
// is compiled with -ffp-contract=off so no product is fused behind the formulas' back.
#pragma once

#include <cmath>

// Inlined everywhere, so that a caller compiled for fused multiply-add gets it in these too.
#define DD_INLINE inline __attribute__((always_inline))

struct DoubleDouble {
  double hi = 0;
  double lo = 0;

  constexpr DoubleDouble() = default;
  constexpr DoubleDouble(double v) : hi(v), lo(0) {}  // NOLINT: a double is exact here
  constexpr DoubleDouble(double h, double l) : hi(h), lo(l) {}

  double ToDouble() const { return hi + lo; }
};

namespace dd {

// s + e == a + b exactly, s the rounded sum.
DD_INLINE DoubleDouble TwoSum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// As TwoSum, for |a| >= |b| (or a == 0).
DD_INLINE DoubleDouble QuickTwoSum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}

// p + e == a * b exactly (barring underflow), p the rounded product.
DD_INLINE DoubleDouble TwoProd(double a, double b) {
  double p = a * b;
  return {p, __builtin_fma(a, b, -p)};
}

// The accurate sum: relative error about 2 ulp of the result's double-double.
DD_INLINE DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  DoubleDouble t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

// The fast sum: error bounded by about 2^-104 (|a| + |b|); right for running sums.
DD_INLINE DoubleDouble AddFast(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = TwoSum(a.hi, b.hi);
  s.lo += a.lo + b.lo;
  return QuickTwoSum(s.hi, s.lo);
}

DD_INLINE DoubleDouble AddFast(DoubleDouble a, double b) {
  DoubleDouble s = TwoSum(a.hi, b);
  s.lo += a.lo;
  return QuickTwoSum(s.hi, s.lo);
}

DD_INLINE DoubleDouble Neg(DoubleDouble a) {
  return {-a.hi, -a.lo};
}

DD_INLINE DoubleDouble Mul(DoubleDouble a, DoubleDouble b) {
  DoubleDouble p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

DD_INLINE DoubleDouble Mul(DoubleDouble a, double b) {
  DoubleDouble p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

// a / b: one Newton correction of the double quotient.
DD_INLINE DoubleDouble Div(DoubleDouble a, DoubleDouble b) {
  double q1 = a.hi / b.hi;
  DoubleDouble r = Add(a, Neg(Mul(b, q1)));
  double q2 = r.hi / b.hi;
  r = Add(r, Neg(Mul(b, q2)));
  double q3 = r.hi / b.hi;
  DoubleDouble q = QuickTwoSum(q1, q2);
  return Add(q, DoubleDouble(q3));
}

DD_INLINE DoubleDouble Sqrt(DoubleDouble a) {
  if (a.hi <= 0) return {0, 0};
  double x = std::sqrt(a.hi);
  // x + (a - x^2) / (2x)
  DoubleDouble r = Add(a, Neg(TwoProd(x, x)));
  return QuickTwoSum(x, r.hi / (2 * x));
}

}  // namespace dd

DD_INLINE DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  return dd::Add(a, b);
}
DD_INLINE DoubleDouble operator-(DoubleDouble a, DoubleDouble b) {
  return dd::Add(a, dd::Neg(b));
}
DD_INLINE DoubleDouble operator-(DoubleDouble a) {
  return dd::Neg(a);
}
DD_INLINE DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  return dd::Mul(a, b);
}
DD_INLINE DoubleDouble operator*(DoubleDouble a, double b) {
  return dd::Mul(a, b);
}
DD_INLINE DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  return dd::Div(a, b);
}
DD_INLINE DoubleDouble& operator+=(DoubleDouble& a, DoubleDouble b) {
  return a = dd::Add(a, b);
}
DD_INLINE DoubleDouble& operator-=(DoubleDouble& a, DoubleDouble b) {
  return a = a - b;
}
