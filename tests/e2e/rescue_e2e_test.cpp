// Ending the curve fitter any other way than Quit keeps the points in a rescue file.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

class RescueSession : public ::testing::Test {
 protected:
  ScratchFolder folder;
  std::unique_ptr<PtySession> session;
  std::filesystem::path start;  // where the program starts

  // Starts the program in the scratch folder (or a folder in it) and types two points
  // (automatic entry).
  void StartWithPoints(const std::string& subfolder = "", const std::string& home = "") {
    start = folder.Path() / subfolder;
    std::filesystem::create_directories(start);
    PtyOptions options;
    options.cwd = start;
    if (!home.empty()) options.env.push_back("HOME=" + home);
    session = std::make_unique<PtySession>(kCurvada, options);
    ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU"));
    session->Type("ka1{Enter}2{Enter}y2{Enter}4.5{Enter}n");
    ASSERT_TRUE(session->WaitForText("Total points entered = 2"));
  }
  std::string Rescued(const char* name = "CURVADA-RESCUE.dat") { return ReadBytes(start / name); }
};

constexpr char kTwoPoints[] =
    "  2 = Total number of data points\r\n"
    "  I         X                F(X)              F(X) CALC             RESID\r\n"
    "  1  1.0000000000E+00  2.0000000000E+00\r\n"
    "  2  2.0000000000E+00  4.5000000000E+00\r\n";

TEST_F(RescueSession, CtrlCSavesThePointsAndSaysWhere) {
  StartWithPoints("M\u00fcller");  // the host's names are UTF-8
  session->Type("{CtrlC}");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_EQ(Rescued(), kTwoPoints);
  const std::string expected = "TERMINATING DUE TO USER CTRL-BREAK\nYour data were saved in: " +
                               (start / "CURVADA-RESCUE.dat").string();
  EXPECT_TRUE(session->ScreenContains(expected)) << session->ScreenText();
}

TEST_F(RescueSession, SigtermAndSighupSaveWithoutAReport) {
  StartWithPoints();
  session->Signal(SIGTERM);
  EXPECT_EQ(session->WaitExit(), 128 + SIGTERM);
  EXPECT_EQ(Rescued(), kTwoPoints);

  StartWithPoints();
  session->Signal(SIGHUP);
  EXPECT_EQ(session->WaitExit(), 128 + SIGHUP);
  EXPECT_EQ(Rescued("CURVADA-RESCUE-2.dat"), kTwoPoints);  // the first file is kept
}

// Signals that quietly end a process by default end it as SIGTERM does; those that dump core
// are faults with a report. Either way the points are kept and the terminal comes back.
TEST_F(RescueSession, EveryFatalSignalKeepsThePointsAndGivesTheTerminalBack) {
#ifdef CURVADA_SANITIZED
  GTEST_SKIP() << "the sanitizer takes some of these signals first";
#endif
  const struct {
    int sig;
    int status;
    const char* report;
  } cases[] = {{SIGUSR1, 128 + SIGUSR1, ""},
               {SIGALRM, 128 + SIGALRM, ""},
               {SIGQUIT, 0, "Critical ERROR Code: 217"},
               {SIGXCPU, 0, "Critical ERROR Code: 217"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    StartWithPoints();
    session->Signal(c.sig);
    EXPECT_EQ(session->WaitExit(), c.status);
    EXPECT_EQ(Rescued(), kTwoPoints);
    std::filesystem::remove(start / "CURVADA-RESCUE.dat");
    EXPECT_FALSE(session->AltScreen());
    EXPECT_FALSE(session->ApplicationCursorKeys());
    EXPECT_TRUE(session->CanonicalEcho());
    EXPECT_TRUE(session->ScreenContains(c.report)) << session->ScreenText();
  }
}

// A start-up folder that is gone by the end: the points go to the home folder, and where that
// fails too the report says they are lost rather than nothing.
TEST_F(RescueSession, WhereTheStartFolderCannotTakeThePointsTheHomeFolderDoes) {
  const std::filesystem::path home = folder.Path() / "home";
  std::filesystem::create_directories(home);
  StartWithPoints("gone", home.string());
  std::filesystem::remove_all(start);
  session->Type("{CtrlC}");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_EQ(ReadBytes(home / "CURVADA-RESCUE.dat"), kTwoPoints);
  EXPECT_TRUE(
      session->ScreenContains("Your data were saved in: " + (home / "CURVADA-RESCUE.dat").string()))
      << session->ScreenText();

  StartWithPoints("gone", (folder.Path() / "no-home").string());
  std::filesystem::remove_all(start);
  session->Type("{CtrlC}");
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_TRUE(session->ScreenContains("Your data could NOT be saved in: " + start.string()))
      << session->ScreenText();
#ifndef CURVADA_SANITIZED
  StartWithPoints("gone", (folder.Path() / "no-home").string());
  std::filesystem::remove_all(start);
  session->Signal(SIGSEGV);
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_TRUE(session->ScreenContains("Your data could NOT be saved in: " + start.string()))
      << session->ScreenText();
#endif
}

TEST_F(RescueSession, AFaultSavesThePointsBeforeItsReport) {
#ifdef CURVADA_SANITIZED
  GTEST_SKIP() << "the sanitizer takes the fault signal first";
#endif
  StartWithPoints();
  session->Signal(SIGSEGV);
  EXPECT_EQ(session->WaitExit(), 0);
  EXPECT_EQ(Rescued(), kTwoPoints);
  const std::string screen = session->ScreenText();
  EXPECT_NE(screen.find("in: Curvada.hlp\nYour data were saved in: "), std::string::npos) << screen;
}

// A folder name that holds an escape sequence is shown, never obeyed, by every report that
// names it: the title stays, no cell turns red, and the name reads with ESC and BEL as glyphs.
TEST_F(RescueSession, AFolderNameWithEscapeBytesIsShownNotObeyed) {
  const std::string name = "inj\x1b]0;PWNED\a\x1b[31mRED";
  const std::string shown = "inj\u2190]0;PWNED\u2022\u2190[31mRED";
  struct {
    const char* how;
    bool to_home;
  } cases[] = {{"ctrl-c", false}, {"fault", false}, {"fault", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.to_home ? " home" : ""));
#ifdef CURVADA_SANITIZED
    if (std::string(c.how) == "fault") continue;  // the sanitizer takes the fault signal first
#endif
    const std::filesystem::path home = folder.Path() / name / "home";
    std::filesystem::create_directories(home);
    StartWithPoints(name + "/start", c.to_home ? home.string() : "");
    if (c.to_home) std::filesystem::remove_all(start);
    if (std::string(c.how) == "fault") {
      session->Signal(SIGSEGV);
    } else {
      session->Type("{CtrlC}");
    }
    EXPECT_EQ(session->WaitExit(), 0);
    const std::filesystem::path saved = (c.to_home ? home : start) / "CURVADA-RESCUE.dat";
    EXPECT_EQ(ReadBytes(saved), kTwoPoints);
    std::filesystem::remove(saved);
    EXPECT_EQ(session->Title(), "");
    EXPECT_EQ(session->Output().find("PWNED\a"), std::string::npos);
    EXPECT_TRUE(
        session->ScreenContains("Your data were saved in: " + (folder.Path() / shown).string()))
        << session->ScreenText();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int colour = session->Foreground(column, row);
        ASSERT_TRUE(colour != 1 && colour != 9) << "red at " << column << "," << row;
      }
    }
  }
}

TEST_F(RescueSession, PointsTypedSoFarAreKeptMidEntry) {
  PtyOptions options;
  options.cwd = folder.Path();
  session = std::make_unique<PtySession>(kCurvada, options);
  ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU"));
  session->Type("ka1{Enter}2{Enter}y3{Enter}");
  session->Signal(SIGTERM);
  EXPECT_EQ(session->WaitExit(), 128 + SIGTERM);
  // Point 2 is half typed: it is not kept, nor is a (0, 0) in its place.
  EXPECT_EQ(Rescued(),
            "  1 = Total number of data points\r\n"
            "  I         X                F(X)              F(X) CALC             RESID\r\n"
            "  1  1.0000000000E+00  2.0000000000E+00\r\n");
}

// While K runs, the held points come first (what FileInput reads back) and the points typed so
// far follow as a second data set, whichever way the program ends.
TEST_F(RescueSession, MidEntryTheHeldPointsComeFirstAndTheTypedOnesFollow) {
  const std::string typed =
      "  1 = Total number of data points\r\n"
      "  I         X                F(X)              F(X) CALC             RESID\r\n"
      "  1  5.0000000000E+00  6.0000000000E+00\r\n";
  const struct {
    const char* how;
    int sig;  // 0: Ctrl-C typed
    int status;
  } cases[] = {{"Ctrl-C", 0, 0}, {"SIGTERM", SIGTERM, 128 + SIGTERM}, {"fault", SIGSEGV, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
#ifdef CURVADA_SANITIZED
    if (c.sig == SIGSEGV) continue;  // the sanitizer takes the fault signal first
#endif
    StartWithPoints();
    session->Type("ka5{Enter}6{Enter}y7{Enter}");
    ASSERT_TRUE(session->WaitForText("Enter Fx[2] ="));
    if (c.sig == 0) {
      session->Type("{CtrlC}");
    } else {
      session->Signal(c.sig);
    }
    EXPECT_EQ(session->WaitExit(), c.status);
    EXPECT_EQ(Rescued(), kTwoPoints + typed);
    std::filesystem::remove(start / "CURVADA-RESCUE.dat");
  }
}

TEST_F(RescueSession, QuitAndNoPointsLeaveNoFile) {
  StartWithPoints();
  session->Type("q");
  EXPECT_EQ(session->WaitExit(), 0);
  PtyOptions options;
  options.cwd = folder.Path();
  PtySession empty(kCurvada, options);
  ASSERT_TRUE(empty.WaitForText("HIT RETURN FOR COMMAND MENU"));
  empty.Type("{CtrlC}");
  EXPECT_EQ(empty.WaitExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "CURVADA-RESCUE.dat"));
}

}  // namespace
