// The typed-X interpolation dialog.
#include "dialogs/manual_interpolation.h"

#include <gtest/gtest.h>

#include "dataset/fitter_formats.h"
#include "support/fit_of.h"
#include "support/screen_test.h"

namespace {

// After the answer is typed, each result row starts "F(X) = " and ends with the more question.
constexpr char kPrompt[] = "Interpolate new F(X) at X = ";

TEST(ManualInterpolation, OneResultALineUntilNOrEsc) {
  // The fit reads as 0.2345678901 + X. So 2.5 gives 2.7345678901, and -1 gives -0.7654321099.
  const DataSet d = FitOf(1, 1, {0.2345678901, 1});
  for (const char* end : {"n", "N", "{Esc}"}) {
    ScreenHarness h;
    // Enter and the stray q at the more question both go on to the next X. In "-1 more", only the
    // leading number is read.
    h.Type(std::string("2.5{Enter}{Enter}1{Enter}q-1 more{Enter}") + end);
    const auto ended = h.Play([&] { ManualInterpolation(h.console, d); });
    EXPECT_FALSE(ended.has_value()) << end;
#ifdef CURVADA87
    EXPECT_ROWS(h, 1, std::string(kPrompt) + "2.5", "F(X) =  2.73456789010000E+0000  more [Y/N]?",
                "", std::string(kPrompt) + "1", "F(X) =  1.23456789010000E+0000  more [Y/N]?", "",
                std::string(kPrompt) + "-1 more", "F(X) = -7.65432109900000E-0001  more [Y/N]?")
        << end;
#else
    EXPECT_ROWS(h, 1, std::string(kPrompt) + "2.5", "F(X) =  2.7345678901E+00  more [Y/N]?", "",
                std::string(kPrompt) + "1", "F(X) =  1.2345678901E+00  more [Y/N]?", "",
                std::string(kPrompt) + "-1 more", "F(X) = -7.6543210990E-01  more [Y/N]?")
        << end;
#endif
    EXPECT_EQ(h.screen.CursorRow(), 10) << "two line ends after the last answer";
  }
}

TEST(ManualInterpolation, AnythingButANumberIsAskedAgainOnTheSameRow) {
  const DataSet d = FitOf(1, 1, {0, 1});
  ScreenHarness h;
  // "2,5", an empty line and "1e999" are refused, ringing four bells in all. Each is asked again
  // on row 1, which finally shows 3.
  h.Type("2,5{Enter}{Enter}1e999{Enter}3{Enter}n");
  h.Play([&] { ManualInterpolation(h.console, d); });
  EXPECT_EQ(h.Bells(), 4);
  EXPECT_EQ(h.Row(1), std::string(kPrompt) + "3");
  EXPECT_EQ(h.Row(2).substr(0, 7), "F(X) = ");
}

TEST(ManualInterpolation, AValueBeyondTheRangeShowsStars) {
#ifdef CURVADA87
  // The fit is X², so squaring x goes past the build's range. The value field then fills with
  // kFieldWidth stars.
  const Real x = 1e200;  // x^2 passes the double's range
#else
  const Real x = 1e30;  // x^2 passes 1.7E38
#endif
  const DataSet d = FitOf(1, 1, {0, 0, 1});
  ScreenHarness h;
  h.Type(Sci(x) + "{Enter}n");
  h.Play([&] { ManualInterpolation(h.console, d); });
  EXPECT_EQ(h.Row(2), "F(X) = " + std::string(kFieldWidth, '*') + "  more [Y/N]?");
}

TEST(ManualInterpolation, AnArrowKeyAsksForTheNextXWithoutAStrayLetter) {
  const DataSet d = FitOf(1, 1, {0, 1});
  ScreenHarness h;
  // The next prompt must show only the 2 typed after Down.
  h.Type("1{Enter}{Down}2{Enter}n");  // Down is 0, 80: "P" if the scan code were left
  h.Play([&] { ManualInterpolation(h.console, d); });
  EXPECT_EQ(h.Row(4), std::string(kPrompt) + "2");
}

}  // namespace
