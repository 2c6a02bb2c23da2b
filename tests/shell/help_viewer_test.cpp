// The Help command: pages of 24 lines, the path question, and where the help file is found.
#include "shell/help_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dataset/scratch_folder.h"
#include "support/fitter_test.h"

namespace {

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> Numbered(int first, int last) {
  std::vector<std::string> rows;
  for (int i = first; i <= last; ++i) rows.push_back("line " + std::to_string(i));
  return rows;
}

// The viewer in a scratch folder that is the only place it looks.
class HelpViewerTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  FitterHarness h;

  HelpViewerTest() { SetHelpFolders({""}); }
  ~HelpViewerTest() override { SetHelpFolders({}); }

  // Runs the viewer until it returns or the keys run out (then the screen shows where it
  // waits). True when it returned by itself.
  bool View(std::string_view keys) {
    h.Type(keys);
    return !h.Play([&] { HelpViewer(h.fitter); });
  }
};

TEST_F(HelpViewerTest, PagesOfTwentyFourLines) {
  WriteBytes("CURVADA.HLP", NumberedLines(30));
  // Each run starts the viewer afresh; the keys run out where the screen is looked at.
  EXPECT_FALSE(View(""));
  std::vector<std::string> rows = Numbered(1, 24);
  rows.push_back("- more? -");
  EXPECT_EQ(h.Rows(), rows);

  h.screen.ClearWindow();
  EXPECT_FALSE(View(" "));  // the next page scrolls in where the prompt was
  rows = Numbered(7, 30);
  rows.push_back("- more? -");
  EXPECT_EQ(h.Rows(), rows);

  h.screen.ClearWindow();
  EXPECT_TRUE(View(" x"));  // at the end of the file any key ends, and the prompt goes
  rows.back() = "";
  EXPECT_EQ(h.Rows(), rows);
}

TEST_F(HelpViewerTest, NOrEscEndsAtAnyPage) {
  WriteBytes("CURVADA.HLP", NumberedLines(60));
  for (const char* key : {"n", "N", "{Esc}"}) {
    h.screen.ClearWindow();
    EXPECT_TRUE(View(std::string(key) + "z"));
    EXPECT_EQ(h.Row(24), "line 24");
    EXPECT_EQ(h.Row(25), "");
    EXPECT_EQ(h.keyboard.ReadKey(), 'z') << "the viewer reads one key at the prompt";
  }
}

TEST_F(HelpViewerTest, AnExtendedKeyTurnsOnePageAndLeavesNothingBehind) {
  WriteBytes("CURVADA.HLP", NumberedLines(30));
  // PgDn is 0 and 81, "Q": left unread, its scan code would end the program at the loop.
  EXPECT_TRUE(View("{PgDn}{PgDn}"));
  EXPECT_TRUE(h.keyboard.Empty());
  EXPECT_EQ(h.Row(24), "line 30");
}

TEST_F(HelpViewerTest, ShortFilesAndLongLines) {
  const std::string eighty(80, '8');
  const struct {
    std::string text;
    std::vector<std::string> rows;  // with the prompt on
  } cases[] = {
      {"", {"", "- more? -"}},
      {NumberedLines(24),
       [] {
         auto rows = Numbered(1, 24);
         rows.push_back("- more? -");
         return rows;
       }()},
      {"no line end", {"no line end", "- more? -"}},
      {eighty + "cut off\r\nnext\n", {eighty, "", "next", "- more? -"}},
      {"before\r\n\x1a"
       "after\r\n",
       {"before", "- more? -"}},
      // Nothing in a file reaches the terminal as a control: shown as PC glyphs.
      {"a\x1b[2J\a\b\rz\r\n",
       {"a\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x97\x98\xe2\x99\xaaz", "- more? -"}},
  };
  for (const auto& c : cases) {
    WriteBytes("CURVADA.HLP", c.text);
    h.screen.ClearWindow();
    EXPECT_FALSE(View(""));
    EXPECT_EQ(h.RowsFrom(1), c.rows) << c.text;
    EXPECT_EQ(h.Bells(), 0);
    EXPECT_TRUE(View(" ")) << c.text;
  }
}

TEST_F(HelpViewerTest, AMissingFileAsksForAPathUntilFoundOrGivenUp) {
  WriteBytes("other.hlp", "found\r\n");
  WriteBytes("wild.HLP", "never\r\n");
  EXPECT_FALSE(
      View("nothing.hlp{Enter}wild.*{Enter}w?ld.HLP{Enter}OTHER.HLP{Enter}other.hlp{Enter}"));
  EXPECT_EQ(h.Bells(), 5 * 2);
  EXPECT_EQ(h.shell.HelpFileName, "other.hlp");
  EXPECT_EQ(h.Row(1), "HELP  file not found!");
  EXPECT_EQ(h.Row(2), "Enter new path d:\\path\\CURVADA.HLP : nothing.hlp");
  EXPECT_EQ(h.Row(11), "found");
  EXPECT_EQ(h.Row(12), "- more? -");

  // The path typed stays for the next Help; an empty answer gives up and resets it.
  std::filesystem::remove("other.hlp");
  h.screen.ClearWindow();
  EXPECT_TRUE(View("{Enter}"));
  EXPECT_EQ(h.shell.HelpFileName, "Curvada.HLP");
  EXPECT_ROWS(h, 1, "HELP  file not found!", "Enter new path d:\\path\\CURVADA.HLP :");
}

TEST_F(HelpViewerTest, AFileThatCannotBeReadIsReportedAndAskedAgain) {
  ASSERT_EQ(mkfifo("pipe.hlp", 0600), 0);
  h.shell.HelpFileName = "pipe.hlp";
  EXPECT_TRUE(View("{Enter}"));
  EXPECT_ROWS(h, 1, "HELP  file cannot be read: it is not a regular file",
              "Enter new path d:\\path\\CURVADA.HLP :");
}

TEST_F(HelpViewerTest, TheSuppliedNameIsFoundInAnyCaseAndItsPathKept) {
  std::filesystem::create_directory("share");
  WriteBytes("share/curvada.hlp", "from share\r\n");
  SetHelpFolders({"", "share"});
  for (const char* name : {"CURVADA.HLP", "Curvada.HLP"}) {
    h.shell.HelpFileName = name;
    h.screen.ClearWindow();
    EXPECT_TRUE(View(" "));
    EXPECT_EQ(h.Row(1), "from share");
    EXPECT_EQ(h.shell.HelpFileName, "share/curvada.hlp");
  }
  // The current directory comes first.
  WriteBytes("Curvada.hlp", "from here\r\n");
  h.shell.HelpFileName = "CURVADA.HLP";
  h.screen.ClearWindow();
  EXPECT_TRUE(View(" "));
  EXPECT_EQ(h.Row(1), "from here");
  EXPECT_EQ(h.shell.HelpFileName, "Curvada.hlp");
}

TEST(HelpFile, FindIgnoresCaseButNotFolders) {
  ScratchFolder folder;
  std::filesystem::create_directory("a");
  std::filesystem::create_directory("b");
  std::filesystem::create_directory("b/CURVADA.HLP");  // a folder is no help file
  WriteBytes("a/CurVada.Hlp", "x");
  EXPECT_EQ(FindHelpFile("CURVADA.HLP", {"b", "a"}), "a/CurVada.Hlp");
  EXPECT_EQ(FindHelpFile("CURVADA.HLP", {"b"}), "");
  EXPECT_TRUE(IsProgramHelpName("Curvada.HLP"));
  EXPECT_TRUE(IsProgramHelpName("CURVADA.HLP"));
  EXPECT_FALSE(IsProgramHelpName("docs/CURVADA.HLP"));
  EXPECT_FALSE(IsProgramHelpName("curvada.hlp"));  // typed: used exactly as typed
}

// The help file the build ships: what the viewer shows must fit the screen as written.
TEST(HelpFile, TheShippedFileHasShortCrLfLines) {
  const std::string text = ReadBytes(std::string(SOURCE_DIR) + "/data/CURVADA.HLP");
  ASSERT_GT(text.size(), 1000u);
  size_t start = 0, lines = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    ++lines;
    ASSERT_GT(end, start) << "line " << lines << " ends without CR";
    ASSERT_EQ(text[end - 1], '\r') << "line " << lines;
    EXPECT_LE(end - 1 - start, 80u) << "line " << lines;
    for (size_t i = start; i < end - 1; ++i)
      ASSERT_TRUE(text[i] >= 32 && text[i] < 127)
          << "line " << lines << " holds a control or non-ASCII";
  }
  EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";
  // The build puts it beside the programs, where a fresh build finds it.
  EXPECT_EQ(ReadBytes(std::string(BUILD_DIR) + "/CURVADA.HLP"), text);
}

}  // namespace
