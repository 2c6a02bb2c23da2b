// Coefficients that constraints determine are held: exact values, no standard error, against
// the values the constraints give by hand.
#include <gtest/gtest.h>

#include <vector>

#include "fit/determined_coefficients.h"
#include "fit/report_fit.h"

namespace {

const std::vector<double> kX = {-2, -1, -0.5, 0.5, 1.5, 2, 3};
const std::vector<double> kY = {9.1, 4.2, 3.1, 2.4, 4.6, 6.9, 14.2};

TEST(DeterminedCoefficients, TheConstraintsAloneFixWhatTheyDetermine) {
  const struct {
    std::vector<FitConstraint> constraints;
    std::vector<std::optional<double>> want;  // a0, a1, a2
  } cases[] = {
      // F(0) = 5 is a0 = 5.
      {{{std::nullopt, 0, 5}}, {5, std::nullopt, std::nullopt}},
      // F(1) = 7 and F(-1) = 3: a0 + a2 = 5 and a1 = (7 - 3) / 2 = 2.
      {{{std::nullopt, 1, 7}, {std::nullopt, -1, 3}}, {std::nullopt, 2, std::nullopt}},
      // a1 = 0.5 with F(2) = 4: a0 + 4 a2 = 3, neither alone.
      {{{1, 0, 0.5}, {std::nullopt, 2, 4}}, {std::nullopt, 0.5, std::nullopt}},
      // F(2) = 4 alone determines no coefficient.
      {{{std::nullopt, 2, 4}}, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeterminedCoefficients(c.constraints, 2), c.want);
    ReportFit batch(kX, kY, 2);
    const Outcome<ReportFitResult> fit = batch.Fit(2, 95, c.constraints);
    ASSERT_TRUE(fit) << fit.refusal().Text();
    for (int j = 0; j <= 2; ++j) {
      const CoefficientEstimate& a = fit->coefficients[j];
      EXPECT_EQ(a.fixed, c.want[j].has_value()) << j;
      if (!c.want[j]) continue;
      EXPECT_EQ(a.estimate, *c.want[j]) << j;
      EXPECT_FALSE(a.std_error || a.ci) << j;
    }
  }
}

}  // namespace
