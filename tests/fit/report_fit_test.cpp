// The report fit against references computed here by other means: long double normal equations
// in the plain power basis, leave-one-out by refitting, NIST's certified values, and a large set
// whose exact answer is known.
#include "fit/report_fit.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/column_file.h"
#include "fit/order_selection.h"

namespace {

using LD = long double;

// A least-squares fit in the power basis by the normal equations in long double, Gauss
// elimination with partial pivoting: coefficients, (X^T X)^-1 and SSE.
struct ReferenceFit {
  std::vector<LD> a;
  std::vector<std::vector<LD>> inverse;
  LD sse = 0, sst = 0;

  ReferenceFit(const std::vector<double>& x, const std::vector<double>& y, int k) {
    const int p = k + 1;
    std::vector<std::vector<LD>> m(p, std::vector<LD>(2 * p + 1, 0));
    for (size_t i = 0; i < x.size(); ++i) {
      for (int r = 0; r < p; ++r) {
        for (int c = 0; c < p; ++c) m[r][c] += std::pow((LD)x[i], r + c);
        m[r][p + r] = 0;
        m[r][2 * p] += std::pow((LD)x[i], r) * y[i];
      }
    }
    for (int r = 0; r < p; ++r) m[r][p + r] = 1;
    for (int c = 0; c < p; ++c) {
      int pivot = c;
      for (int r = c + 1; r < p; ++r)
        if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
      std::swap(m[c], m[pivot]);
      for (int r = 0; r < p; ++r) {
        if (r == c) continue;
        LD f = m[r][c] / m[c][c];
        for (int j = 0; j <= 2 * p; ++j) m[r][j] -= f * m[c][j];
      }
    }
    a.resize(p);
    inverse.assign(p, std::vector<LD>(p));
    for (int r = 0; r < p; ++r) {
      a[r] = m[r][2 * p] / m[r][r];
      for (int c = 0; c < p; ++c) inverse[r][c] = m[r][p + c] / m[r][r];
    }
    LD mean = 0;
    for (double v : y) mean += v;
    mean /= y.size();
    for (size_t i = 0; i < x.size(); ++i) {
      LD e = y[i] - Value(x[i]);
      sse += e * e;
      sst += (y[i] - mean) * (y[i] - mean);
    }
  }

  LD Value(LD x) const {
    LD v = 0;
    for (int j = static_cast<int>(a.size()) - 1; j >= 0; --j) v = v * x + a[j];
    return v;
  }
  // phi^T (X^T X)^-1 phi at x.
  LD Leverage(LD x) const {
    LD q = 0;
    for (size_t r = 0; r < a.size(); ++r)
      for (size_t c = 0; c < a.size(); ++c) q += std::pow(x, r) * inverse[r][c] * std::pow(x, c);
    return q;
  }
};

// Correct decimal digits of `got` against `want` (15 when equal; absolute where want is 0).
double Lre(double got, double want) {
  if (got == want) return 15;
  double err = want == 0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
  return std::min(15.0, -std::log10(err));
}

ReportFitResult FitOf(const std::vector<double>& x, const std::vector<double>& y, int order,
                      double level = 95) {
  ReportFit batch(x, y, order);
  Outcome<ReportFitResult> fit = batch.Fit(order, level);
  EXPECT_TRUE(fit) << fit.refusal().Text();
  return fit ? *fit : ReportFitResult{};
}

const std::vector<double> kX = {0.5, 1.25, 2, 3.5, 4, 5.75, 7, 8.5, 9, 10};
const std::vector<double> kY = {3.1, 4.05, 5.9, 10.2, 12.8, 21.1, 29.5, 40.2, 45.3, 54.8};

TEST(ReportFit, MatchesLongDoubleNormalEquations) {
  for (int order : {1, 2, 3}) {
    ReportFitResult fit = FitOf(kX, kY, order, 90);
    ReferenceFit ref(kX, kY, order);
    const long dof = static_cast<long>(kX.size()) - order - 1;
    const LD s2 = ref.sse / dof;
    // t(0.95, dof) for dof = 8, 7, 6 from the tables.
    const double t = order == 1 ? 1.8595480375228428 : order == 2 ? 1.894578605324 : 1.943180281;
    ASSERT_EQ(fit.dof, dof);
    for (int j = 0; j <= order; ++j) {
      const CoefficientEstimate& c = fit.coefficients[j];
      EXPECT_EQ(c.power, j);
      EXPECT_GE(Lre(c.estimate, (double)ref.a[j]), 12.5) << order << " a" << j;
      const double se = (double)std::sqrt(s2 * ref.inverse[j][j]);
      ASSERT_TRUE(c.std_error);
      EXPECT_GE(Lre(*c.std_error, se), 12) << order << " se" << j;
      ASSERT_TRUE(c.ci);
      EXPECT_NEAR(c.ci->low, c.estimate - t * se, 1e-9 * (std::fabs(c.estimate) + se));
      EXPECT_NEAR(c.ci->high, c.estimate + t * se, 1e-9 * (std::fabs(c.estimate) + se));
    }
    EXPECT_GE(Lre(*fit.r_squared, (double)(1 - ref.sse / ref.sst)), 12);
    EXPECT_GE(Lre(*fit.adjusted_r_squared, (double)(1 - s2 / (ref.sst / (kX.size() - 1)))), 12);
    EXPECT_GE(Lre(*fit.residual_sd, (double)std::sqrt(s2)), 12);
    EXPECT_GT(fit.condition_number, 1);
    EXPECT_NEAR(fit.digits_at_risk, std::log10(fit.condition_number), 1e-12);
  }
}

TEST(ReportFit, IntervalsAtXFollowTheTextbookFormulas) {
  const int order = 2;
  ReportFitResult fit = FitOf(kX, kY, order);
  ReferenceFit ref(kX, kY, order);
  const double s = std::sqrt((double)(ref.sse / 7));
  const double t = 2.3646242515927849;  // t(0.975, 7)
  for (double x : {0.0, 4.4, 12.0}) {
    ValueAt v = EvaluateAt(fit.model, x);
    EXPECT_NEAR(v.y, (double)ref.Value(x), 1e-12 * std::fabs((double)ref.Value(x)));
    const double q = (double)ref.Leverage(x);
    ASSERT_TRUE(v.confidence && v.prediction);
    EXPECT_NEAR(v.confidence->high - v.y, t * s * std::sqrt(q), 1e-9);
    EXPECT_NEAR(v.y - v.confidence->low, t * s * std::sqrt(q), 1e-9);
    EXPECT_NEAR(v.prediction->high - v.y, t * s * std::sqrt(1 + q), 1e-9);
  }
}

TEST(ReportFit, DataCentredOnZeroIsFitted) {
  // Mean X and mean F(X) are both 0: F = x^3 - 2x, exactly.
  std::vector<double> x, y;
  for (int i = -5; i <= 5; ++i) {
    x.push_back(i);
    y.push_back(i * i * i - 2.0 * i);
  }
  ReportFitResult fit = FitOf(x, y, 3);
  const double want[] = {0, -2, 0, 1};
  for (int j = 0; j <= 3; ++j) EXPECT_NEAR(fit.coefficients[j].estimate, want[j], 1e-13) << j;
  EXPECT_NEAR(*fit.r_squared, 1, 1e-15);
  // Residuals within the rounding of the double-double fit are 0: an exact fit has s = 0.
  EXPECT_EQ(*fit.residual_sd, 0);
  EXPECT_EQ(*FitOf({-2, -1, 0, 1, 2, 3, 4}, {-4, 1, 0, -1, 4, 21, 56}, 3).residual_sd, 0);
}

TEST(ReportFit, RSquaredKeepsItsDigitsUnderALargeOffset) {
  // F = 1e11 + x / 1000 + noise of 0.01: R^2 of a line, against exact rational sums of the very
  // doubles fitted (r^2 = Sxy^2 / (Sxx Syy)).
  using boost::multiprecision::cpp_rational;
  std::vector<double> x, y;
  unsigned state = 12345;
  for (int i = 0; i < 200; ++i) {
    state = state * 1103515245u + 12345u;
    x.push_back(i / 10.0);
    y.push_back(1e11 + x.back() / 1000 + ((state >> 8) % 2001 - 1000.0) * 1e-5);
  }
  cpp_rational mx = 0, my = 0;
  for (int i = 0; i < 200; ++i) {
    mx += cpp_rational(x[i]);
    my += cpp_rational(y[i]);
  }
  mx /= 200;
  my /= 200;
  cpp_rational sxy = 0, sxx = 0, syy = 0;
  for (int i = 0; i < 200; ++i) {
    const cpp_rational dx = cpp_rational(x[i]) - mx, dy = cpp_rational(y[i]) - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  const double want = static_cast<double>(cpp_rational(sxy * sxy / (sxx * syy)));
  EXPECT_GE(Lre(*FitOf(x, y, 1).r_squared, want), 14.5);
}

TEST(ReportFit, TheTQuantileKeepsItsDigitsAtLevelsNear100) {
  // Closed forms: one degree of freedom t = cot(pi a), two t = (1 - 2a) / sqrt(2a(1 - a)), with
  // a = (100 - level) / 200 the upper tail.
  for (double level : {95.0, 99.9, 99.999999999}) {
    const double a = (100 - level) / 200;
    EXPECT_GE(Lre(StudentQuantileAtLevel(level, 1), 1 / std::tan(M_PI * a)), 14.5) << level;
    EXPECT_GE(Lre(StudentQuantileAtLevel(level, 2), (1 - 2 * a) / std::sqrt(2 * a * (1 - a))), 14.5)
        << level;
  }
  // Through the fit: three points, one degree of freedom.
  const ReportFitResult fit = FitOf({0, 1, 2}, {0, 1, 3}, 1, 99.999999999);
  EXPECT_GE(Lre(fit.model.t_quantile, 1 / std::tan(M_PI * ((100 - 99.999999999) / 200))), 14.5);
}

TEST(ReportFit, NoDegreeOfFreedomLeftLeavesTheStatisticsUndefined) {
  ReportFitResult fit = FitOf({1, 2, 4}, {1, 5, 2}, 2);
  EXPECT_EQ(fit.dof, 0);
  EXPECT_FALSE(fit.residual_sd);
  EXPECT_FALSE(fit.adjusted_r_squared);
  for (const CoefficientEstimate& c : fit.coefficients) {
    EXPECT_FALSE(c.std_error);
    EXPECT_FALSE(c.ci);
  }
  ValueAt v = EvaluateAt(fit.model, 3);
  EXPECT_FALSE(v.confidence);
  EXPECT_FALSE(v.prediction);
  EXPECT_NEAR(v.y, 16.0 / 3.0, 1e-14);  // the parabola through the three points
}

TEST(ReportFit, EqualXValuesCarryNoOrderAndAreRefused) {
  std::vector<double> x = {2, 2, 2, 2}, y = {1, 2, 3, 4};
  ReportFit batch(x, y, 1);
  EXPECT_FALSE(batch.Factored());
  const Outcome<ReportFitResult> fit = batch.Fit(1, 95);
  ASSERT_FALSE(fit);
  EXPECT_EQ(fit.refusal(),
            (Refusal{"the fit", "",
                     "the X values cannot carry a polynomial of order 1 (fewer than 2 different "
                     "X values)"}));
  EXPECT_TRUE(SelectOrder(batch).rows.empty());
}

TEST(ReportFit, HugeAndTinyValuesStayInRange) {
  // F = 1e-150 (3 + x / 5e149): slope 2e-300.
  std::vector<double> x = {-1e150, -5e149, 0, 5e149, 1e150};
  std::vector<double> y = {1e-150, 2e-150, 3e-150, 4e-150, 5e-150};
  ReportFitResult fit = FitOf(x, y, 1);
  EXPECT_NEAR(fit.coefficients[0].estimate / 3e-150, 1, 1e-14);
  EXPECT_NEAR(fit.coefficients[1].estimate / 2e-300, 1, 1e-14);
  // X near the end of the double's range: neither the middle nor the width overflows.
  fit = FitOf({-1e307, -5e306, 0, 5e306, 1e307}, {1, 2, 3, 4, 5}, 1);
  EXPECT_NEAR(fit.coefficients[0].estimate, 3, 1e-14);
  EXPECT_NEAR(fit.coefficients[1].estimate / 2e-307, 1, 1e-14);
}

TEST(ReportFit, StandardErrorsOfHugeXKeepEveryDigitOrAreRefused) {
  // X = 2^s x' scales a_j and se(a_j) by exactly 2^(-s j): the reference is the long double fit
  // of x' = -4.5 .. 4.5, scaled by ldexp. At 2^480, se(a2) is near 1e-289, squared far below
  // the double's range.
  std::vector<double> xs, x, y;
  for (int i = 0; i < 10; ++i) {
    xs.push_back(i - 4.5);
    y.push_back(1 + i + 0.1 * i * i + (i % 3 - 1) * 0.05);
  }
  ReferenceFit ref(xs, y, 2);
  const LD s2 = ref.sse / 7;
  for (int shift : {332, 480}) {
    x.clear();
    for (double v : xs) x.push_back(std::ldexp(v, shift));
    ReportFitResult fit = FitOf(x, y, 2);
    for (int j = 0; j <= 2; ++j) {
      const double se = std::ldexp((double)std::sqrt(s2 * ref.inverse[j][j]), -shift * j);
      ASSERT_TRUE(fit.coefficients[j].std_error) << shift << " se" << j;
      EXPECT_GE(Lre(*fit.coefficients[j].std_error, se), 13) << shift << " se" << j;
      EXPECT_GE(Lre(fit.coefficients[j].estimate, std::ldexp((double)ref.a[j], -shift * j)), 13);
    }
  }
  // At 2^540 the standard error of a2 (2^-1080 times a number near 0.01) is below every double.
  x.clear();
  for (double v : xs) x.push_back(std::ldexp(v, 540));
  std::vector<double> flat(y.size());
  for (size_t i = 0; i < y.size(); ++i) flat[i] = 1 + 0.5 * (i % 2);
  const Outcome<ReportFitResult> refused = ReportFit(x, flat, 2).Fit(2, 95);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.refusal().why.find("below the double's range"), std::string::npos)
      << refused.refusal().why;
}

// The least-squares coefficients of order k in exact rational arithmetic (normal equations of
// the very doubles given, Gauss-Jordan elimination).
std::vector<double> ExactCoefficients(const std::vector<double>& x, const std::vector<double>& y,
                                      int k) {
  using boost::multiprecision::cpp_rational;
  const int p = k + 1;
  std::vector<std::vector<cpp_rational>> m(p, std::vector<cpp_rational>(p + 1, 0));
  for (size_t i = 0; i < x.size(); ++i) {
    std::vector<cpp_rational> pw(2 * p, 1);
    for (int e = 1; e < 2 * p; ++e) pw[e] = pw[e - 1] * cpp_rational(x[i]);
    for (int r = 0; r < p; ++r) {
      for (int c = 0; c < p; ++c) m[r][c] += pw[r + c];
      m[r][p] += pw[r] * cpp_rational(y[i]);
    }
  }
  for (int c = 0; c < p; ++c) {
    int pivot = c;
    while (m[pivot][c] == 0) ++pivot;
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < p; ++r) {
      if (r == c || m[r][c] == 0) continue;
      const cpp_rational f = m[r][c] / m[c][c];
      for (int j = c; j <= p; ++j) m[r][j] -= f * m[c][j];
    }
  }
  std::vector<double> a;
  for (int r = 0; r < p; ++r) a.push_back(static_cast<double>(cpp_rational(m[r][p] / m[r][r])));
  return a;
}

TEST(ReportFit, DigitsAtRiskComeOffTheWorkingPrecision) {
  // A condition number of 2.7e18 puts 18.4 of double-double's 32 digits at risk: the
  // coefficients keep at least 13 of a double's, against exact rational normal equations.
  const std::vector<double> x = {0, 1e-5, 2e-5, 3e-5, 1, 1.5}, y = {1, 2, 3, 5, 4, 4};
  const ReportFitResult fit = FitOf(x, y, 4);
  EXPECT_GT(fit.digits_at_risk, 18);
  const std::vector<double> exact = ExactCoefficients(x, y, 4);
  for (int j = 0; j <= 4; ++j)
    EXPECT_GE(Lre(fit.coefficients[j].estimate, exact[j]), 13) << "a" << j;
}

TEST(ReportFit, AnOrderRefusedForThePrecisionSaysSo) {
  // 31 points within 3e-4 and one at 1: 32 different X values, but the normal matrix of order 7
  // is singular in double-double.
  std::vector<double> x, y;
  for (int i = 0; i < 31; ++i) {
    x.push_back(i * 1e-5);
    y.push_back(1 + x.back() + (i % 3) * 0.01);
  }
  x.push_back(1);
  y.push_back(2);
  ReportFit batch(x, y, 7);
  ASSERT_LT(batch.MaxOrder(), 7);
  const Outcome<ReportFitResult> fit = batch.Fit(7, 95);
  ASSERT_FALSE(fit);
  EXPECT_NE(fit.refusal().why.find("singular in double-double"), std::string::npos)
      << fit.refusal().why;
  const OrderSelection sel = SelectOrder(batch);
  EXPECT_EQ(sel.stop, "Order " + std::to_string(batch.MaxOrder() + 1) +
                          " not tried: its normal matrix is singular in double-double; X values "
                          "too close together.");
  // The other stops: the degrees of freedom, the different X values, the most order of all.
  EXPECT_EQ(SelectOrder(ReportFit(kX, kY, 7)).stop,
            "Order 8 not tried: it would leave fewer than 2 degrees of freedom.");
  const std::vector<double> four = {1, 2, 3, 4, 1, 2, 3, 4}, f = {1, 3, 2, 5, 1, 2, 2, 6};
  EXPECT_EQ(SelectOrder(ReportFit(four, f, 3)).stop,
            "Order 4 not tried: the 4 different X values carry no more.");
  std::vector<double> many, g;
  for (int i = 0; i < 40; ++i) {
    many.push_back(i);
    g.push_back(std::sin(i));
  }
  EXPECT_EQ(SelectOrder(ReportFit(many, g, 14)).stop,
            "Order 15 not tried: 14 is the most order curvada-fit fits.");
}

TEST(ConstrainedFit, CertifiesNistsNoInterceptSetsToThirteenDigits) {
  // NIST StRD NoInt1 and NoInt2, fitted through the origin (a0 held at 0): the certified slope,
  // its standard deviation, the residual standard deviation and the uncentred R^2.
  struct Set {
    std::vector<double> x, y;
    double b1, sd, residual_sd, r_squared;
  };
  Set no_int1{{}, {}, 2.07438016528926, 0.165289256198347e-01, 3.56753034006338, 0.999365492298663};
  for (int v = 60; v <= 70; ++v) {
    no_int1.x.push_back(v);
    no_int1.y.push_back(v + 70);
  }
  const Set no_int2{{4, 5, 6},         {3, 4, 4},        0.727272727272727, 0.420827318078432e-01,
                    0.369274472937998, 0.993348115299335};
  for (const Set& set : {no_int1, no_int2}) {
    ReportFit batch(set.x, set.y, 1);
    const Outcome<ReportFitResult> fit = batch.Fit(1, 95, {{0, 0, 0}});
    ASSERT_TRUE(fit) << fit.refusal().Text();
    EXPECT_EQ(fit->coefficients[0].estimate, 0);
    EXPECT_TRUE(fit->coefficients[0].fixed);
    EXPECT_FALSE(fit->coefficients[0].std_error);
    EXPECT_EQ(fit->dof, static_cast<long>(set.x.size()) - 1);
    EXPECT_GE(Lre(fit->coefficients[1].estimate, set.b1), 13);
    EXPECT_GE(Lre(*fit->coefficients[1].std_error, set.sd), 13);
    EXPECT_GE(Lre(*fit->residual_sd, set.residual_sd), 13);
    EXPECT_GE(Lre(*fit->r_squared, set.r_squared), 13);
    ASSERT_TRUE(fit->r_squared_about);
    EXPECT_EQ(*fit->r_squared_about, 0);
  }
}

TEST(ConstrainedFit, ALineThroughAPointFollowsTheTextbook) {
  // Through (x0, y0): slope = sum (x - x0)(y - y0) / sum (x - x0)^2, a0 = y0 - slope x0,
  // s^2 = SSE / (n - 1), se(slope) = s / sqrt(sum (x - x0)^2); R^2 about y0.
  const double x0 = 2, y0 = 5.5;
  LD sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < kX.size(); ++i) {
    sxy += (LD)(kX[i] - x0) * (kY[i] - y0);
    sxx += (LD)(kX[i] - x0) * (kX[i] - x0);
    syy += (LD)(kY[i] - y0) * (kY[i] - y0);
  }
  const LD slope = sxy / sxx, sse = syy - slope * sxy;
  const LD s = std::sqrt(sse / (kX.size() - 1));
  ReportFit batch(kX, kY, 1);
  const Outcome<ReportFitResult> fit = batch.Fit(1, 95, {{std::nullopt, x0, y0}});
  ASSERT_TRUE(fit) << fit.refusal().Text();
  EXPECT_GE(Lre(fit->coefficients[1].estimate, (double)slope), 14);
  EXPECT_GE(Lre(fit->coefficients[0].estimate, (double)(y0 - slope * x0)), 14);
  EXPECT_GE(Lre(*fit->coefficients[1].std_error, (double)(s / std::sqrt(sxx))), 13);
  EXPECT_GE(Lre(*fit->residual_sd, (double)s), 13);
  EXPECT_GE(Lre(*fit->r_squared, (double)(1 - sse / syy)), 13);
  EXPECT_NEAR(FittedValue(fit->model, x0), y0, 1e-14);
  // The same point twice depends on itself; with another value it contradicts.
  ReportFit quadratic(kX, kY, 2);
  for (double again : {y0, 1.0}) {
    const Outcome<ReportFitResult> both =
        quadratic.Fit(2, 95, {{std::nullopt, x0, y0}, {std::nullopt, x0, again}});
    ASSERT_FALSE(both);
    EXPECT_EQ(both.refusal().why, "the constraints depend on each other or contradict");
  }
  // Two constraints on a line leave nothing free.
  EXPECT_FALSE(batch.Fit(1, 95, {{0, 0, 1}, {1, 0, 2}}));
}

struct StrdSet {
  std::string name;
  std::vector<double> b, sd;
};

// The certified coefficients and standard deviations of a NIST file.
StrdSet Certified(const std::string& name) {
  std::ifstream in(std::string(REFERENCE_DIR) + "/strd/" + name + ".dat");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  StrdSet set{name, {}, {}};
  std::regex line(R"(\n\s+B(\d+)\s+(\S+)\s+(\S+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator();
       ++it) {
    set.b.push_back(std::stod((*it)[2]));
    set.sd.push_back(std::stod((*it)[3]));
  }
  return set;
}

TEST(ReportFit, CertifiesTheStrdPolynomialSetsToThirteenDigits) {
  for (const char* name :
       {"Norris", "Pontius", "Filip", "Wampler1", "Wampler2", "Wampler3", "Wampler4", "Wampler5"}) {
    StrdSet set = Certified(name);
    ASSERT_GE(set.b.size(), 2u) << name;
    std::ifstream in(std::string(REFERENCE_DIR) + "/strd/csv/" + name + ".csv");
    std::stringstream ss;
    ss << in.rdbuf();
    const Outcome<ColumnData> read = ReadColumnFile(ss.str(), {}, kDoubleRange);
    ASSERT_TRUE(read) << name << ": " << read.refusal().Text();
    const int order = static_cast<int>(set.b.size()) - 1;
    ReportFitResult fit = FitOf(read->x, read->y, order);
    for (int j = 0; j <= order; ++j) {
      EXPECT_GE(Lre(fit.coefficients[j].estimate, set.b[j]), 13) << name << " B" << j;
      EXPECT_GE(Lre(*fit.coefficients[j].std_error, set.sd[j]), 13) << name << " SD" << j;
    }
  }
}

TEST(ReportFit, RecoversALargeExactSetToTwelveDigits) {
  // F(X) = 7 - 3x + 2x^2 + x^3 - 5x^4 + x^5 on integer X, every value exact in a double.
  const double a[] = {7, -3, 2, 1, -5, 1};
  std::vector<double> x, y;
  for (int rep = 0; rep < 100; ++rep)
    for (int i = -1000; i <= 1000; ++i) {
      long long v = 0, p = 1;
      for (double c : a) {
        v += static_cast<long long>(c) * p;
        p *= i;
      }
      x.push_back(i);
      y.push_back(static_cast<double>(v));
    }
  ReportFitResult fit = FitOf(x, y, 5);
  for (int j = 0; j <= 5; ++j) EXPECT_GE(Lre(fit.coefficients[j].estimate, a[j]), 12) << "a" << j;
}

TEST(OrderSelection, PressAndCriteriaMatchRefitsLeavingOnePointOut) {
  const int most = MostSelectableOrder(kX.size(), DistinctValues(kX, kReportMaxOrder + 2));
  ASSERT_EQ(most, 7);  // 10 points: at least 2 degrees of freedom left
  ReportFit batch(kX, kY, most);
  OrderSelection sel = SelectOrder(batch);
  ASSERT_EQ(sel.rows.size(), 7u);
  const double n = kX.size();
  for (const SelectionRow& row : sel.rows) {
    if (row.order > 4) continue;  // long double normal equations lose digits beyond
    ReferenceFit ref(kX, kY, row.order);
    LD press = 0;
    for (size_t out = 0; out < kX.size(); ++out) {
      std::vector<double> x = kX, y = kY;
      x.erase(x.begin() + out);
      y.erase(y.begin() + out);
      ReferenceFit loo(x, y, row.order);
      LD e = kY[out] - loo.Value(kX[out]);
      press += e * e;
    }
    // Hurvich and Tsai: K counts the residual variance with the p coefficients.
    const double p = row.order + 1, k = p + 1;
    const double sse = (double)ref.sse;
    ASSERT_TRUE(row.press_rms && row.bic);
    EXPECT_NEAR(*row.press_rms, std::sqrt((double)press / n), 1e-10) << row.order;
    if (n - k - 1 > 0) {
      ASSERT_TRUE(row.aicc);
      EXPECT_NEAR(*row.aicc, n * std::log(sse / n) + 2 * k + 2 * k * (k + 1) / (n - k - 1), 1e-9);
    } else {
      EXPECT_FALSE(row.aicc) << row.order;
    }
    EXPECT_NEAR(*row.bic, n * std::log(sse / n) + k * std::log(n), 1e-9);
    EXPECT_NEAR(*row.residual_sd, std::sqrt(sse / (n - p)), 1e-12);
  }
  // The lowest AICc wins.
  int best = 1;
  for (const SelectionRow& row : sel.rows)
    if (row.aicc && *row.aicc < *sel.rows[best - 1].aicc) best = row.order;
  EXPECT_EQ(sel.recommended, best);
}

TEST(OrderSelection, AnExactFitRecommendsTheLowestExactOrder) {
  std::vector<double> x, y;
  for (int i = 0; i < 12; ++i) {
    x.push_back(i * 0.1);
    y.push_back(1 + 0.1 * i - 0.02 * i * i * i);  // a cubic, rounded to doubles
  }
  ReportFit batch(x, y, MostSelectableOrder(x.size(), DistinctValues(x, kReportMaxOrder + 2)));
  OrderSelection sel = SelectOrder(batch);
  EXPECT_EQ(sel.recommended, 3);
  EXPECT_FALSE(sel.rows[1].exact);
  EXPECT_TRUE(sel.rows[2].exact);
  EXPECT_TRUE(sel.rows[3].exact);
}

TEST(OrderSelection, ACubicTermAboveTheRoundingIsNoExactFit) {
  // 1 + x + x^2 + 1e-11 x^3 on [0, 1]: order 2 misses the cubic term by about 1e-13, a thousand
  // times the rounding of F(X); order 3 fits to the rounding.
  std::vector<double> x, y;
  for (int i = 0; i <= 20; ++i) {
    const double v = i / 20.0;
    x.push_back(v);
    y.push_back(1 + v + v * v + 1e-11 * v * v * v);
  }
  ReportFit batch(x, y, MostSelectableOrder(x.size(), DistinctValues(x, kReportMaxOrder + 2)));
  OrderSelection sel = SelectOrder(batch);
  EXPECT_FALSE(sel.rows[1].exact);
  EXPECT_TRUE(sel.rows[2].exact);
  EXPECT_EQ(sel.recommended, 3);
}

TEST(OrderSelection, ResidualsOfANearExactFitAreTheReportsOwn) {
  // An exact cubic on integers: every leave-one-out refit is exact too, so PRESS is 0, and the
  // selection's residual sd is the report's (both far below F(X)'s rounding).
  std::vector<double> x, y;
  for (int i = -6; i <= 7; ++i) {
    x.push_back(i);
    y.push_back(5 - 2.0 * i + 3.0 * i * i * i);
  }
  ReportFit batch(x, y, 6);
  OrderSelection sel = SelectOrder(batch);
  const ReportFitResult fit = FitOf(x, y, 3);
  ASSERT_TRUE(sel.rows[2].residual_sd && fit.residual_sd && sel.rows[2].press_rms);
  EXPECT_EQ(*sel.rows[2].residual_sd, *fit.residual_sd);
  EXPECT_LE(*sel.rows[2].press_rms, 1e-25);
  EXPECT_LE(*sel.rows[4].press_rms, 1e-25);
}

TEST(OrderSelection, ALeverageOfOneMakesPressUndefined) {
  // At order 2 the one point at X = 2 is fitted exactly whatever its F(X).
  std::vector<double> x = {0, 0, 0, 1, 1, 1, 2}, y = {1, 1.2, 0.9, 2, 2.1, 1.8, 7};
  ASSERT_EQ(MostSelectableOrder(x.size(), DistinctValues(x, kReportMaxOrder + 2)), 2);
  ReportFit batch(x, y, 2);
  OrderSelection sel = SelectOrder(batch);
  EXPECT_TRUE(sel.rows[0].press_rms);
  EXPECT_FALSE(sel.rows[1].press_rms);
}

TEST(OrderSelection, TiesGoToTheLowerOrderAndExactFitsComeFirst) {
  auto rows = [](std::vector<Figure> aicc, std::vector<bool> exact) {
    std::vector<SelectionRow> out;
    for (size_t i = 0; i < aicc.size(); ++i) {
      SelectionRow r;
      r.order = static_cast<int>(i) + 1;
      r.aicc = aicc[i];
      r.exact = exact[i];
      out.push_back(r);
    }
    return out;
  };
  EXPECT_EQ(RecommendedOrder(rows({5, 3, 3, 4}, {false, false, false, false})), 2);
  EXPECT_EQ(RecommendedOrder(rows({5, 3, -90, -95}, {false, false, true, true})), 3);
  EXPECT_EQ(RecommendedOrder(rows({std::nullopt, 2, std::nullopt}, {false, false, false})), 2);
  EXPECT_EQ(RecommendedOrder(rows({std::nullopt, std::nullopt}, {false, false})), 1);
}

TEST(OrderSelection, TooFewPointsOrDistinctXAllowNoSelection) {
  EXPECT_LT(MostSelectableOrder(3, 3), 1);
  EXPECT_LT(MostSelectableOrder(100, 1), 1);
  EXPECT_EQ(MostSelectableOrder(1000, 1000), 14);
  EXPECT_EQ(MostSelectableOrder(1000, 4), 3);
}

}  // namespace
