// The data editor: listing, view, insert, delete and modify as scripted screens.
#include "dialogs/data_editor.h"

#include <gtest/gtest.h>

#include "dataset/fitter_formats.h"
#include "support/screen_test.h"

namespace {

constexpr char kCommand[] = "[V]iew, [I]nsert, [D]elete, [M]odify, or [C/R] ?";

struct Editor : ScreenHarness {
  DataSet data;
  // Points i = 1..n with X = i and F(X) = 10 i.
  explicit Editor(int n) {
    data.ClearPoints();
    for (int i = 1; i <= n; ++i) data.XValues[i] = i, data.FValues[i] = 10 * i;
    data.PointCount = static_cast<int16_t>(n);
    data.HasData = true;
  }
  void Run(std::string_view keys) {
    Type(keys);
    // Play must give no value: EditPoints has to return by itself after the keys.
    const auto ended = Play([&] { EditPoints(console, data); });
    EXPECT_FALSE(ended.has_value()) << "the editor was not left\n" << Dump();
  }
  void ExpectPoints(std::initializer_list<std::pair<Real, Real>> points) {
    ASSERT_EQ(data.PointCount, static_cast<int>(points.size()));
    int i = 0;
    for (auto [x, f] : points) {
      ++i;
      EXPECT_EQ(data.XValues[i], x) << "point " << i;
      EXPECT_EQ(data.FValues[i], f) << "point " << i;
    }
  }
};

// The point number is padded to three columns, so 1 becomes "pt:  1".
std::string ListingRow(int i, Real x, Real f) {
  return "pt:" +
         std::string(i < 10    ? "  "
                     : i < 100 ? " "
                               : "") +
         std::to_string(i) + "  X = " + Sci(x) + "  F(x) = " + Sci(f);
}

TEST(EditPoints, ListsThePointsAndEnterLeavesEchoingQ) {
  Editor e(2);
  e.Run("{Enter}");
  EXPECT_ROWS(e, 1, ListingRow(1, 1, 10), ListingRow(2, 2, 20), "", std::string(kCommand) + "Q");
}

// The space answers the pause before point 21 and Esc the pause before 42. Point 42's row is still
// written, as row 24, and nothing follows it.
TEST(PointListing, PausesBeforeEveryTwentyFirstPointAndEscEndsAfterItsRow) {
  Editor e(70);
  e.Type(" {Esc}");
  e.Play([&] { PointListing(e.console, e.data); });
  EXPECT_TRUE(e.keyboard.Empty()) << "two pauses, before points 21 and 42";
  EXPECT_EQ(e.Row(24), ListingRow(42, 42, 420));
  EXPECT_EQ(e.Row(23), ListingRow(41, 41, 410));
  EXPECT_EQ(e.Row(25), "");
}

TEST(EditPoints, WrongKeysRingAndAskAgainOnTheSameRow) {
  Editor e(1);
  // x and Up ring 2 each, 4 in all. q ends the editor and is echoed as "Q", just as Enter is.
  e.Run("x{Up}q");
  EXPECT_EQ(e.Bells(), 4);
  EXPECT_ROWS(e, 1, ListingRow(1, 1, 10), "", std::string(kCommand) + "Q");
}

TEST(EditPoints, ModifyShowsTheOldValuesFirst) {
  Editor e(3);
  // Point 4 of 3 is refused with 2 bells. Esc at the command question ends the editor.
  e.Run("m4{Enter}2{Enter}2.5{Enter}-7{Enter}0{Enter}{Esc}");
  EXPECT_EQ(e.Bells(), 2) << "point 4 does not exist";
  EXPECT_ROWS(e, 4, "", std::string(kCommand) + "M", "", "Point number to modify or 0 to stop? 2",
              "", "X[2] = " + Sci(2) + " Fx[2] = " + Sci(20), "Enter new  X[2] 2.5",
              "Enter new Fx[2] -7", "Point number to modify or 0 to stop? 0", "",
              std::string(kCommand) + "Q");
  e.ExpectPoints({{1, 10}, {2.5, -7}, {3, 30}});
}

TEST(EditPoints, DeleteMovesTheLaterPointsDown) {
  Editor e(5);
  e.Run("d2{Enter}0{Enter}{Enter}");
  EXPECT_ROWS(e, 6, "", std::string(kCommand) + "D", "", "Point number to delete or 0 to stop? 2",
              "deleted:  X[2] = " + Sci(2) + " Fx[2] = " + Sci(20), "",
              "Point number to delete or 0 to stop? 0", "", std::string(kCommand) + "Q");
  // Points 3 to 5 move down one slot and the count drops to 4.
  e.ExpectPoints({{1, 10}, {3, 30}, {4, 40}, {5, 50}});
  EXPECT_TRUE(e.data.HasData);
}

TEST(EditPoints, DeletingTheOnlyPointEmptiesTheDataSetAndInsertFillsItAgain) {
  Editor e(1);
  // With no points left, kEditorNoData stands above the command question. Ending Insert with 0
  // still sets HasData, even at 0 points.
  e.Run("d1{Enter}i0{Enter}{Enter}");
  EXPECT_ROWS(e, 3, std::string(kCommand) + "D", "", "Point number to delete or 0 to stop? 1",
              "deleted:  X[1] = " + Sci(1) + " Fx[1] = " + Sci(10), "", "", kEditorNoData,
              std::string(kCommand) + "I", "", "Insert new value after point or 0 to stop? 0", "",
              kEditorNoData, std::string(kCommand) + "Q");
  EXPECT_EQ(e.data.PointCount, 0);
  EXPECT_TRUE(e.data.HasData) << "the Insert dialog ended";

  Editor again(1);
  // Inserting "after 5" in an empty set places the point at slot 1.
  again.Run("d1{Enter}i5{Enter}7{Enter}8{Enter}0{Enter}q");
  again.ExpectPoints({{7, 8}});
  EXPECT_TRUE(again.data.HasData);
  EXPECT_EQ(again.data.XValues[2], 0) << "every slot was cleared";
}

TEST(EditPoints, InsertAfterAPointOrAtTheEnd) {
  Editor e(5);
  // After point 2 the new point becomes 3. After 250, beyond the 6 points then held, it is added
  // at the end as point 7.
  e.Run("i2{Enter}2.5{Enter}25{Enter}250{Enter}9{Enter}90{Enter}0{Enter}q");
  EXPECT_ROWS(e, 9, "Insert new value after point or 0 to stop? 2", "Enter  X[3] 2.5",
              "Enter Fx[3] 25", "Insert new value after point or 0 to stop? 250", "Enter  X[7] 9",
              "Enter Fx[7] 90", "Insert new value after point or 0 to stop? 0", "",
              std::string(kCommand) + "Q");
  e.ExpectPoints({{1, 10}, {2, 20}, {2.5, 25}, {3, 30}, {4, 40}, {5, 50}, {9, 90}});
}

TEST(EditPoints, InsertRefusesPointZeroAndNumbersBeyondTheCapacity) {
  Editor e(2);
  // 300 and -1 are refused with 2 bells each. Inserting after 300 would need slot 301.
  e.Run("i300{Enter}-1{Enter}0{Enter}q");
  EXPECT_EQ(e.Bells(), 4);
  e.ExpectPoints({{1, 10}, {2, 20}});
}

TEST(EditPoints, AFullDataSetSaysSoAndZeroStillEndsTheInsertDialog) {
  Editor e(MaxPoints);
  // 300 points pause before 21, 42, … 294: 294 / 21 = 14 pauses, one space each.
  e.Type(std::string(14, ' '));  // the listing's pauses, before 21, 42, ... 294
  e.Run("i1{Enter}0{Enter}q");
  EXPECT_EQ(e.Bells(), 2);
  // The question stood on the last row: the refused answer scrolled up with it.
  EXPECT_ROWS(e, 17, std::string(kCommand) + "I", "", kDataSetFull,
              "Insert new value after point or 0 to stop? 1",
              "Insert new value after point or 0 to stop? 0", "", std::string(kCommand) + "Q");
  EXPECT_EQ(e.data.PointCount, MaxPoints);
}

TEST(EditPoints, InsertingTheThreeHundredthPointShowsTheFullMessageNext) {
  Editor e(MaxPoints - 1);
  e.Type(std::string(14, ' '));
  // Inserting after 299 fills slot 300. The next answer, 5, meets a full set and is refused with 2
  // bells.
  e.Run("i299{Enter}1{Enter}2{Enter}5{Enter}0{Enter}q");
  EXPECT_EQ(e.data.PointCount, MaxPoints);
  EXPECT_EQ(e.data.XValues[MaxPoints], 1);
  EXPECT_EQ(e.Bells(), 2);
  EXPECT_ROWS(e, 16, "Insert new value after point or 0 to stop? 299", "Enter  X[300] 1",
              "Enter Fx[300] 2", kDataSetFull, "Insert new value after point or 0 to stop? 5",
              "Insert new value after point or 0 to stop? 0", "", std::string(kCommand) + "Q");
}

}  // namespace
