// The calculator as a user meets it: started in a pseudo-terminal, read through a terminal
// emulator.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/pty_session.h"

namespace {

// Each test starts a fresh copy of the program from the build folder.
const std::string kBaromix = std::string(BUILD_DIR) + "/baromix";

class BaromixSession : public ::testing::Test {
 protected:
  // This member is built when the fixture is constructed, which starts the program before SetUp
  // waits for the opening notice.
  PtySession session{kBaromix};
  // Every fixture test therefore begins on the same notice screen.
  void SetUp() override { ASSERT_TRUE(session.WaitForText("HIT ANY KEY TO CONTINUE")); }
};

TEST_F(BaromixSession, NoticeOneCommandAndQuit) {
  EXPECT_TRUE(session.AltScreen());
  // A space dismisses the notice and shows the variable screen.
  session.Type(" ");
  ASSERT_TRUE(session.WaitForText("Enter Variable to Change [A..S] :"));
  EXPECT_EQ(session.Row(1),
            "***************** Standard Atmosphere Calculator 1.6  *****************");
  // 1116.446 ft/sec ÷ 1.6878 ≈ 661.480 knots.
  EXPECT_EQ(session.Row(9), "E: Local Speed of Sound (a) = 1116.446 ft/sec    661.480 KTAS");

  session.Type("bk100{Enter}");
  ASSERT_TRUE(session.WaitForText("100.000 KCAS"));
  // 100 × 1.6878 = 168.780 ft/sec.
  EXPECT_EQ(session.Row(6), "B: Calibrated Airspeed (Vc) =  168.780 ft/sec    100.000 KCAS");

  session.Type("q");
  // After quitting, the test checks that the program left the alternate screen and gave back the
  // cursor and line editing. The closing words stay on the main screen, and no calculator text
  // remains there.
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_TRUE(session.CanonicalEcho());
  EXPECT_TRUE(session.ScreenContains("Thank YOU for using Baromix!")) << session.ScreenText();
  EXPECT_FALSE(session.ScreenContains("Pressure Altitude"));
}

TEST_F(BaromixSession, CtrlCDuringAnEntryEndsWithTheBreakReport) {
  session.Type(" a12");
  session.Type("{CtrlC}");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CanonicalEcho());
  const std::string screen = session.ScreenText();
  EXPECT_NE(screen.find("TERMINATING DUE TO USER CTRL-BREAK\n\nThank YOU for using Baromix!"),
            std::string::npos)
      << screen;
}

TEST_F(BaromixSession, SignalsFromOutsideRestoreTheTerminal) {
  session.Signal(SIGTERM);
  // Ended from outside by SIGTERM, the program's status reads as if the signal had killed it, yet
  // the terminal is restored.
  EXPECT_EQ(session.WaitExit(), 128 + SIGTERM);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CanonicalEcho());
}

// No fixture is used here, because --version never shows the notice the fixture waits for.
TEST(BaromixCommandLine, VersionWithoutTheScreen) {
  PtyOptions options;
  options.args = {"--version"};
  PtySession session(kBaromix, options);
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.ScreenContains("baromix 1.6")) << session.ScreenText();
  EXPECT_FALSE(session.AltScreen());
}

}  // namespace
