// The curve fitter as a user meets it: started in a pseudo-terminal, read through a terminal
// emulator.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

PtyOptions InScratchFolder() {
  PtyOptions options;
  options.cwd = std::filesystem::temp_directory_path();
  return options;
}

class CurvadaSession : public ::testing::Test {
 protected:
  PtySession session{kCurvada, InScratchFolder()};
  void SetUp() override { ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU")); }
};

TEST_F(CurvadaSession, NoticeThenMenuScreen) {
  EXPECT_TRUE(session.AltScreen());
  std::string bar;
  for (int i = 0; i < 80; ++i) bar += "\u2588";
  EXPECT_EQ(session.Row(1), bar);
  EXPECT_EQ(session.Row(23), bar);
  EXPECT_EQ(session.Row(25), "HIT RETURN FOR COMMAND MENU");

  session.Type("{Enter}");
  EXPECT_EQ(session.Row(1),
            "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit");
  EXPECT_EQ(session.Row(10).rfind(std::string(21, ' ') + "Curvada Ver:2.17 Free Memory = ", 0), 0u)
      << session.Row(10);
  // White on blue on the menu line (terminal colours 15 and 4).
  EXPECT_EQ(session.Foreground(1, 1), 15);
  EXPECT_EQ(session.Background(1, 1), 4);
}

TEST_F(CurvadaSession, PgDnActsAsQuitAndTheTerminalComesBack) {
  session.Type("{PgDn}");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_FALSE(session.ApplicationCursorKeys());
  EXPECT_TRUE(session.CanonicalEcho());
  EXPECT_TRUE(session.ScreenContains("Thank YOU for using Curvada!")) << session.ScreenText();
  EXPECT_FALSE(session.ScreenContains("KbdInput"));
}

TEST_F(CurvadaSession, CtrlCEndsWithTheBreakReport) {
  session.Type("{Enter}{CtrlC}");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CanonicalEcho());
  std::string screen = session.ScreenText();
  EXPECT_NE(screen.find("TERMINATING DUE TO USER CTRL-BREAK\n\nThank YOU for using Curvada!"),
            std::string::npos)
      << screen;
}

TEST_F(CurvadaSession, SignalsFromOutsideRestoreTheTerminal) {
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitExit(), 128 + SIGTERM);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_FALSE(session.ApplicationCursorKeys());
  EXPECT_TRUE(session.CanonicalEcho());
}

// A stop gives the shell its terminal back; continuing takes it again and redraws. (Where the
// test's process group cannot be stopped the stop is discarded, and both happen at once.)
TEST_F(CurvadaSession, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
  const std::string menu =
      "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit";
  session.Type("{Enter}");
  ASSERT_TRUE(session.WaitForText(menu));
  session.ClearOutput();
  session.Signal(SIGTSTP);
  ASSERT_TRUE(session.WaitForOutput("\x1b[?1049l"));
  EXPECT_NE(session.Output().find("\x1b[?1l"), std::string::npos);  // keypad mode ended too
  session.ClearOutput();
  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForOutput("\x1b[?1049h"));
  ASSERT_TRUE(session.WaitForText(menu));  // the screen drawn again on a cleared one
  EXPECT_TRUE(session.AltScreen());
  EXPECT_TRUE(session.ApplicationCursorKeys());
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
}

// A character code page 437 lacks is not taken into a typed line, and the bell says so.
TEST_F(CurvadaSession, ACharacterThePcCannotTypeRingsTheBell) {
  session.Type("{Enter}d");
  ASSERT_TRUE(session.WaitForText("Enter path name :"));
  session.ClearOutput();
  session.SendBytes("\xc5\x82");  // l with stroke
  session.SendBytes("\u00e9");    // e acute, in code page 437: taken
  ASSERT_TRUE(session.WaitForText("Enter path name :\u00e9"));
  EXPECT_NE(session.Output().find('\a'), std::string::npos);
  EXPECT_EQ(session.Row(1), "Enter path name :\u00e9");
}

TEST_F(CurvadaSession, SigintFromOutsideIsCtrlBreak) {
  session.Signal(SIGINT);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.ScreenContains("TERMINATING DUE TO USER CTRL-BREAK"));
}

TEST_F(CurvadaSession, AMemoryFaultIsReportedAndTheTerminalRestored) {
#ifdef CURVADA_SANITIZED
  GTEST_SKIP() << "the sanitizer takes the fault signal first";
#endif
  session.Signal(SIGSEGV);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_FALSE(session.ApplicationCursorKeys());
  EXPECT_TRUE(session.CanonicalEcho());
  const std::string screen = session.ScreenText();
  EXPECT_TRUE(session.ScreenContains("Critical ERROR Code: 216\nat program location: ")) << screen;
  EXPECT_TRUE(session.ScreenContains("GREMLIN")) << screen;
  EXPECT_TRUE(session.ScreenContains("Thank YOU for using Curvada!")) << screen;
  // The location is two groups of four hexadecimal digits.
  size_t at = screen.find("at program location: ");
  ASSERT_NE(at, std::string::npos);
  std::string location = screen.substr(at + 21, 9);
  EXPECT_EQ(location.size(), 9u);
  EXPECT_EQ(location[4], ':');
  EXPECT_EQ(location.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << location;
}

// A fault inside a library (here: signalled while the program waits in poll) is placed in the
// program's own code: an offset inside the executable, not a library's address, which moves
// from run to run.
TEST(CurvadaFault, TheLocationLiesInTheProgram) {
#ifdef CURVADA_SANITIZED
  GTEST_SKIP() << "the sanitizer takes the fault signal first";
#endif
  PtySession session{kCurvada, InScratchFolder()};
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Pump(200);
  session.Signal(SIGSEGV);
  EXPECT_EQ(session.WaitExit(), 0);
  const std::string screen = session.ScreenText();
  const size_t at = screen.find("at program location: ");
  ASSERT_NE(at, std::string::npos) << screen;
  const std::string location = screen.substr(at + 21, 4) + screen.substr(at + 26, 4);
  EXPECT_LT(std::stoul(location, nullptr, 16), std::filesystem::file_size(kCurvada)) << location;
}

TEST_F(CurvadaSession, AClosedTerminalEndsTheProgram) {
  session.Hangup();
  EXPECT_GT(session.WaitExit(), 128);
}

TEST_F(CurvadaSession, ATooSmallWindowAsksForRoomThenComesBack) {
  session.Resize(20, 70);
  EXPECT_TRUE(session.WaitForText("at least 80 x 25"));
  session.Resize(25, 80);
  EXPECT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
}

// However small the window, down to 20 x 5, the notice shows the size needed whole.
TEST_F(CurvadaSession, TheTooSmallNoticeFitsTheWindow) {
  const struct {
    int rows, columns;
    std::vector<std::string> lines;
  } cases[] = {
      {5, 20, {"Please make this", "window at least", "80 x 25", "(now 20 x 5)."}},
      {8, 30, {"Please make this window at", "least 80 x 25 (now 30 x 8)."}},
      {24, 79, {"Please make this window at least 80 x 25 (now 79 x 24)."}},
  };
  for (const auto& c : cases) {
    session.Resize(c.rows, c.columns);
    ASSERT_TRUE(session.WaitForText(c.lines.back())) << session.ScreenText();
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(session.Row(static_cast<int>(i) + 1), c.lines[i]) << session.ScreenText();
  }
  session.Resize(25, 80);
  EXPECT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
}

TEST(CurvadaCommandLine, HelpAndVersionLeaveTheScreenAlone) {
  PtyOptions options = InScratchFolder();
  options.args = {"--version"};
  PtySession version(kCurvada, options);
  EXPECT_EQ(version.WaitExit(), 0);
  EXPECT_FALSE(version.AltScreen());
  EXPECT_EQ(version.Row(1), "curvada 2.17");

  options.args = {"--help"};
  PtySession help(kCurvada, options);
  EXPECT_EQ(help.WaitExit(), 0);
  EXPECT_TRUE(help.ScreenContains("Usage: curvada"));
}

TEST(CurvadaWithoutGraphics, ADumbTerminalIsNoGraphicsHardware) {
  PtyOptions options = InScratchFolder();
  options.term = "dumb";
  PtySession session(kCurvada, options);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(
      session.ScreenContains("Graphics Initialization Error: Graphics hardware not detected"));
}

}  // namespace
