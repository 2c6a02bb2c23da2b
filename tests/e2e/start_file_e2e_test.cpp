// A file named on the command line, as a user starts the fitter with it (its columns chosen
// with --x and --y or not): the notice screen, then the file's one line of result above "HIT
// RETURN FOR COMMAND MENU", then the menu with the points held; "-", a second name, --x without
// a file and --y without a column are refused before the screen is taken.
#include <gtest/gtest.h>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

class StartFile : public ::testing::TestWithParam<const char*> {
 protected:
  ScratchFolder folder;

  // Each session starts in the scratch folder with the given arguments, so the bare file names the
  // cases pass are looked up there; the executable is BUILD_DIR joined with the parameter's name.
  std::unique_ptr<PtySession> Start(std::vector<std::string> args) {
    PtyOptions options;
    options.cwd = folder.Path().string();
    options.args = std::move(args);
    return std::make_unique<PtySession>(std::string(BUILD_DIR) + "/" + GetParam(), options);
  }
};

TEST_P(StartFile, AColumnFileIsReadAfterTheNoticeAndItsPointsAreHeld) {
  // A header row and four data rows, so the result line must count 4 points.
  WriteBytes(folder.Path() / "pull.csv", "time_s,force_N\n0,1.02\n0.5,1.49\n1,2.11\n1.5,2.98\n");
  auto session = Start({"pull.csv"});
  // The notice screen comes first; the file is read only after the first Enter.
  ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU")) << session->ScreenText();
  ASSERT_TRUE(session->ScreenContains("CURVADA - LEAST-SQUARES")) << session->ScreenText();
  session->Type("{Enter}");
  ASSERT_TRUE(session->WaitForText("4 points read from pull.csv")) << session->ScreenText();
  EXPECT_TRUE(session->ScreenContains("HIT RETURN FOR COMMAND MENU"));
  // The result line replaces the notice rather than being added to it.
  EXPECT_FALSE(session->ScreenContains("CURVADA - LEAST-SQUARES")) << session->ScreenText();
  session->Type("{Enter}");
  ASSERT_TRUE(session->WaitForText("KbdInput FileInput Edit")) << session->ScreenText();
  // The points are held: a linear fit of them reports its coefficients.
  session->Type("L1{Enter}n");
  ASSERT_TRUE(session->WaitForText("Correlation coefficient")) << session->ScreenText();
  // The first Enter leaves the fit's report and Q quits, which must end with status 0.
  session->Type("{Enter}Q");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_P(StartFile, XAndYChooseTheColumnsAsCurvadaFitDoes) {
  WriteBytes(folder.Path() / "pull.csv", "t,u,force_N\n0,9,1.02\n0.5,8,1.49\n1,7,2.11\n");
  // The options may come before or after the file name, with --y naming a header and --x giving a
  // number; only the count of 3 data rows is checked here.
  auto session = Start({"--y", "force_N", "pull.csv", "--x", "2"});
  ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU")) << session->ScreenText();
  session->Type("{Enter}");
  ASSERT_TRUE(session->WaitForText("3 points read from pull.csv")) << session->ScreenText();
  session->Type("{Enter}");
  ASSERT_TRUE(session->WaitForText("KbdInput FileInput Edit")) << session->ScreenText();
  session->Type("Q");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_P(StartFile, ARefusedFileSaysWhyAndTheProgramGoesOnWithoutPoints) {
  // The name holds a title-setting escape sequence ended by BEL; the file's contents themselves
  // are good, giving 2 points.
  const std::string evil = "bad\x1b]0;PWNED\x07.csv";
  WriteBytes(folder.Path() / evil, "x,y\n1,2\n2,3.5\n");
  WriteBytes(folder.Path() / "comma.csv", "x;y\n1;2\n2;3,5\n");
  const struct {
    std::string name;
    std::string says;
  } cases[] = {
      {"comma.csv", "ERROR in line 3: \"3,5\" has a decimal comma (use --decimal-comma)"},
      {"missing", "ERROR: missing.dat does not exist; no points read"},
  };
  for (const auto& c : cases) {
    auto session = Start({c.name});
    ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU")) << session->ScreenText();
    session->Type("{Enter}");
    ASSERT_TRUE(session->WaitForText(c.says)) << session->ScreenText();
    // G asks for a fit; the "first enter" error shows that no points were held after the refusal.
    session->Type("{Enter}G");
    ASSERT_TRUE(session->WaitForText("ERROR: You must first enter X and F(x) data"))
        << session->ScreenText();
    session->Type("{Enter}Q");
    EXPECT_EQ(session->WaitExit(), 0);
  }
  auto session = Start({evil});
  ASSERT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU"));
  session->Type("{Enter}");
  // ESC is shown as ← and BEL as •, and the program's title stays empty, so the sequence was not
  // obeyed.
  ASSERT_TRUE(session->WaitForText("2 points read from bad\u2190]0;PWNED\u2022.csv"))
      << session->ScreenText();
  EXPECT_EQ(session->Title(), "");
  session->Type("{Enter}Q");
  EXPECT_EQ(session->WaitExit(), 0);
}

TEST_P(StartFile, StandardInputAndASecondNameAreRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-"}, std::vector<std::string>{"a.csv", "b.csv"},
        std::vector<std::string>{"--x", "1"}, std::vector<std::string>{"a.csv", "--y"}}) {
    auto session = Start(args);
    // Refusal ends the program with status 2; Pump then reads what is left so the message reaches
    // the screen.
    EXPECT_EQ(session->WaitExit(), 2);
    session->Pump();
    // The message begins with the program's own name and a colon, which differs between the two
    // builds.
    EXPECT_TRUE(session->ScreenContains(std::string(GetParam()) + ": ")) << session->ScreenText();
  }
}

// The generator names each instance after its executable, so a failure says which build it came
// from.
INSTANTIATE_TEST_SUITE_P(BothBuilds, StartFile, ::testing::Values("curvada", "curvada87"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
