// The fit's certified accuracy: NIST's eight polynomial StRD sets, fitted through the pure fit
// at their certified degree, keep at least 13 correct digits in every coefficient and standard
// deviation, and no fewer than the benchmark recorded for each set.
#include <gtest/gtest.h>

#include "support/strd_sets.h"

namespace {

struct StrdCase {
  const char* name;
  // The benchmark's figures (bench/README.md), printed to one decimal: the LRE is at least
  // the figure less half a unit of that decimal.
  double coefficient_digits, deviation_digits;
};

class StrdAccuracyTest : public ::testing::TestWithParam<StrdCase> {};

TEST_P(StrdAccuracyTest, EveryCoefficientAndDeviationKeepsItsDigits) {
  const StrdCase& c = GetParam();
  StrdSet set;
  ASSERT_TRUE(ReadStrd(std::string(REFERENCE_DIR) + "/strd/" + c.name + ".dat", set)) << c.name;
  const StrdAccuracy r = FitStrd(set);
  ASSERT_EQ(r.refused, "");
  EXPECT_GE(r.worst_coefficient, 13.0);
  EXPECT_GE(r.worst_deviation, 13.0);
  EXPECT_GE(r.worst_coefficient, c.coefficient_digits - 0.05);
  EXPECT_GE(r.worst_deviation, c.deviation_digits - 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Strd, StrdAccuracyTest,
    ::testing::Values(StrdCase{"Norris", 14.1, 13.9}, StrdCase{"Pontius", 13.5, 13.8},
                      StrdCase{"Filip", 14.1, 14.5}, StrdCase{"Wampler1", 15.0, 15.0},
                      StrdCase{"Wampler2", 13.2, 15.0}, StrdCase{"Wampler3", 15.0, 14.5},
                      StrdCase{"Wampler4", 15.0, 14.4}, StrdCase{"Wampler5", 15.0, 14.5}),
    [](const ::testing::TestParamInfo<StrdCase>& info) { return std::string(info.param.name); });

}  // namespace
