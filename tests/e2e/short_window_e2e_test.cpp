// A terminal one row short of 80 x 25: asked to grow by that row, followed at once where it
// does, given back its size on every way out; where it does not, the notice names the size
// and, inside tmux, how a pane gets its rows.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";
constexpr char kGrow[] = "\x1b[8;25;80t";
constexpr char kShrinkBack[] = "\x1b[8;24;80t";

PtyOptions ShortWindow(std::vector<std::string> env = {}) {
  PtyOptions options;
  options.cwd = std::filesystem::temp_directory_path();
  options.rows = 24;
  options.env = std::move(env);
  return options;
}

// The terminal grows as asked (as xterm does where window operations are allowed).
class GrowingTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.WaitForOutput(kGrow));
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU")) << session.ScreenText();
    EXPECT_FALSE(session.ScreenContains("80 x 25"));
    session.ClearOutput();
  }
  PtySession session{kCurvada, ShortWindow()};
};

TEST_F(GrowingTerminal, TheProgramGoesOnAndGivesTheRowBackAtTheEnd) {
  session.Type("{Enter}");
  ASSERT_TRUE(session.WaitForText("KbdInput FileInput"));
  EXPECT_EQ(session.Output().find(kGrow), std::string::npos);  // asked once
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
  const std::string& out = session.Output();
  ASSERT_NE(out.find(kShrinkBack), std::string::npos);
  EXPECT_GT(out.find(kShrinkBack), out.rfind("\x1b[?1049l"));  // after leaving the screen
}

TEST_F(GrowingTerminal, AFaultGivesTheRowBackToo) {
  session.Signal(SIGSEGV);
  session.WaitExit();
  EXPECT_NE(session.Output().find(kShrinkBack), std::string::npos);
}

TEST_F(GrowingTerminal, ASizeTheUserMakesLaterIsTheirsToKeep) {
  session.Resize(30, 100);
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_EQ(session.Output().find(kShrinkBack), std::string::npos);
}

TEST(ShortWindow, ATerminalThatDoesNotGrowShowsTheNoticeAndIsLeftAsItWas) {
  PtySession session(kCurvada, ShortWindow());
  ASSERT_TRUE(session.WaitForOutput(kGrow));
  ASSERT_TRUE(session.WaitForText("(now 80 x 24)")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "Please make this window at least 80 x 25 (now 80 x 24).");
  EXPECT_FALSE(session.ScreenContains("tmux"));
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitExit(), 128 + SIGTERM);
  EXPECT_EQ(session.Output().find(kShrinkBack), std::string::npos);
}

TEST(ShortWindow, InsideTmuxTheNoticeSaysHowAPaneGetsItsRows) {
  PtySession session(kCurvada, ShortWindow({"TMUX=/tmp/tmux-1000/default,1234,0"}));
  ASSERT_TRUE(session.WaitForText("tmux set status off")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), "Please make this window at least 80 x 25 (now 80 x 24).");
  EXPECT_EQ(session.Row(3),
            "In tmux, give the pane 25 rows: a terminal of 26 rows, or \"tmux set status off\".");
  // A pane made large enough brings the program's screen.
  session.Resize(25, 80);
  EXPECT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU")) << session.ScreenText();
}

}  // namespace
