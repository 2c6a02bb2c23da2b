// The wide passes: GCC's vector types of four doubles (AVX2 and FMA) or eight (AVX-512), the
// same body (wide_sums_lanes.inc) compiled for each width under its own target pragma, and
// called only after the processor was asked. Every operation is that of double_double.h lane by
// lane; the library's -ffp-contract=off keeps each product where the formulas put it.
#include "fit/wide_sums.h"

#include <immintrin.h>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

#define WIDE_INLINE inline __attribute__((always_inline))

namespace {
// Room for mu[0..2 order] at the highest order, 14: 2 * 14 + 1 = 29 moments.
constexpr int kMaxMoments = 2 * 14 + 1;
}  // namespace

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace lanes4 {
namespace {
using V = __m256d;
// Four doubles fill one 256-bit register; a pass takes points in groups of this many.
constexpr int kLanes = 4;
WIDE_INLINE V Splat(double v) {
  return _mm256_set1_pd(v);
}
WIDE_INLINE V Load(const double* p) {
  return _mm256_loadu_pd(p);
}
WIDE_INLINE void Store(double* p, V v) {
  _mm256_storeu_pd(p, v);
}
// a * b - c with a single rounding: with c the rounded product of a and b, it yields that
// product's exact rounding error, which TwoProd needs.
WIDE_INLINE V Fms(V a, V b, V c) {
  return _mm256_fmsub_pd(a, b, c);
}
WIDE_INLINE V Fma(V a, V b, V c) {
  return _mm256_fmadd_pd(a, b, c);
}
}  // namespace
#include "fit/wide_sums_lanes.inc"
}  // namespace lanes4
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace lanes8 {
namespace {
using V = __m512d;
// Eight doubles fill one 512-bit register.
constexpr int kLanes = 8;
WIDE_INLINE V Splat(double v) {
  return _mm512_set1_pd(v);
}
WIDE_INLINE V Load(const double* p) {
  return _mm512_loadu_pd(p);
}
WIDE_INLINE void Store(double* p, V v) {
  _mm512_storeu_pd(p, v);
}
WIDE_INLINE V Fms(V a, V b, V c) {
  return _mm512_fmsub_pd(a, b, c);
}
WIDE_INLINE V Fma(V a, V b, V c) {
  return _mm512_fmadd_pd(a, b, c);
}
}  // namespace
#include "fit/wide_sums_lanes.inc"
}  // namespace lanes8
#pragma GCC pop_options

int WideLanes() {
  // The processor is asked once, on the first call, and the answer is kept. AVX-512 wins where
  // both are present. AVX2 without FMA gives 0, because the four-lane body relies on fused
  // multiply-adds.
  static const int lanes = __builtin_cpu_supports("avx512f")                                 ? 8
                           : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? 4
                                                                                             : 0;
  return lanes;
}

void WideSumMoments(int lanes, const double* x, const double* y, size_t n, double centre,
                    double half_width, double f_scale, int order, DoubleDouble* mu,
                    DoubleDouble* rho, DoubleDouble* sum_f, DoubleDouble* sum_f2) {
  // Any lanes other than 8 runs the four-lane body, so the caller must pass 4 or 8, no more than
  // WideLanes().
  if (lanes == 8)
    lanes8::SumMoments(x, y, n, centre, half_width, f_scale, order, mu, rho, sum_f, sum_f2);
  else
    lanes4::SumMoments(x, y, n, centre, half_width, f_scale, order, mu, rho, sum_f, sum_f2);
}

void WideFittedValues(int lanes, const DoubleDouble* b, int order, double centre, double half_width,
                      double f_scale, const double* x, size_t n, double* out) {
  if (lanes == 8)
    lanes8::FittedValues(b, order, centre, half_width, f_scale, x, n, out);
  else
    lanes4::FittedValues(b, order, centre, half_width, f_scale, x, n, out);
}

void WideRoughValues(int lanes, const double* b, int order, double centre, double half_width,
                     double f_scale, const double* x, size_t n, double* out) {
  if (lanes == 8)
    lanes8::RoughValues(b, order, centre, half_width, f_scale, x, n, out);
  else
    lanes4::RoughValues(b, order, centre, half_width, f_scale, x, n, out);
}

#else

// Without GCC on x86-64 there are no wide passes: WideLanes reports 0, and the passes below do
// nothing, leaving every output as it was.
int WideLanes() {
  return 0;
}
void WideSumMoments(int, const double*, const double*, size_t, double, double, double, int,
                    DoubleDouble*, DoubleDouble*, DoubleDouble*, DoubleDouble*) {}
void WideFittedValues(int, const DoubleDouble*, int, double, double, double, const double*, size_t,
                      double*) {}
void WideRoughValues(int, const double*, int, double, double, double, const double*, size_t,
                     double*) {}

#endif
