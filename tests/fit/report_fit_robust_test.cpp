// Robust fits against references written here: coverage of the truth over seeded trials with
// outliers, the IRLS fixed point and Huber's H1 standard errors of a straight line in closed
// form, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "fit/robust_fit.h"

namespace {

RobustFitResult Robust(const std::vector<double>& x, const std::vector<double>& y, int order,
                       RobustMethod method) {
  const Outcome<RobustFitResult> fit = RobustFit(x, y, order, 95, method);
  EXPECT_TRUE(fit) << fit.refusal().Text();
  return fit ? *fit : RobustFitResult{};
}

TEST(RobustFit, CoefficientsCoverTheTruthDespiteOutliers) {
  // y = 2 - 0.5 x + 0.25 x^2 with noise sigma = 0.5 at 60 points; 12 of them (20 %) moved by
  // 3 to 6 sigma, either way. Two standard errors cover 95.0 % of a Student t of 57 degrees of
  // freedom, and a count of 200 trials scatters by 1.5 % about its mean: each coefficient must
  // lie within 2 standard errors of the truth in at least 92 % of them (184), two such
  // scatters below the ideal. Standard errors 10 % too small would cover about 91 %. And the
  // outliers cost the robust estimates less than least squares: a root mean square error at
  // most 0.85 of least squares' (about 0.74 here), where least squares covers as well.
  const double truth[] = {2, -0.5, 0.25}, sigma = 0.5;
  for (RobustMethod method : {RobustMethod::kBisquare, RobustMethod::kHuber}) {
    int covered[3] = {0, 0, 0};
    double robust_error[3] = {0, 0, 0}, least_error[3] = {0, 0, 0};
    for (int trial = 0; trial < 200; ++trial) {
      std::mt19937_64 random(1000 + trial);
      std::normal_distribution<double> noise(0, sigma);
      std::uniform_real_distribution<double> shift(3 * sigma, 6 * sigma);
      std::vector<double> x(60), y(60);
      for (int i = 0; i < 60; ++i) {
        x[i] = i / 6.0;
        y[i] = truth[0] + truth[1] * x[i] + truth[2] * x[i] * x[i] + noise(random);
      }
      std::vector<int> order(60);
      for (int i = 0; i < 60; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), random);
      for (int i = 0; i < 12; ++i) y[order[i]] += (random() % 2 ? 1 : -1) * shift(random);
      const RobustFitResult fit = Robust(x, y, 2, method);
      const ReportFitResult least = *ReportFit(x, y, 2).Fit(2, 95);
      for (int j = 0; j < 3; ++j) {
        const CoefficientEstimate& c = fit.fit.coefficients[j];
        if (std::fabs(c.estimate - truth[j]) <= 2 * *c.std_error) ++covered[j];
        robust_error[j] += std::pow(c.estimate - truth[j], 2);
        least_error[j] += std::pow(least.coefficients[j].estimate - truth[j], 2);
      }
    }
    for (int j = 0; j < 3; ++j) {
      EXPECT_GE(covered[j], 184) << (method == RobustMethod::kHuber ? "Huber" : "bisquare") << j;
      EXPECT_LE(std::sqrt(robust_error[j] / least_error[j]), 0.85) << j;
    }
  }
}

TEST(RobustFit, ALineIsTheWeightedFixedPointWithH1Errors) {
  // Ten points on y = 1 + 2x with small deviations and one gross outlier.
  const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<double> y = {1.1, 2.9, 5.2, 6.8, 9.1, 11.0, 25.0, 14.9, 17.2, 18.8};
  const double n = 10, p = 2;
  for (RobustMethod method : {RobustMethod::kHuber, RobustMethod::kBisquare}) {
    const RobustFitResult fit = Robust(x, y, 1, method);
    const double a = fit.fit.coefficients[0].estimate, b = fit.fit.coefficients[1].estimate;
    // The scale and the weights of these estimates, by the textbook definitions.
    std::vector<double> r(10), abs_r(10);
    for (int i = 0; i < 10; ++i) abs_r[i] = std::fabs(r[i] = y[i] - a - b * x[i]);
    std::sort(abs_r.begin(), abs_r.end());
    const double s = (abs_r[4] + abs_r[5]) / 2 / 0.6745;
    EXPECT_NEAR(fit.scale, s, 1e-12 * s);
    const double c = method == RobustMethod::kHuber ? 1.345 : 4.685;
    double sw = 0, swx = 0, swy = 0, swxx = 0, swxy = 0, psi2 = 0, dpsi = 0;
    std::vector<double> d(10);
    for (int i = 0; i < 10; ++i) {
      const double u = r[i] / s;
      double w = 0;
      if (method == RobustMethod::kHuber) {
        w = std::fabs(u) <= c ? 1 : c / std::fabs(u);
        d[i] = std::fabs(u) <= c ? 1 : 0;
      } else {
        const double v = (u / c) * (u / c);
        w = std::fabs(u) < c ? (1 - v) * (1 - v) : 0;
        d[i] = std::fabs(u) < c ? (1 - v) * (1 - 5 * v) : 0;
      }
      EXPECT_NEAR(fit.weights[i], w, 1e-9) << i;
      sw += w;
      swx += w * x[i];
      swy += w * y[i];
      swxx += w * x[i] * x[i];
      swxy += w * x[i] * y[i];
      psi2 += (u * w) * (u * w);
      dpsi += d[i];
    }
    // The weighted least-squares line of those weights is the fit itself.
    const double det = sw * swxx - swx * swx;
    EXPECT_NEAR(b, (sw * swxy - swx * swy) / det, 1e-8);
    EXPECT_NEAR(a, (swxx * swy - swx * swxy) / det, 1e-8);
    // H1: kappa^2 [sum psi^2 / (n - p)] / (mean psi')^2 s^2 (X^T X)^-1, kappa = 1 + (p / n)
    // var(psi') / mean(psi')^2 with divisor n; (X^T X)^-1 of a line in closed form.
    const double m = dpsi / n;
    double var = 0;
    for (double v : d) var += (v - m) * (v - m) / n;
    const double kappa = 1 + (p / n) * var / (m * m);
    const double h = kappa * kappa * psi2 / (n - p) / (m * m) * s * s;
    double sx = 0, sxx = 0;
    for (double v : x) {
      sx += v;
      sxx += v * v;
    }
    const double dx = n * sxx - sx * sx;
    EXPECT_NEAR(*fit.fit.coefficients[0].std_error, std::sqrt(h * sxx / dx), 1e-12);
    EXPECT_NEAR(*fit.fit.coefficients[1].std_error, std::sqrt(h * n / dx), 1e-12);
    EXPECT_NEAR(*fit.fit.covariance[1], -h * sx / dx, 1e-12);
  }
  // The outlier: weighed 0 by the bisquare, down by Huber.
  EXPECT_EQ(Robust(x, y, 1, RobustMethod::kBisquare).weights[6], 0);
  EXPECT_LT(Robust(x, y, 1, RobustMethod::kHuber).weights[6], 0.2);
}

TEST(RobustFit, IsRefusedWithTheReason) {
  // Six of ten points on the line: the scale is 0.
  const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<double> y = {1, 3, 5, 7, 9, 11, 20, 14, 10, 30};
  const Outcome<RobustFitResult> fit = RobustFit(x, y, 1, 95, RobustMethod::kBisquare);
  ASSERT_FALSE(fit);
  EXPECT_NE(fit.refusal().why.find("the scale median |r| / 0.6745 is 0"), std::string::npos);
  // Four points on a line and one far off at the end: the line creeps towards the four, too
  // slowly to settle within the step cap.
  const std::vector<double> x5 = {1, 2, 3, 4, 5}, y5 = {1, 2, 3, 4, 9};
  const Outcome<RobustFitResult> slow = RobustFit(x5, y5, 1, 95, RobustMethod::kHuber);
  ASSERT_FALSE(slow);
  EXPECT_NE(slow.refusal().why.find("the Huber iteration did not converge in 500 steps"),
            std::string::npos)
      << slow.refusal().why;
  const std::vector<double> two = {1, 2};
  const Outcome<RobustFitResult> few = RobustFit(two, two, 1, 95, RobustMethod::kHuber);
  ASSERT_FALSE(few);
  EXPECT_EQ(few.refusal().what, "the robust fit");
}

}  // namespace
