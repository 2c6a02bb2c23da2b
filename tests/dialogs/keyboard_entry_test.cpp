// KbdInput: automatic and manual entry as scripted screens.
#include "dialogs/keyboard_entry.h"

#include <gtest/gtest.h>

#include "support/screen_test.h"

namespace {

// The letter chosen is echoed after this question. A lowercase a shows as "A".
constexpr char kMode[] = "[A]utomatic=C/R, [M]anual point sequence, or [Q]uit! ";

// This combines a screen harness with a dataset. PointCount starts at 99 to show that entry sets
// the count itself instead of adding to it.
struct Entry : ScreenHarness {
  DataSet data;
  Entry() {
    data.ClearPoints();
    data.PointCount = 99;  // whatever a previous command left
  }
  // Types the keys, then runs entry. An end value means the script ran out of keys before entry
  // finished, and the test fails.
  void Run(std::string_view keys) {
    Type(keys);
    const auto ended = Play([&] { EnterPoints(console, data); });
    EXPECT_FALSE(ended.has_value()) << "the script ran out\n" << Dump();
  }
};

TEST(EnterPoints, EnterStartsAutomaticEntryAndNEndsIt) {
  Entry e;
  // Enter at the mode question chooses automatic entry. "x2" rings two bells and X[2] is asked
  // again on the same row, so that row shows only -2. Enter at the more question goes on like y,
  // and n ends entry.
  e.Run("{Enter}1.5{Enter}10{Enter}yx2{Enter}-2{Enter}2e1{Enter}{Enter}3{Enter}30{Enter}n");
  EXPECT_ROWS(e, 1, std::string(kMode) + "A", "Enter  X[1] = 1.5", "Enter Fx[1] = 10",
              "Enter  X[2] = -2", "Enter Fx[2] = 2e1", "Enter  X[3] = 3", "Enter Fx[3] = 30", "",
              "Total points entered = 3");
  EXPECT_EQ(e.Bells(), 2) << "x2 is no number";
  EXPECT_EQ(e.data.PointCount, 3);
  EXPECT_TRUE(e.data.HasData);
  EXPECT_EQ(e.data.XValues[2], -2);
  // "2e1" is read as 20.
  EXPECT_EQ(e.data.FValues[2], 20);
}

TEST(EnterPoints, TheMoreQuestionTakesOnlyYNEnterAndEsc) {
  Entry e;
  // At the more question, x and Down are ignored without a bell, y goes on and Esc ends entry.
  e.Run("a1{Enter}1{Enter}x{Down}y2{Enter}2{Enter}{Esc}");
  EXPECT_ROWS(e, 1, std::string(kMode) + "A", "Enter  X[1] = 1", "Enter Fx[1] = 1",
              "Enter  X[2] = 2", "Enter Fx[2] = 2", "", "Total points entered = 2");
  EXPECT_EQ(e.Bells(), 0);
}

TEST(EnterPoints, AutomaticEntryStopsAtThreeHundredPoints) {
  Entry e;
  std::string keys = "A";
  // The y after the 300th point is still read, but entry ends there. Every key is used and the
  // total follows.
  for (int i = 1; i <= MaxPoints; ++i) keys += std::to_string(i) + "{Enter}" + "7{Enter}y";
  e.Run(keys);
  EXPECT_EQ(e.data.PointCount, MaxPoints);
  EXPECT_EQ(e.data.XValues[MaxPoints], MaxPoints);
  EXPECT_TRUE(e.keyboard.Empty());
  EXPECT_EQ(e.Row(24), "Total points entered = 300");
  EXPECT_EQ(e.Row(22), "Enter Fx[300] = 7");
  EXPECT_EQ(e.Row(23), "");
}

TEST(EnterPoints, ManualEntryInAnyOrder) {
  Entry e;
  e.Run(
      "m3{Enter}30{Enter}300{Enter}1{Enter}10{Enter}100{Enter}2{Enter}20{Enter}200{Enter}0{Enter}");
  EXPECT_ROWS(e, 1, std::string(kMode) + "M",
              "CAUTION: Points can be entered in any order 1,2,4,3,6,5....but",
              "make sure that all points between the first and last are input", "",
              "Enter point number or 0 to stop: 3", "Enter  X[3] = 30", "Enter Fx[3] = 300",
              "Enter point number or 0 to stop: 1", "Enter  X[1] = 10", "Enter Fx[1] = 100",
              "Enter point number or 0 to stop: 2", "Enter  X[2] = 20", "Enter Fx[2] = 200",
              "Enter point number or 0 to stop: 0", "", "Total points entered = 3");
  // The count is the highest point number entered, whatever the order of entry.
  EXPECT_EQ(e.data.PointCount, 3);
  EXPECT_EQ(e.data.FValues[1], 100);
}

TEST(EnterPoints, ManualGapIsReportedAndReadsAsZero) {
  Entry e;
  // Point 3 is skipped. The count is still 4, and the caution reports one point left undefined.
  e.Run("M1{Enter}1{Enter}1{Enter}2{Enter}2{Enter}2{Enter}4{Enter}4{Enter}4{Enter}0{Enter}");
  EXPECT_EQ(e.Row(14), "Enter point number or 0 to stop: 0");
  EXPECT_ROWS(e, 15, "CAUTION: You have left 1 points undefined",
              "Use [E]dit to insure that no points are left undefined", "",
              "Total points entered = 4");
  EXPECT_EQ(e.data.PointCount, 4);
  // The skipped point keeps the zero left by ClearPoints.
  EXPECT_EQ(e.data.XValues[3], 0);
  EXPECT_EQ(e.data.FValues[3], 0);
  EXPECT_EQ(e.data.FValues[4], 4);
}

TEST(EnterPoints, ManualPointNumbersOutsideOneToThreeHundredAreRefused) {
  Entry e;
  // 301, -1 and "$12D" are refused with two bells each and asked again on row 5. A single point
  // numbered 300 then makes the count 300.
  e.Run("M301{Enter}-1{Enter}$12D{Enter}300{Enter}5{Enter}6{Enter}0{Enter}");
  EXPECT_EQ(e.Bells(), 6);
  EXPECT_EQ(e.Row(5), "Enter point number or 0 to stop: 300");
  EXPECT_EQ(e.Row(6), "Enter  X[300] = 5");
  EXPECT_EQ(e.data.PointCount, 300);
}

TEST(EnterPoints, QuitEntersNothingAndEscSaysNothing) {
  Entry q;
  // x and F1 ring two bells each. q then ends entry with a total of 0, even though PointCount
  // started at 99.
  q.Run("x{F1}q");
  EXPECT_EQ(q.Bells(), 4) << "a wrong letter and a function key";
  EXPECT_ROWS(q, 1, std::string(kMode) + "Q", "", "Total points entered = 0");
  EXPECT_EQ(q.data.PointCount, 0);
  EXPECT_FALSE(q.data.HasData);

  Entry esc;
  esc.data.HasData = true;
  // Esc prints no letter and no total. It still sets the count to 0 and clears HasData.
  esc.Run("{Esc}");
  EXPECT_ROWS(esc, 1, "[A]utomatic=C/R, [M]anual point sequence, or [Q]uit!");
  EXPECT_EQ(esc.data.PointCount, 0);
  EXPECT_FALSE(esc.data.HasData);
}

}  // namespace
