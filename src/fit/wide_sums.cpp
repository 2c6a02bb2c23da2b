// The wide passes: GCC's vector types of four doubles, compiled for AVX2 and FMA in this file
// alone (the target pragma below) and called only after the processor was asked. Every
// operation is that of double_double.h lane by lane; the library's -ffp-contract=off keeps each
// product where the formulas put it.
#include "fit/wide_sums.h"

#include <immintrin.h>

bool WideSumsAvailable() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
#else
  return false;
#endif
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace {

using V = __m256d;

#define WIDE_INLINE inline __attribute__((always_inline))

struct WideDD {
  V hi, lo;
};

WIDE_INLINE V Splat(double v) {
  return _mm256_set1_pd(v);
}

WIDE_INLINE WideDD TwoSum(V a, V b) {
  V s = a + b;
  V bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

WIDE_INLINE WideDD QuickTwoSum(V a, V b) {
  V s = a + b;
  return {s, b - (s - a)};
}

WIDE_INLINE WideDD TwoProd(V a, V b) {
  V p = a * b;
  return {p, _mm256_fmsub_pd(a, b, p)};
}

WIDE_INLINE WideDD Add(WideDD a, WideDD b) {
  WideDD s = TwoSum(a.hi, b.hi);
  WideDD t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

WIDE_INLINE WideDD AddFast(WideDD a, WideDD b) {
  WideDD s = TwoSum(a.hi, b.hi);
  s.lo += a.lo + b.lo;
  return QuickTwoSum(s.hi, s.lo);
}

WIDE_INLINE WideDD AddFast(WideDD a, V b) {
  WideDD s = TwoSum(a.hi, b);
  s.lo += a.lo;
  return QuickTwoSum(s.hi, s.lo);
}

WIDE_INLINE WideDD Neg(WideDD a) {
  return {-a.hi, -a.lo};
}

WIDE_INLINE WideDD Mul(WideDD a, WideDD b) {
  WideDD p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

WIDE_INLINE WideDD Mul(WideDD a, V b) {
  WideDD p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

// As ScaledT of report_fit.cpp: x - centre exact as a TwoSum, then divided in double-double.
WIDE_INLINE WideDD ScaledT(V x, V centre, V half_width) {
  WideDD d = TwoSum(x, -centre);
  V q1 = d.hi / half_width;
  WideDD r = Add(d, Neg(TwoProd(q1, half_width)));
  return QuickTwoSum(q1, r.hi / half_width);
}

// The four lanes of a running sum added into one double-double.
DoubleDouble LaneSum(WideDD s) {
  alignas(32) double hi[4], lo[4];
  _mm256_store_pd(hi, s.hi);
  _mm256_store_pd(lo, s.lo);
  DoubleDouble sum{0.0};
  for (int i = 0; i < 4; ++i) sum = dd::Add(sum, DoubleDouble(hi[i], lo[i]));
  return sum;
}

constexpr int kMaxMoments = 2 * 14 + 1;

}  // namespace

void WideSumMoments(const double* x, const double* y, size_t n, double centre, double half_width,
                    double f_scale, int order, DoubleDouble* mu, DoubleDouble* rho,
                    DoubleDouble* sum_f, DoubleDouble* sum_f2) {
  const int moments = 2 * order;
  WideDD wmu[kMaxMoments], wrho[kMaxMoments];
  const WideDD zero{Splat(0), Splat(0)};
  for (int m = 0; m <= moments; ++m) wmu[m] = wrho[m] = zero;
  WideDD wf = zero, wf2 = zero;
  const V c = Splat(centre), h = Splat(half_width), scale = Splat(f_scale), one = Splat(1);
  for (size_t i = 0; i + 4 <= n; i += 4) {
    const WideDD t = ScaledT(_mm256_loadu_pd(x + i), c, h);
    const WideDD two_t{t.hi + t.hi, t.lo + t.lo};
    const V f = _mm256_loadu_pd(y + i) / scale;
    WideDD previous{one, Splat(0)}, current = t;
    wrho[0] = AddFast(wrho[0], f);
    wmu[1] = AddFast(wmu[1], t);
    wrho[1] = AddFast(wrho[1], Mul(t, f));
    for (int m = 2; m <= moments; ++m) {
      WideDD next = AddFast(Mul(two_t, current), Neg(previous));
      previous = current;
      current = next;
      wmu[m] = AddFast(wmu[m], current);
      if (m <= order) wrho[m] = AddFast(wrho[m], Mul(current, f));
    }
    wf = AddFast(wf, f);
    wf2 = AddFast(wf2, TwoProd(f, f));
  }
  for (int m = 1; m <= moments; ++m) mu[m] = dd::AddFast(mu[m], LaneSum(wmu[m]));
  for (int m = 0; m <= order; ++m) rho[m] = dd::AddFast(rho[m], LaneSum(wrho[m]));
  *sum_f = dd::AddFast(*sum_f, LaneSum(wf));
  *sum_f2 = dd::AddFast(*sum_f2, LaneSum(wf2));
}

void WideFittedValues(const DoubleDouble* b, int order, double centre, double half_width,
                      double f_scale, const double* x, size_t n, double* out) {
  const V c = Splat(centre), h = Splat(half_width), scale = Splat(f_scale);
  WideDD wb[kMaxMoments];
  for (int j = 0; j <= order; ++j) wb[j] = {Splat(b[j].hi), Splat(b[j].lo)};
  const WideDD zero{Splat(0), Splat(0)};
  for (size_t i = 0; i + 4 <= n; i += 4) {
    const WideDD t = ScaledT(_mm256_loadu_pd(x + i), c, h);
    const WideDD two_t{t.hi + t.hi, t.lo + t.lo};
    WideDD b1 = zero, b2 = zero;
    for (int j = order; j >= 1; --j) {
      WideDD b0 = AddFast(AddFast(wb[j], Mul(two_t, b1)), Neg(b2));
      b2 = b1;
      b1 = b0;
    }
    const WideDD sum = AddFast(AddFast(wb[0], Mul(t, b1)), Neg(b2));
    _mm256_storeu_pd(out + i, (sum.hi + sum.lo) * scale);
  }
}

void WideRoughValues(const double* b, int order, double centre, double half_width, double f_scale,
                     const double* x, size_t n, double* out) {
  const V c = Splat(centre), h = Splat(half_width), scale = Splat(f_scale);
  V wb[kMaxMoments];
  for (int j = 0; j <= order; ++j) wb[j] = Splat(b[j]);
  for (size_t i = 0; i + 4 <= n; i += 4) {
    const V t = (_mm256_loadu_pd(x + i) - c) / h;
    const V two_t = t + t;
    V b1 = Splat(0), b2 = Splat(0);
    for (int j = order; j >= 1; --j) {
      const V b0 = _mm256_fmadd_pd(two_t, b1, wb[j] - b2);
      b2 = b1;
      b1 = b0;
    }
    _mm256_storeu_pd(out + i, _mm256_fmadd_pd(t, b1, wb[0] - b2) * scale);
  }
}

#pragma GCC pop_options

#else

void WideSumMoments(const double*, const double*, size_t, double, double, double, int,
                    DoubleDouble*, DoubleDouble*, DoubleDouble*, DoubleDouble*) {}
void WideFittedValues(const DoubleDouble*, int, double, double, double, const double*, size_t,
                      double*) {}
void WideRoughValues(const double*, int, double, double, double, const double*, size_t, double*) {}

#endif
