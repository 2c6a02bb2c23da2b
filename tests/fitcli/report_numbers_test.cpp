// The reports' number forms: %g at N significant digits, one form a column, tables aligned under
// their headers; expected texts written out by hand from the printf rules.
#include "fitcli/report_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(NumberColumn, IsAllFixedOrAllScientificAtTheDigitsAsked) {
  const struct {
    std::vector<Figure> values;
    int digits;
    std::vector<std::string> want;
  } cases[] = {
      {{1234.5, 0.25, -3}, 10, {"1234.5", "0.25", "-3"}},
      {{2.0 / 3.0}, 10, {"0.6666666667"}},
      {{2.0 / 3.0}, 3, {"0.667"}},
      // 1e-5 is scientific under %g, so its column is.
      {{1e-5, 2, 0}, 10, {"1e-05", "2e+00", "0e+00"}},
      {{1.5e-5, 123.456}, 4, {"1.5e-05", "1.235e+02"}},
      // 1e10 has more digits than 10 before the point.
      {{12345678901.0, 1}, 10, {"1.23456789e+10", "1e+00"}},
      {{0.1}, 17, {"0.10000000000000001"}},
      {{std::nullopt, 5, NAN}, 10, {"n/a", "5", "n/a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberColumn(c.values, c.digits), c.want);
}

TEST(ProgramText, IsTheShortestRoundTripUnlessDigitsAreGiven) {
  EXPECT_EQ(ProgramText(0.1, std::nullopt), "0.1");
  EXPECT_EQ(ProgramText(2.0 / 3.0, std::nullopt), "0.6666666666666666");
  EXPECT_EQ(ProgramText(2.0 / 3.0, 4), "0.6667");
  EXPECT_EQ(ProgramText(std::nullopt, 4), "n/a");
  EXPECT_EQ(RoundedTo(2.0 / 3.0, 3), 0.667);
  EXPECT_EQ(RoundedTo(2.0 / 3.0, std::nullopt), 2.0 / 3.0);
}

TEST(TableText, AlignsEveryColumnRightUnderItsHeader) {
  const std::string table =
      TableText({{"n", {"1", "10"}}, {"value", {"0.5", "n/a"}}}, {"  <- this", ""});
  EXPECT_EQ(table,
            " n  value\n"
            " 1    0.5  <- this\n"
            "10    n/a\n");
}

}  // namespace
