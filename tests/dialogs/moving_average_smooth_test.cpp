// The smoothing dialog: the window question, its refusals and the line ends it writes.
#include "dialogs/moving_average_smooth.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/screen_test.h"

namespace {

// Both the smoothing dialog and the window question ask with this prompt.
constexpr char kPrompt[] = "Enter number of points for moving average smoothing: ";

TEST(MovingAverageSmooth, ZeroLeavesTheValuesAndWritesNoLineEnd) {
  ScreenHarness h;
  PointArray v;
  // PointArray is indexed from 1, so these are the three values the smoothing reads.
  v[1] = 1, v[2] = 5, v[3] = 2;
  const PointArray before = v;
  h.Type("0{Enter}");
  h.Play([&] { MovingAverageSmooth(h.console, 3, v); });
  EXPECT_TRUE(v == before);
  // A window of 0 writes nothing after the typed line. That line's own end leaves the cursor on
  // row 2.
  EXPECT_EQ(h.screen.CursorRow(), 2) << "only the typed line's own end";
}

TEST(MovingAverageSmooth, SmoothsAndEndsTheLine) {
  ScreenHarness h;
  PointArray v;
  v[1] = 3, v[2] = 6, v[3] = 12;
  h.Type("3 more{Enter}");
  h.Play([&] { MovingAverageSmooth(h.console, 3, v); });
  // A window of 3 sets point 2 to (3 + 6 + 12) / 3 = 7. Only the leading 3 of "3 more" is read.
  EXPECT_DOUBLE_EQ(v[2], 7);
  EXPECT_ROWS(h, 1, std::string(kPrompt) + "3 more");
  // After smoothing, one extra line end moves the cursor from row 2 to row 3.
  EXPECT_EQ(h.screen.CursorRow(), 3);
}

TEST(AskSmoothingWindow, NumbersOutOfRangeShowTheRuleForTwoSeconds) {
  // With 6 points, even numbers, numbers below 3 and numbers above 6 are all refused. Each refusal
  // rings two bells and waits 2000 ms. The question is then asked again on its own row.
  for (const char* answer : {"4", "1", "-3", "7", "2"}) {
    ScreenHarness h;
    h.console.WriteLn("Smoothing F(x)");
    h.Type(std::string(answer) + "{Enter}5{Enter}");
    int w = -1;
    h.Play([&] { w = AskSmoothingWindow(h.console, 6); });
    EXPECT_EQ(w, 5) << answer;
    EXPECT_EQ(h.Bells(), 2) << answer;
    EXPECT_EQ(h.clock.ElapsedMs(), 2000) << answer;
    EXPECT_ROWS(h, 1, "Smoothing F(x)", std::string(kPrompt) + "5") << answer;
  }
}

// A clock that keeps the screen's rows as they stand when the program waits.
struct SnapshotClock : Clock {
  explicit SnapshotClock(ScreenHarness& h) : harness(h) {}
  // Instead of waiting, Sleep keeps the rows shown at that moment.
  void Sleep(int) override { rows = harness.RowsFrom(1); }
  ScreenHarness& harness;
  std::vector<std::string> rows;
};

TEST(AskSmoothingWindow, TheRuleStandsOnTheQuestionsRowMeanwhile) {
  ScreenHarness h;
  SnapshotClock clock(h);
  Console console(h.screen, h.keyboard, clock);
  console.WriteLn("Smoothing X");
  console.WriteLn("line below");
  // The cursor is put back on row 2, so the question is written over "line below".
  console.MoveCursor(1, 2);
  h.Type("9 points{Enter}0{Enter}");
  h.Play([&] { AskSmoothingWindow(console, 5); });
  // While the program waits, the rule stands on the question's row with the limit of 5 points.
  // Afterwards the question returns to that same row.
  EXPECT_EQ(clock.rows,
            (std::vector<std::string>{"Smoothing X",
                                      "Smoothing order must be an odd integer <=  5 and => 3"}));
  EXPECT_ROWS(h, 1, "Smoothing X", std::string(kPrompt) + "0");
}

TEST(AskSmoothingWindow, TextThatIsNoNumberGetsOnlyTheBells) {
  ScreenHarness h;
  // Text that is not a number rings the bells but shows no rule and causes no wait.
  h.Type("three{Enter}0{Enter}");
  int w = -1;
  h.Play([&] { w = AskSmoothingWindow(h.console, 5); });
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h.Bells(), 2);
  EXPECT_EQ(h.clock.ElapsedMs(), 0);
  EXPECT_ROWS(h, 1, std::string(kPrompt) + "0");
}

TEST(AskSmoothingWindow, WithFewerThanThreePointsOnlyZeroLeaves) {
  ScreenHarness h;
  // With 2 points, no window from 3 up fits, so 3 and 1 are each refused with a 2000 ms wait. Only
  // 0 is accepted.
  h.Type("3{Enter}1{Enter}0{Enter}");
  int w = -1;
  h.Play([&] { w = AskSmoothingWindow(h.console, 2); });
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h.Bells(), 4);
  EXPECT_EQ(h.clock.ElapsedMs(), 4000);
}

}  // namespace
