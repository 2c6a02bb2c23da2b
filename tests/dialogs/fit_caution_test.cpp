// The caution block after a fit whose error estimates near the end of the range.
#include "dialogs/fit_caution.h"

#include <gtest/gtest.h>

#include "dataset/fitter_formats.h"
#include "fit/screen_fit.h"
#include "support/fitter_test.h"

namespace {

TEST(ShowFitCautions, HugeErrorEstimatesShowACautionAndWaitForAKeyEach) {
  // F/Favg reaches 3E37: both error estimates pass 1.7E37, yet stay inside the range.
  ScreenHarness fit;
  DataSet d;
  FillPoints(d, {{1, 3e37}, {2, -3e37}, {3, 4}, {4, 0}});
  // The fit works on the four points just filled, at order 2. StoreFit copies its result into d
  // for ShowFitCautions.
  const Outcome<ScreenFitResult> result = LsqFit(d.XValues, d.FValues, d.PointCount, 2);
  ASSERT_TRUE(result) << result.refusal().Text();
  StoreFit(*result, d);
  // Two cautions take one key each, so both keys are used up.
  fit.Type("ab");
  fit.Play([&] { ShowFitCautions(fit.console, d); });
  EXPECT_TRUE(fit.keyboard.Empty()) << "one key for each caution";
  ASSERT_GE(d.CoefficientErrors[1], kCautionThreshold);
  ASSERT_GE(d.CoefficientErrors[2], kCautionThreshold);
  const std::string line1 =
      "order 1 for coefficient A1 = " + Sci(d.CoefficientErrors[1]) + " Use a";
  const std::string line2 =
      "order 1 for coefficient A2 = " + Sci(d.CoefficientErrors[2]) + " Use a";
  EXPECT_ROWS(fit, 1, "CAUTION!", "Very large or small real number calculated during LsqFit of",
              line1, "lower order curve fit!", "", "HIT ANY KEY TO CONTINUE", "CAUTION!",
              "Very large or small real number calculated during LsqFit of", line2,
              "lower order curve fit!", "", "HIT ANY KEY TO CONTINUE");
  // Only the "CAUTION!" row blinks, and it keeps the colour of the rows below it.
  EXPECT_EQ(fit.screen.At(1, 1).blink, true);
  EXPECT_EQ(fit.screen.At(1, 2).blink, false);
  EXPECT_EQ(fit.screen.At(1, 1).fg, fit.screen.At(1, 2).fg);
  // "order 1 for coefficient A1 = " is 29 characters, so column 30 is the sign place of a positive
  // error, a space.
  EXPECT_EQ(fit.screen.At(30, 3).ch, U' ') << "the sign column of the error estimate";
}

TEST(ShowFitCautions, OrdinaryErrorsShowNothing) {
  ScreenHarness h;
  DataSet d;
  FillPoints(d, {{1, 5}, {2, 7}, {4, 11.5}});
  const Outcome<ScreenFitResult> result = LsqFit(d.XValues, d.FValues, 3, 2);
  ASSERT_TRUE(result) << result.refusal().Text();
  StoreFit(*result, d);
  h.Play([&] { ShowFitCautions(h.console, d); });
  // A screen equal to a fresh harness's means the call drew nothing at all.
  EXPECT_EQ(h.Dump(), ScreenHarness().Dump());
}

}  // namespace
