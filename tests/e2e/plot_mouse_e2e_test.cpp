// The mouse on the plot of graphical interpolation, through the emulator's mouse: asked for
// only while the cursor is on the plot, and given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

// Three typed points (X 1..4, F(X) 2..5), a straight line fitted, the cursor on the plot.
// The frame runs from pixel column 4, 3/631 in X per column. The program starts in a folder of
// its own: a signal ends it with a rescue file there, which must not be left behind.
class PlotMouse : public ::testing::Test {
 protected:
  PtyOptions Options(std::vector<std::string> args = {}) const {
    PtyOptions options;
    options.cwd = folder_.Path();
    options.args = std::move(args);
    return options;
  }
  static void ToTheCursor(PtySession& session) {
    ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
    session.Type("k{Enter}1{Enter}2{Enter}y2{Enter}5{Enter}y4{Enter}3{Enter}n");
    ASSERT_TRUE(session.WaitForText("Total points entered"));
    session.Type("l1{Enter}");
    ASSERT_TRUE(session.WaitForText("Display original and calculated data?"));
    session.Type("n");
    ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
    EXPECT_FALSE(session.MouseReporting());
    session.Type("ig");
    ASSERT_TRUE(session.WaitForText("change?")) << session.ScreenText();
    session.Type("nn");
    ASSERT_TRUE(session.WaitForText("X =  2.5000000000E+00")) << session.ScreenText();
  }

  ScratchFolder folder_;
};

TEST_F(PlotMouse, AClickMovesTheCursorAndLeavingGivesTheMouseBack) {
  PtySession session(kCurvada, Options());
  ToTheCursor(session);
  EXPECT_TRUE(session.MouseReporting());

  session.Type("{Click 41 12}");  // pixel column 324: 320 x 3/631 + 1
  ASSERT_TRUE(session.WaitForText("X =  2.5213946117E+00")) << session.Row(1);
  session.Type("{WheelDown 41 12}");  // one column right
  ASSERT_TRUE(session.WaitForText("X =  2.5261489699E+00")) << session.Row(1);
  session.Type("{WheelUp 41 12}{WheelUp 41 12}");
  ASSERT_TRUE(session.WaitForText("X =  2.5166402536E+00")) << session.Row(1);

  // The older form, as a terminal without the SGR form sends it: column 42, row 13.
  session.SendBytes("\x1b[M J-");
  ASSERT_TRUE(session.WaitForText("X =  2.5594294770E+00")) << session.Row(1);

  session.Type("{Enter}");
  EXPECT_FALSE(session.MouseReporting());
  session.Type("{Click 10 12}");  // the terminal's own now: no report, no key
  // Reports that come all the same are read and dropped: as a key they would end the plot.
  session.SendBytes("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M *%\x1b[M#*%");
  session.Pump();
  EXPECT_TRUE(session.ScreenContains("X =  2.5594294770E+00"));
  session.Type("x");
  EXPECT_FALSE(session.ScreenContains("X ="));
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.MouseReporting());
  EXPECT_TRUE(session.ScreenContains("Thank YOU for using Curvada!"));
}

TEST_F(PlotMouse, SigtermOnThePlotTurnsTheMouseOff) {
  PtySession session(kCurvada, Options());
  ToTheCursor(session);
  ASSERT_TRUE(session.MouseReporting());
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitExit(), 128 + SIGTERM);
  EXPECT_FALSE(session.MouseReporting());
  EXPECT_FALSE(session.AltScreen());
}

TEST_F(PlotMouse, AFaultOnThePlotTurnsTheMouseOff) {
#ifdef CURVADA_SANITIZED
  GTEST_SKIP() << "the sanitizer takes the fault signal first";
#endif
  PtySession session(kCurvada, Options());
  ToTheCursor(session);
  ASSERT_TRUE(session.MouseReporting());
  session.Signal(SIGSEGV);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.MouseReporting());
  EXPECT_FALSE(session.AltScreen());
}

TEST_F(PlotMouse, AStopGivesTheMouseBackAndTheContinueTakesItAgain) {
  PtySession session(kCurvada, Options());
  ToTheCursor(session);
  session.ClearOutput();
  session.Signal(SIGTSTP);
  session.Pump();
  session.Signal(SIGCONT);
  session.Pump();
  const std::string& out = session.Output();
  const size_t off = out.find("\x1b[?1000l");
  ASSERT_NE(off, std::string::npos);
  EXPECT_NE(out.find("\x1b[?1000h", off), std::string::npos);
  EXPECT_TRUE(session.MouseReporting());
  session.Type("{Click 41 12}");
  EXPECT_TRUE(session.WaitForText("X =  2.5213946117E+00")) << session.Row(1);
}

TEST_F(PlotMouse, NoMouseLeavesTheMouseToTheTerminal) {
  PtySession session(kCurvada, Options({"--no-mouse"}));
  ToTheCursor(session);
  EXPECT_FALSE(session.MouseReporting());
  session.Type("{Click 41 12}{Right}");
  EXPECT_TRUE(session.WaitForText("X =  2.5023771791E+00")) << session.Row(1);
}

}  // namespace
