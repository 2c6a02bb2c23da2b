// The report fit's wide passes (four and eight points at a time, where the processor has them)
// against the same sums in 50-digit arithmetic: the Chebyshev moments to double-double accuracy,
// the fitted values to a rounding and the rough values within their stated bound.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "fit/wide_sums.h"

namespace {

using Big = boost::multiprecision::cpp_bin_float_50;

// Maps x to t = (x - 2.75) / 3.25, so the x range -0.5 to 6.0 used below lands exactly on t = -1
// and t = 1; kScale divides each F value, f = y / 8.
constexpr double kCentre = 2.75, kHalfWidth = 3.25, kScale = 8;

// Keeps the widths 4 and 8 that WideLanes() reports; an empty list makes each test skip instead of
// fail.
std::vector<int> LanesHere() {
  std::vector<int> lanes;
  for (int l : {4, 8})
    if (WideLanes() >= l) lanes.push_back(l);
  return lanes;
}

// Works in 50 digits so the reference t carries no double rounding of its own.
Big ScaledT(double x) {
  return (Big(x) - Big(kCentre)) / Big(kHalfWidth);
}

TEST(WideSums, MomentsHaveDoubleDoubleAccuracy) {
  if (LanesHere().empty()) GTEST_SKIP() << "no AVX2 here";
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-0.5, 6.0);
  const int order = 10, n = 4000;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = spread(random);
    // |y| stays at about 1000 at most, so |f| = |y| / 8 stays below 128, the size used for the F
    // tolerances below.
    y[i] = 1e3 * std::sin(x[i]) + 1e-9 * i;
  }
  // The reference: T_m by the recurrence in 50 digits, and |T_m| summed for the error bound.
  std::vector<Big> mu(2 * order + 1), rho(order + 1);
  Big sum_f = 0, sum_f2 = 0;
  for (int i = 0; i < n; ++i) {
    const Big t = ScaledT(x[i]), f = Big(y[i]) / kScale;
    // T_0 = 1 and T_1 = t start the recurrence T_m = 2 t T_(m-1) - T_(m-2); mu[0] is left at zero
    // and is not checked.
    Big previous = 1, current = t;
    rho[0] += f;
    mu[1] += t;
    rho[1] += f * t;
    // mu needs T up to 2 * order (T_20 for order 10) while rho stops at T_order.
    for (int m = 2; m <= 2 * order; ++m) {
      const Big next = 2 * t * current - previous;
      previous = current;
      current = next;
      mu[m] += current;
      if (m <= order) rho[m] += f * current;
    }
    sum_f += f;
    sum_f2 += f * f;
  }
  // Allows 1e-28 per point times the size of each term: with n = 4000 a moment of terms no larger
  // than 1 may differ by 4e-25, and the F sums use 128 and 128 * 128 because |f| < 128.
  const auto near = [n](DoubleDouble got, const Big& want, double size) {
    return abs(Big(got.hi) + Big(got.lo) - want) <= Big(1e-28) * n * size;
  };
  for (int lanes : LanesHere()) {
    std::vector<DoubleDouble> got_mu(2 * order + 1, DoubleDouble{0.0}),
        got_rho(order + 1, DoubleDouble{0.0});
    DoubleDouble got_f{0.0}, got_f2{0.0};
    // Two calls, as two blocks of a pass.
    WideSumMoments(lanes, x.data(), y.data(), 2000, kCentre, kHalfWidth, kScale, order,
                   got_mu.data(), got_rho.data(), &got_f, &got_f2);
    // The second block adds into the same accumulators, which is why they start at zero; the
    // result must match the 4000-point reference.
    WideSumMoments(lanes, x.data() + 2000, y.data() + 2000, 2000, kCentre, kHalfWidth, kScale,
                   order, got_mu.data(), got_rho.data(), &got_f, &got_f2);
    for (int m = 1; m <= 2 * order; ++m)
      EXPECT_TRUE(near(got_mu[m], mu[m], 1)) << lanes << " " << m;
    for (int m = 0; m <= order; ++m)
      EXPECT_TRUE(near(got_rho[m], rho[m], 128)) << lanes << " " << m;
    EXPECT_TRUE(near(got_f, sum_f, 128)) << lanes;
    EXPECT_TRUE(near(got_f2, sum_f2, 128 * 128)) << lanes;
  }
}

TEST(WideSums, FittedValuesAreRoundedAndRoughOnesWithinTheirBound) {
  if (LanesHere().empty()) GTEST_SKIP() << "no AVX2 here";
  const int order = 12, n = 64;
  std::vector<DoubleDouble> b(order + 1);
  std::vector<double> b_hi(order + 1);
  double sum_b = 0;
  for (int j = 0; j <= order; ++j) {
    // hi = (1 + j) / 2^j with a lo far below hi's last bit: j = 2 gives 0.75 and 0.3 * 2^-62.
    b[j] = DoubleDouble(std::ldexp(1.0 + j, -j), std::ldexp(0.3, -60 - j));
    b_hi[j] = b[j].hi;
    sum_b += std::fabs(b[j].hi);
  }
  std::vector<double> x(n);
  // i = 0 gives -0.5 and i = 63 gives 6.0, so the points cover t from -1 to 1.
  for (int i = 0; i < n; ++i) x[i] = kCentre - kHalfWidth + 2 * kHalfWidth * i / (n - 1);
  // For order 12 this is 1356 * 2^-53 * sum |hi| * 8; the rough pass is given only the hi parts.
  const double bound = (8.0 * (order + 1) * (order + 1) + 4) * 0x1p-53 * sum_b * kScale;
  for (int lanes : LanesHere()) {
    std::vector<double> fitted(n), rough(n);
    WideFittedValues(lanes, b.data(), order, kCentre, kHalfWidth, kScale, x.data(), n,
                     fitted.data());
    WideRoughValues(lanes, b_hi.data(), order, kCentre, kHalfWidth, kScale, x.data(), n,
                    rough.data());
    for (int i = 0; i < n; ++i) {
      // sum b_j T_j(t) in 50 digits.
      const Big t = ScaledT(x[i]);
      Big previous = 1, current = t, value = Big(b[0].hi) + Big(b[0].lo);
      value += (Big(b[1].hi) + Big(b[1].lo)) * t;
      for (int j = 2; j <= order; ++j) {
        const Big next = 2 * t * current - previous;
        previous = current;
        current = next;
        value += (Big(b[j].hi) + Big(b[j].lo)) * current;
      }
      const double want = static_cast<double>(value * kScale);
      // ldexp(1, ilogb(want) - 52) is the spacing of doubles in want's binade, e.g. 2^-52 for want
      // in [1, 2).
      EXPECT_LE(std::fabs(fitted[i] - want), std::ldexp(1.0, std::ilogb(want) - 52))
          << lanes << " at " << x[i];
      EXPECT_LE(std::fabs(rough[i] - want), bound) << lanes << " at " << x[i];
    }
  }
}

}  // namespace
