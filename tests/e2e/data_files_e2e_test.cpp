// Data files as a user meets them: points typed and saved, the program ended and started
// again, the file read back; a save that fails leaves the program running.
#include <gtest/gtest.h>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

struct Build {
  const char* program;
  const char* x2;  // point 2 as the build writes it
  const char* f2;
};

class DataFilesSession : public ::testing::TestWithParam<Build> {
 protected:
  ScratchFolder folder;

  std::unique_ptr<PtySession> Start() {
    PtyOptions options;
    options.cwd = folder.Path().string();
    auto session =
        std::make_unique<PtySession>(std::string(BUILD_DIR) + "/" + GetParam().program, options);
    EXPECT_TRUE(session->WaitForText("HIT RETURN FOR COMMAND MENU"));
    return session;
  }
};

TEST_P(DataFilesSession, SavedPointsComeBackAfterARestart) {
  {
    auto session = Start();
    session->Type("K{Enter}1{Enter}2{Enter}y2{Enter}4.5{Enter}n");
    ASSERT_TRUE(session->WaitForText("Total points entered = 2")) << session->ScreenText();
    session->Type("SRESULTS{Enter}");
    ASSERT_TRUE(session->WaitForText("Data saved in file: RESULTS.dat")) << session->ScreenText();
    session->Type("Q");
    EXPECT_EQ(session->WaitExit(), 0);
  }
  const std::string file = ReadBytes(folder.Path() / "RESULTS.dat");
  EXPECT_NE(file.find(std::string("  2 ") + GetParam().x2 + " " + GetParam().f2 + "\r\n"),
            std::string::npos)
      << file;

  auto session = Start();
  session->Type("FRESULTS{Enter}Y");
  ASSERT_TRUE(session->WaitForText(std::string("  2") + GetParam().x2 + GetParam().f2))
      << session->ScreenText();
  EXPECT_EQ(session->Row(3), "  I         X                F(X)");

  // Saved again, the same bytes.
  session->Type("SAGAIN{Enter}");
  ASSERT_TRUE(session->WaitForText("Data saved in file: AGAIN.dat")) << session->ScreenText();
  EXPECT_EQ(ReadBytes(folder.Path() / "AGAIN.dat"), file);

  // A folder that does not exist: one line, and the program goes on with its points.
  session->Type("Snofolder/RESULTS{Enter}");
  ASSERT_TRUE(session->WaitForText(
      "ERROR: Data NOT saved in file: nofolder/RESULTS.dat (No such file or directory)"))
      << session->ScreenText();
  session->Type("SLAST{Enter}");
  ASSERT_TRUE(session->WaitForText("Data saved in file: LAST.dat")) << session->ScreenText();
  EXPECT_EQ(ReadBytes(folder.Path() / "LAST.dat"), file);
  session->Type("Q");
  EXPECT_EQ(session->WaitExit(), 0);
}

// A fresh build finds its help file beside the program, from any folder.
TEST_P(DataFilesSession, HelpIsFoundBesideTheProgram) {
  auto session = Start();
  session->Type("H");
  ASSERT_TRUE(session->WaitForText("- more? -")) << session->ScreenText();
  EXPECT_EQ(session->Row(1), "                      CURVADA  -  least-squares curve fitting");
  session->Type("{Esc}");
  EXPECT_TRUE(session->WaitForText("KbdInput FileInput Edit")) << session->ScreenText();
  session->Type("Q");
  EXPECT_EQ(session->WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothBuilds, DataFilesSession,
    ::testing::Values(Build{"curvada", " 2.0000000000E+00", " 4.5000000000E+00"},
                      Build{"curvada87", " 2.00000000000000E+0000", " 4.50000000000000E+0000"}),
    [](const auto& info) { return std::string(info.param.program); });

}  // namespace
