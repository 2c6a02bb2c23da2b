// Inverse prediction against closed forms written here: the roots of a line, a quadratic and a
// cubic, and the textbook calibration interval of a line (where the prediction band's edges
// meet Y: a quadratic in X).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fit/inverse_prediction.h"
#include "fit/report_fit.h"

namespace {

using LD = long double;

FittedModel ModelOf(const std::vector<double>& x, const std::vector<double>& y, int order) {
  ReportFit batch(x, y, order);
  Outcome<ReportFitResult> fit = batch.Fit(order, 95);
  EXPECT_TRUE(fit) << fit.refusal().Text();
  return fit ? fit->model : FittedModel{};
}

// The X of SolveForX, ascending.
std::vector<double> Roots(const FittedModel& model, double y, double x_min, double x_max) {
  std::vector<double> xs;
  for (const InverseValue& v : SolveForX(model, y, x_min, x_max).values) xs.push_back(v.x);
  return xs;
}

TEST(InversePrediction, RootsOfExactPolynomialsMatchTheirClosedForms) {
  // x^2 - 4x + 3 and (x - 1)(x - 2)(x - 3) at whole X: the fits are exact.
  std::vector<double> x, quadratic, cubic;
  for (int i = 0; i <= 5; ++i) {
    x.push_back(i);
    quadratic.push_back(i * i - 4.0 * i + 3);
    cubic.push_back((i - 1.0) * (i - 2.0) * (i - 3.0));
  }
  const FittedModel q = ModelOf(x, quadratic, 2), c = ModelOf(x, cubic, 3);
  const struct {
    const FittedModel* model;
    double y;
    std::vector<double> want;
  } cases[] = {
      {&q, 0, {1, 3}},    {&q, 1, {2 - std::sqrt(2.0), 2 + std::sqrt(2.0)}},  // x^2 - 4x + 2 = 0
      {&q, 3, {0, 4}},                    // one at the range's end
      {&q, 8, {5}},                       // -1 lies outside 0..5
      {&q, -1.5, {}},                     // below the minimum, -1
      {&c, 0, {1, 2, 3}}, {&c, 24, {5}},  // (x - 5)(x^2 - x + 6) = 0
  };
  for (const auto& k : cases) {
    const std::vector<double> got = Roots(*k.model, k.y, 0, 5);
    ASSERT_EQ(got.size(), k.want.size()) << k.y;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], k.want[i], 4e-16 * std::max(1.0, k.want[i])) << k.y;
  }
  // The cubic at 0.3: t^3 - t - 0.3 = 0 with t = x - 2, three real roots by Vieta's
  // trigonometric form, 2 sqrt(1/3) cos(acos(1.5 d sqrt(3)) / 3 - 2 pi k / 3).
  const LD d = 0.3L, r = 2 * std::sqrt(1.0L / 3);
  const LD phi = std::acos(1.5L * d * std::sqrt(3.0L)) / 3;
  std::vector<double> want;
  for (int k = 2; k >= 0; --k)
    want.push_back(static_cast<double>(2 + r * std::cos(phi - 2 * M_PIl * k / 3)));
  std::sort(want.begin(), want.end());
  const std::vector<double> got = Roots(c, 0.3, 0, 5);
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-15);
}

TEST(InversePrediction, ChebyshevRootsFindCloseRootsOfHighDegree) {
  // T_13 has its 13 roots at cos((2j - 1) pi / 26).
  std::vector<double> t13(14, 0.0);
  t13[13] = 1;
  const std::vector<double> got = ChebyshevRoots(t13);
  ASSERT_EQ(got.size(), 13u);
  for (int j = 1; j <= 13; ++j)
    EXPECT_NEAR(got[13 - j], std::cos((2 * j - 1) * M_PI / 26), 1e-15) << j;
  EXPECT_TRUE(ChebyshevRoots({0.0, 0.0}).empty());
  EXPECT_TRUE(ChebyshevRoots({2.0, 1.0}).empty());  // 2 + t > 0 on [-1, 1]
}

// A line fitted by the textbook sums: a, b, s, x mean and Sxx.
struct Line {
  LD a, b, s, mean, sxx;
  size_t n;
};

Line LineOf(const std::vector<double>& x, const std::vector<double>& y) {
  LD mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    mx += x[i];
    my += y[i];
  }
  mx /= x.size();
  my /= y.size();
  LD sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    sxy += (x[i] - mx) * (y[i] - my);
  }
  const LD b = sxy / sxx, a = my - b * mx;
  LD sse = 0;
  for (size_t i = 0; i < x.size(); ++i) sse += (y[i] - a - b * x[i]) * (y[i] - a - b * x[i]);
  return {a, b, std::sqrt(sse / (x.size() - 2)), mx, sxx, x.size()};
}

// Where the prediction band of the line meets Y: b^2 (u - x0)^2 = k (1 + 1/n + (u - mean)^2 /
// Sxx), k = t^2 s^2, solved as A u^2 + B u + C = 0.
std::pair<LD, LD> BandEnds(const Line& l, LD y, LD t) {
  const LD k = t * t * l.s * l.s, x0 = (y - l.a) / l.b;
  const LD A = l.b * l.b - k / l.sxx;
  const LD B = -2 * l.b * l.b * x0 + 2 * k * l.mean / l.sxx;
  const LD C = l.b * l.b * x0 * x0 - k * (1 + 1.0L / l.n) - k * l.mean * l.mean / l.sxx;
  const LD root = std::sqrt(B * B - 4 * A * C);
  return {(-B - root) / (2 * A), (-B + root) / (2 * A)};
}

TEST(InversePrediction, TheIntervalOfALineIsTheTextbookCalibrationInterval) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> y = {2.61, 2.93, 3.62, 3.95, 4.61, 4.93, 5.58, 6.07};
  const Line line = LineOf(x, y);
  const FittedModel model = ModelOf(x, y, 1);
  const LD t = 2.4469118511449693L;  // t(0.975, 6)
  for (double signal : {3.1, 4.4, 5.4}) {
    const InverseResult r = SolveForX(model, signal, 1, 8);
    ASSERT_EQ(r.values.size(), 1u);
    const InverseValue& v = r.values[0];
    EXPECT_NEAR(v.x, static_cast<double>((signal - line.a) / line.b), 1e-14);
    const auto [low, high] = BandEnds(line, signal, t);
    ASSERT_TRUE(v.low && v.high) << signal;
    EXPECT_NEAR(*v.low, static_cast<double>(low), 1e-12);
    EXPECT_NEAR(*v.high, static_cast<double>(high), 1e-12);
  }
  // Near the range's end the band crosses on one side only: the other end is missing.
  const InverseResult edge = SolveForX(model, 2.7, 1, 8);
  ASSERT_EQ(edge.values.size(), 1u);
  const auto [low, high] = BandEnds(line, 2.7, t);
  ASSERT_LT(low, 1);
  EXPECT_FALSE(edge.values[0].low);
  ASSERT_TRUE(edge.values[0].high);
  EXPECT_NEAR(*edge.values[0].high, static_cast<double>(high), 1e-12);
}

TEST(InversePrediction, NoBandWithoutADegreeOfFreedomAndAPointBandForAnExactFit) {
  const FittedModel none = ModelOf({1, 2, 4}, {1, 5, 2}, 2);
  const InverseResult r = SolveForX(none, 3, 1, 4);
  ASSERT_FALSE(r.values.empty());
  EXPECT_FALSE(r.values[0].low || r.values[0].high);
  const FittedModel exact = ModelOf({0, 1, 2, 3}, {1, 3, 5, 7}, 1);
  const InverseResult e = SolveForX(exact, 4, 0, 3);
  ASSERT_EQ(e.values.size(), 1u);
  EXPECT_EQ(e.values[0].x, 1.5);
  EXPECT_EQ(e.values[0].low, 1.5);
  EXPECT_EQ(e.values[0].high, 1.5);
  EXPECT_TRUE(SolveForX(ModelOf({0, 1, 2}, {2, 2, 2}, 1), 2, 0, 2).everywhere);
}

}  // namespace
