// Ordinary faults from outside the program: a full device, a terminal that goes away.
#include <gtest/gtest.h>
#include <signal.h>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

TEST(Faults, ASaveToAFullDeviceIsReportedAndTheProgramGoesOn) {
  ScratchFolder folder;
  PtyOptions options;
  options.cwd = folder.Path();
  PtySession session(kCurvada, options);
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("ka1{Enter}2{Enter}n");
  // The name holds a ".", so no ".dat" is added; the device exists, so Save asks first.
  session.Type("s/dev/./full{Enter}");
  ASSERT_TRUE(session.WaitForText("already exists: OverWrite, Append, C/R?"))
      << session.ScreenText();
  session.Type("a");
  ASSERT_TRUE(session.WaitForText("ERROR: Data NOT saved in file: /dev/./full"))
      << session.ScreenText();
  // The points are still there: Save them somewhere that works.
  session.Type("sKEPT{Enter}");
  ASSERT_TRUE(session.WaitForText("Data saved in file: KEPT.dat")) << session.ScreenText();
  EXPECT_NE(ReadBytes(folder.Path() / "KEPT.dat").find("  1  1.0000000000E+00"), std::string::npos);
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
}

TEST(Faults, AClosedTerminalNeverLeavesTheProgramSpinning) {
  for (const char* program : {"curvada", "baromix"}) {
    PtySession session(std::string(BUILD_DIR) + "/" + program);
    ASSERT_TRUE(session.WaitForText("HIT ")) << program;
    session.Hangup();
    const int status = session.WaitExit(3000);
    EXPECT_GT(status, 128) << program;  // ended, not spinning (-1 would be a timeout)
  }
}

// Escape sequences that never end or that no key sends, typed or pasted at a question:
// dropped, and the program goes on to read the next keys.
TEST(Faults, SequencesThatNeverEndAreDroppedAndTheProgramGoesOn) {
  const std::string params(300, '1'), text(300, 'x');
  const std::string bursts[] = {"\x1b[" + params, "\x1bP" + text, "\x1b]0;" + text, "\x9b" + params,
                                "\x90" + text, std::string(300, '\x1b'), "\x1b[" + params + "m",
                                // Short ones the decoder itself does not survive.
                                "\x1b[-A", "\x1b\x1b[?P", "\x9b;u"};
  const struct {
    const char* program;
    const char* start;     // keys to the question
    const char* question;  // what it shows
    const char* keys;      // typed after the bursts
    const char* answer;    // what they show
  } cases[] = {
      {"curvada", "{Enter}d", "Enter path name :", "abc", "Enter path name :abc"},
      {"baromix", " ", "Enter Variable to Change [A..S] :", "bk100{Enter}", "100.000 KCAS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ScratchFolder folder;
    PtyOptions options;
    options.cwd = folder.Path();
    PtySession session(std::string(BUILD_DIR) + "/" + c.program, options);
    ASSERT_TRUE(session.WaitForText("HIT "));
    session.Type(c.start);
    ASSERT_TRUE(session.WaitForText(c.question));
    for (const std::string& burst : bursts) {
      session.SendBytes(burst);
      session.Pump(150);
    }
    session.Type(c.keys);
    EXPECT_TRUE(session.WaitForText(c.answer)) << session.ScreenText();
    EXPECT_EQ(session.WaitExit(100), -1);  // still running
  }
}

// A name given on the command line comes back in a message, shown and never obeyed.
TEST(Faults, AnArgumentWithEscapeBytesIsShownInItsMessageNotObeyed) {
  const std::string hostile =
      "x\x1b]0;PWNED\a\x1b[31mRED\xc2\x9b"
      "2J";
  const std::string shown = "x\u2190]0;PWNED\u2022\u2190[31mRED?2J";
  const struct {
    const char* program;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"curvada", {"--" + hostile}, "curvada: unknown argument '--" + shown + "'"},
      {"baromix", {hostile}, "baromix: The following argument was not expected: " + shown},
      {"curvada-fit", {"--plot", hostile, "in.csv"}, "curvada-fit: --plot: \"" + shown},
      {"curvada-fit", {hostile}, "curvada-fit: " + shown + ": cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    ScratchFolder folder;
    PtyOptions options;
    options.cwd = folder.Path();
    options.args = c.args;
    PtySession session(std::string(BUILD_DIR) + "/" + c.program, options);
    EXPECT_GT(session.WaitExit(), 0);
    session.Pump();
    EXPECT_EQ(session.Title(), "");
    EXPECT_TRUE(session.ScreenContains(c.message)) << session.ScreenText();
    EXPECT_NE(session.Foreground(1, 2), 1);
  }
}

}  // namespace
