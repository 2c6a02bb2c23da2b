// A refusal reads as one line whatever parts it has, and an outcome holds either a value or a
// refusal, never both.
#include "numbers/refusal.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Refusal, TextJoinsThePartsThatAreThere) {
  struct Case {
    Refusal refusal;
    const char* text;
  };
  // A present first part is followed by ", " before a present second part. ": " comes before the
  // reason only when something precedes it, and empty parts drop out with their separators, so
  // {"the fit", "", ""} gives just "the fit".
  const Case cases[] = {
      {{"data.csv", "line 12", "is not a number"}, "data.csv, line 12: is not a number"},
      {{"--order", "", "takes 0 to 14"}, "--order: takes 0 to 14"},
      {{"", "point 3", "is out of range"}, "point 3: is out of range"},
      {{"", "", "the mean of X is 0"}, "the mean of X is 0"},
      {{"the fit", "", ""}, "the fit"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.refusal.Text(), c.text);
}

TEST(Outcome, HoldsTheValueOrTheRefusal) {
  Outcome<int> good = 7;
  // An Outcome is true when it holds a value, and * gives that value.
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 7);

  Outcome<int> bad = Refusal{"x", "", "why"};
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.refusal().why, "why");

  Outcome<std::unique_ptr<int>> moved = std::make_unique<int>(3);
  // Dereferencing a moved Outcome yields its value as an rvalue, which lets a move-only unique_ptr
  // be taken out.
  std::unique_ptr<int> taken = *std::move(moved);
  EXPECT_EQ(*taken, 3);

  // Outcome<> carries no value; Accepted() makes one that tests true.
  Outcome<> accepted = Accepted();
  EXPECT_TRUE(accepted);
  Outcome<> refused = Refusal{"the table", "line 2", "cell is empty"};
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.refusal().Text(), "the table, line 2: cell is empty");
}
