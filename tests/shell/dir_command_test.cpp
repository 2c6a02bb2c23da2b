// The Dir command: entry lines, the search, and the change of the current directory.
#include "shell/dir_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

#include "dataset/scratch_folder.h"
#include "support/fitter_test.h"
#include "text/cp437.h"

namespace {

// Builds an entry dated 3-05-88 at 14:07 unless told otherwise, so each case states only what
// differs. The year and month are stored in struct tm form: 1988 becomes tm_year 88 and March
// becomes tm_mon 2.
DirEntry Entry(std::string name, bool directory, uint64_t size = 0, int year = 1988, int month = 3,
               int day = 5, int hour = 14, int minute = 7) {
  DirEntry e;
  e.name = std::move(name);
  e.directory = directory;
  e.size = size;
  e.changed.tm_year = year - 1900;
  e.changed.tm_mon = month - 1;
  e.changed.tm_mday = day;
  e.changed.tm_hour = hour;
  e.changed.tm_min = minute;
  return e;
}

// DirEntryLine gives the line in the PC character set; ToUtf8 turns it into the UTF-8 the expected
// strings are written in.
std::string Line(const DirEntry& e) {
  return ToUtf8(DirEntryLine(e));
}

// Sizes are right-aligned and printed in full; 4294967296 shows that they are not cut to 32 bits.
// Times use a 12-hour clock: hour 0 shows as 12:05a and hour 12 as 12:00p. The name is split at
// its first dot, so ".bashrc" has an empty name and the extension bashrc, ".." has the extension
// ".", and the long name keeps tar.gz whole.
TEST(DirEntryLine, NamesSizesDatesAndTimes) {
  const struct {
    DirEntry entry;
    const char* line;
  } cases[] = {
      {Entry("CURVE.DAT", false, 1234), "CURVE     DAT        1234   3-05-88-  2:07p"},
      {Entry("README", false, 0, 2024, 12, 31, 0, 5),
       "README         "
       "         0  12-31-24- 12:05a"},
      {Entry("noon.x", false, 4294967296, 2000, 1, 9, 12, 0),
       "noon      x    4294967296   1-09-00- 12:00p"},
      {Entry("morning.c", false, 7, 1999, 10, 10, 11, 59),
       "morning   c             7  10-10-99- 11:59a"},
      {Entry(".", true), "                <DIR>"},
      {Entry("..", true), "          .     <DIR>"},
      {Entry("src", true), "src             <DIR>"},
      // Not cut to 8.3: a long name or extension pushes the rest of the line along.
      {Entry("averyverylongname.tar.gz", true), "averyverylongname tar.gz  <DIR>"},
      {Entry(".bashrc", false, 12), "          bashrc         12   3-05-88-  2:07p"},
  };
  // Streaming the name tags each failure with the case it came from.
  for (const auto& c : cases) EXPECT_EQ(Line(c.entry), c.line) << c.entry.name;
}

TEST(DirEntryLine, NamesAreShownAsText) {
  // A name may hold any byte but "/" and NUL: a line feed or an escape must not act.
  const std::string name = std::string("a\nb\x1b") + ".\x82";
  // The line feed, the escape and the byte above 127 each come out as a printable glyph of the PC
  // character set, so none of them reaches the terminal as a control.
  EXPECT_EQ(Line(Entry(name, true)), "a\u25d9b\u2190      \u00e9     <DIR>");
}

// The command in a scratch folder with a few entries of known times.
class DirCommandTest : public ::testing::Test {
 protected:
  // The tests write with relative names and compare the current directory with folder.Path(), so
  // the scratch folder is current while a test runs.
  ScratchFolder folder;
  FitterHarness h;

  // The three files get the same local time as Entry's default, so their lines match the expected
  // text. tm_isdst -1 lets mktime decide daylight saving. sub.d keeps its real time, which a
  // directory line never shows.
  DirCommandTest() {
    WriteBytes("CURVE.DAT", std::string(1234, 'x'));
    WriteBytes("b.dat", "12");
    WriteBytes(".hidden", "");
    std::filesystem::create_directory("sub.d");
    std::tm when{};
    when.tm_year = 88, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 14, when.tm_min = 7;
    when.tm_isdst = -1;
    const utimbuf times{mktime(&when), mktime(&when)};
    for (const char* name : {"CURVE.DAT", "b.dat", ".hidden"}) utime(name, &times);
  }
  // The body runs before the members are destroyed, so a test that changed directory is back in
  // the scratch folder before the folder goes.
  ~DirCommandTest() override { chdir(folder.Path().c_str()); }

  void Dir(std::string_view typed) {
    h.Type(std::string(typed) + "{Enter}");
    // Play returns true when the keys run out first, so false means DirCommand returned after the
    // one answer.
    EXPECT_FALSE(h.Play([&] { DirCommand(h.fitter); })) << "the command ends by itself";
  }
  std::string Here() { return std::filesystem::current_path().string(); }
};

TEST_F(DirCommandTest, APatternListsTheMatchesAndChangesNothing) {
  Dir("*.dat");
  // CURVE.DAT has an upper-case extension and is not listed, so the match is case-sensitive.
  EXPECT_ROWS(h, 1, "Enter path name :*.dat", "b         dat           2   3-05-88-  2:07p");
  EXPECT_EQ(Here(), folder.Path());
}

// "?" is one character of a UTF-8 name, "*" any run; brackets are no wildcards.
TEST_F(DirCommandTest, WildcardsMatchCharactersNotBytes) {
  for (const char* name : {"caf\u00e9.dat", "cafe.dat", "x[1].dat"}) WriteBytes(name, "");
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"caf?.dat", {"cafe.dat", "caf\u00e9.dat"}},
      {"c*e.dat", {"cafe.dat"}},
      {"*\u00e9*", {"caf\u00e9.dat"}},
      {"x[1].dat", {"x[1].dat"}},
      {"x?1?.dat", {"x[1].dat"}},
      {"caf??.dat", {}},
  };
  for (const auto& [pattern, names] : cases) {
    std::vector<std::string> found;
    for (const DirEntry& entry : FindEntries(pattern)) found.push_back(entry.name);
    // The order FindEntries returns is not compared here, only the set of names.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names) << pattern;
  }
}

TEST_F(DirCommandTest, StarDotStarListsEverything) {
  Dir("*.*");
  // Dot names are listed too. Upper-case CURVE comes before b, as in byte order.
  EXPECT_ROWS(h, 1, "Enter path name :*.*", "                <DIR>", "          .     <DIR>",
              "          hidden          0   3-05-88-  2:07p",
              "CURVE     DAT        1234   3-05-88-  2:07p",
              "b         dat           2   3-05-88-  2:07p", "sub       d     <DIR>");
}

TEST_F(DirCommandTest, ADirectoryNameListsItselfAndBecomesCurrent) {
  Dir("sub.d");
  // After the directory's own line, a blank row and the message follow, and the command moves into
  // the directory.
  EXPECT_ROWS(h, 1, "Enter path name :sub.d", "sub       d     <DIR>", "",
              "Changed to new path: sub.d");
  EXPECT_EQ(Here(), folder.Path() / "sub.d");

  h.screen.ClearWindow();
  Dir("..");
  // The way back up lists ".." as its "." extension line.
  EXPECT_ROWS(h, 1, "Enter path name :..", "          .     <DIR>", "", "Changed to new path: ..");
  EXPECT_EQ(Here(), folder.Path());
}

// A plain file is listed but not entered. A missing name, a missing folder and a wildcard in the
// folder part list nothing. In no case does a message follow or the directory change.
TEST_F(DirCommandTest, PathsThatCannotBeEnteredGiveNoMessage) {
  const struct {
    const char* typed;
    std::vector<std::string> rows;
  } cases[] = {
      {"CURVE.DAT", {"Enter path name :CURVE.DAT", "CURVE     DAT        1234   3-05-88-  2:07p"}},
      {"nothing", {"Enter path name :nothing"}},
      {"nofolder/*.*", {"Enter path name :nofolder/*.*"}},
      {"*/b.dat", {"Enter path name :*/b.dat"}},
  };
  for (const auto& c : cases) {
    h.screen.ClearWindow();
    Dir(c.typed);
    EXPECT_EQ(h.RowsFrom(1), c.rows) << h.Dump();
    EXPECT_EQ(Here(), folder.Path());
  }
}

TEST_F(DirCommandTest, AFullPathWithAPattern) {
  Dir((folder.Path() / "sub*").string());
  EXPECT_EQ(h.Row(2), "sub       d     <DIR>");
  // Row 3 stays blank, so no change message follows a pattern, even one that matches a single
  // directory.
  EXPECT_EQ(h.Row(3), "");
  EXPECT_EQ(Here(), folder.Path());
}

TEST_F(DirCommandTest, AnEmptyAnswerDoesNothing) {
  h.Type("{Enter}");
  EXPECT_FALSE(h.Play([&] { DirCommand(h.fitter); }));
  // Only the prompt row is written; the empty answer lists and changes nothing.
  EXPECT_ROWS(h, 1, "Enter path name :");
}

}  // namespace
