// FileInput: what a data file gives back, what breaks the format, and the dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "dataset/file_input_fixture.h"
#include "dataset/fitter_formats.h"
#include "dataset/scratch_folder.h"
#include "dialogs/data_file_dialogs.h"
#include "runtime/block_reader.h"
#include "support/screen_test.h"

namespace {

DataSet Points(std::initializer_list<std::pair<Real, Real>> points) {
  DataSet d;
  for (auto [x, f] : points) {
    ++d.PointCount;
    d.XValues[d.PointCount] = x;
    d.FValues[d.PointCount] = f;
  }
  d.HasData = true;
  return d;
}

DataSet Read(std::string_view text) {
  DataFileContents contents = ParseDataFile(text);
  EXPECT_EQ(contents.error, "");
  DataSet d;
  StoreDataFile(contents, d);
  return d;
}

TEST(DataFileReading, WritingWhatWasReadGivesTheSameBytes) {
  DataSet d = Points({{1.0 / 3, -2.5e-20}, {-7e30, 123456.789012}, {0, 1.7e38}, {2, 4.5}});
  const std::string plain = FormatDataFile(d);
  EXPECT_EQ(FormatDataFile(Read(plain)), plain);
  EXPECT_EQ(FormatDataFile(Read(FormatDataFile(Read(plain)))), plain);

  // With a fit block: the points come back, the fit block is ignored.
  DataSet fitted = d;
  fitted.HasFit = true;
  fitted.CoefficientCount = 3;
  fitted.Favg = 2;
  fitted.Xavg = 1;
  DataSet back = Read(FormatDataFile(fitted));
  EXPECT_FALSE(back.HasFit);
  EXPECT_EQ(FormatDataFile(back), plain);
  // The first 60 characters of the title line.
  EXPECT_EQ(back.HeaderLine, "  I         X                F(X)              F(X) CALC    ");
}

TEST(DataFileReading, ThePointNumberDecidesTheSlotAndReadingStopsAtTheLast) {
  DataSet d = Read(
      "  3 = points\r\ntitle\r\n"
      "  1 1.5 10\r\n  3 3.5 30\r\n  2 2.5 20\r\n");
  EXPECT_EQ(d.PointCount, 3);
  EXPECT_EQ(d.XValues[1], 1.5);
  EXPECT_EQ(d.FValues[3], 30);
  EXPECT_EQ(d.XValues[2], 0);  // the line numbered 2 comes after the last one
  EXPECT_EQ(d.FValues[2], 0);
  EXPECT_TRUE(d.HasData);
  EXPECT_EQ(d.HeaderLine, "title");
}

TEST(DataFileReading, EmptyLinesTabsAndLfLineEndsReadAsSaveWritesThem) {
  const DataSet d = Points({{1, 2}, {2, 4.5}});
  EXPECT_EQ(
      FormatDataFile(Read("\n\n 2\tpoints\n  I   X\n\n\n1\t\t1.0   2\n\t\n2  2 \t 4.5e0 rest\n")),
      FormatDataFile(d));
}

TEST(DataFileReading, OnlyTheFirstDataSetOfAFileIsRead) {
  const DataSet first = Points({{1, 2}, {2, 4.5}});
  const DataSet second = Points({{7, 8}, {9, 10}, {11, 12}});
  DataSet d = Read(FormatDataFile(first) + FormatDataFile(second));
  EXPECT_EQ(FormatDataFile(d), FormatDataFile(first));
}

TEST(DataFileReading, ZeroPointsIsAFileReadWhole) {
  DataSet d = Read("  0 = Total number of data points\r\n");
  EXPECT_TRUE(d.HasData);
  EXPECT_EQ(d.PointCount, 0);
}

TEST(DataFileReading, TheTitleLineKeepsSixtyCharactersOfText) {
  const std::string title = "\xc3\xa9" + std::string(70, 'x');  // "é" then 70 x
  DataSet d = Read("0\r\n" + title + "\r\n");
  EXPECT_EQ(d.HeaderLine, "\xc3\xa9" + std::string(59, 'x'));
}

TEST(DataFileReading, FilesThatBreakTheFormat) {
  const struct {
    std::string text;
    std::string error;
    size_t lines_read;
  } cases[] = {
      {"", "line 1: no number of points", 0},
      {" \r\n\r\n \x1a 3", "line 3: no number of points", 0},
      {"abc = points\r\n", "line 1: number of points \"abc\" is not 0 to 300", 0},
      {"301\r\n", "line 1: number of points \"301\" is not 0 to 300", 0},
      {"\r\n-1\r\n", "line 2: number of points \"-1\" is not 0 to 300", 0},
      {"99999\r\n", "line 1: number of points \"99999\" is not 0 to 300", 0},
      {"2\r\nt\r\n  0 1 1\r\n", "line 3: point number \"0\" is not 1 to 300", 0},
      {"2\r\nt\r\n  1 1 1\r\n301 1 1\r\n", "line 4: point number \"301\" is not 1 to 300", 1},
      {"2\r\nt\r\n  1.5 1 1\r\n", "line 3: point number \"1.5\" is not 1 to 300", 0},
      {"2\r\nt\r\n  1 1.2.3 1\r\n", "line 3: \"1.2.3\" is not a number", 0},
      {"2\r\nt\r\n  1 1 .5\r\n", "line 3: \".5\" is not a number", 0},
      {"2\r\nt\r\n  1 1 1\r\n  2 2 760.\r\n", "line 4: \"760.\" is not a number", 1},
      {"2\r\nt\r\n  1 1 1\r\n  2 nan 1\r\n", "line 4: \"nan\" is not a number", 1},
      {"3\r\nt\r\n  1 1 1\r\n  2 2 2\r\n", "line 4: the file ends before point 3", 2},
      {"3\r\nt\r\n  1 1 1\r\n  2 2", "line 4: the file ends before point 3", 1},
      {"3\r\nt\r\n  1 1 1\r\n\x1a  3 3 3\r\n", "line 3: the file ends before point 3", 1},
      {"3\r\nt\r\n  1 1 1\r\n  3 3 3" + std::string(400, '0') + "\r\n",
       "line 4: \"300000000...\" is out of range", 1},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10) +
           "\x1b[2J",
       "line 1: number of points \"\xe2\x8c\x82"
       "ELF\xe2\x98\xbb\xe2\x98\xba\xe2\x98\xba  ...\" "
       "is not 0 to 300",
       0},
  };
  for (const auto& c : cases) {
    DataFileContents contents = ParseDataFile(c.text);
    EXPECT_EQ(contents.error, c.error) << c.text;
    EXPECT_EQ(contents.lines.size(), c.lines_read) << c.text;
  }
}

TEST(DataFileReading, ValuesBeyondTheBuildsRange) {
  DataFileContents contents = ParseDataFile("1\r\nt\r\n  1 1E39 -1E-40\r\n");
#ifdef CURVADA87
  EXPECT_EQ(contents.error, "");
  ASSERT_EQ(contents.lines.size(), 1u);
  EXPECT_EQ(contents.lines[0].x, 1e39);
  EXPECT_EQ(contents.lines[0].f, -1e-40);
#else
  EXPECT_EQ(contents.error, "line 3: \"1E39\" is out of range");
  EXPECT_EQ(ParseDataFile("1\r\nt\r\n  1 1 -1E-40\r\n").lines.at(0).f, 0);  // too small: 0
#endif
}

// The NIST StRD polynomial sets in the data file format read back exactly: each value is the
// double nearest to the decimal text of the file.
TEST(DataFileReading, StrdCopiesReadBackExactly) {
  for (const char* name :
       {"Norris", "Pontius", "Filip", "Wampler1", "Wampler2", "Wampler3", "Wampler4", "Wampler5"}) {
    SCOPED_TRACE(name);
    const std::string text =
        ReadBytes(std::string(REFERENCE_DIR) + "/strd/curvada/" + name + ".dat");
    ASSERT_FALSE(text.empty());
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const int count = std::atoi(line.c_str());
    std::getline(lines, line);
    DataFileContents contents = ParseDataFile(text);
    int n = 0;
    std::string syntax_error;
    while (std::getline(lines, line) && n < count) {
      std::istringstream fields(line);
      std::string i, x, f;
      fields >> i >> x >> f;
      ++n;
      for (const std::string& value : {x, f}) {
        if (syntax_error.empty() && (value.back() == '.' || value.front() == '.'))
          syntax_error = "line " + std::to_string(n + 2) + ": \"" + value + "\" is not a number";
      }
      if (!syntax_error.empty()) break;
      ASSERT_LT(static_cast<size_t>(n - 1), contents.lines.size());
      const DataFileLine& got = contents.lines[n - 1];
      EXPECT_EQ(got.number, std::atoi(i.c_str()));
      EXPECT_EQ(got.x, std::strtod(x.c_str(), nullptr)) << line;
      EXPECT_EQ(got.f, std::strtod(f.c_str(), nullptr)) << line;
    }
    // A point written without a digit after it ("760.") breaks the number syntax: the file is
    // refused with the line that holds it.
    EXPECT_EQ(contents.error, syntax_error);
    if (syntax_error.empty()) {
      EXPECT_EQ(contents.PointCount, count);
      EXPECT_EQ(contents.lines.size(), static_cast<size_t>(count));
    }
  }
}

// Slots 1..PointCount that no line names read as (0, 0) and enter the fit: they are counted
// for the caution. A line repeated fills no other slot; a line beyond the count fills none.
TEST(DataFileReading, SlotsNoLineNamesAreCounted) {
  const struct {
    std::string text;
    int unnamed;
  } cases[] = {
      {FormatDataFile(Points({{1, 2}, {2, 4.5}})), 0},
      {"0\r\nt\r\n", 0},
      {"300\r\nt\r\n  1 1 1\r\n300 3 3\r\n", 298},
      {"3\r\nt\r\n  1 1 1\r\n  3 3 3\r\n  2 2 2\r\n", 1},  // reading stops at 3
      {"3\r\nt\r\n  1 1 1\r\n  1 1 1\r\n  3 3 3\r\n", 1},
      {"2\r\nt\r\n  5 1 1\r\n  2 2 2\r\n", 1},
  };
  for (const auto& c : cases) {
    const DataFileContents contents = ParseDataFile(c.text);
    ASSERT_EQ(contents.error, "") << c.text;
    EXPECT_EQ(UnnamedPoints(contents), c.unnamed) << c.text;
  }
}

// A text that stops at a size limit (`cut`): wherever the limit falls before the first data
// set is whole (in the count, the title line, a point number, a value or the blank after it)
// the file is refused as too large; wherever it falls after (in the rest of the last line, the
// fit block, an appended data set) the points read as from the whole file.
TEST(DataFileReading, ATextCutAtALimitIsReadWholeOrRefusedAsTooLarge) {
  DataSet fitted = Points({{1.0 / 3, -2.5e-20}, {-7e30, 123456.789012}});
  fitted.HasFit = true;
  fitted.CoefficientCount = 2;
  fitted.Xavg = fitted.Favg = 1;
  const std::string points = FormatDataFile(Points({{1.0 / 3, -2.5e-20}, {-7e30, 123456.789012}}));
  const std::string with_fit = FormatDataFile(fitted);
  // Where the last point's F(X) ends in the file with a fit: F(X) CALC follows it.
  const std::string last_value = Sci(123456.789012);
  const size_t last_value_end = with_fit.find(last_value) + last_value.size();
  const struct {
    std::string text;
    size_t whole_from;  // the shortest cut text that holds the first data set whole
  } files[] = {
      {with_fit + points, last_value_end + 1},
      {"0 points\r\ntitle\r\n" + points, std::string("0 points\r\ntitle\r\n").size()},
  };
  for (const auto& file : files) {
    const DataFileContents whole = ParseDataFile(file.text);
    ASSERT_EQ(whole.error, "");
    for (size_t at = 0; at < file.text.size(); ++at) {
      const DataFileContents cut = ParseDataFile(std::string_view(file.text).substr(0, at), true);
      if (at < file.whole_from) {
        EXPECT_TRUE(cut.too_large) << at;
        EXPECT_EQ(cut.error, "the file is too large to read") << at;
      } else {
        EXPECT_EQ(cut.error, "") << at;
        DataSet a, b;
        StoreDataFile(whole, a);
        StoreDataFile(cut, b);
        EXPECT_EQ(FormatDataFile(b), FormatDataFile(a)) << at;
        EXPECT_EQ(b.HeaderLine, a.HeaderLine) << at;
      }
    }
  }
  // A character 26 ends the file before the limit: the text is whole, not cut.
  EXPECT_EQ(ParseDataFile("1\r\nt\r\n  1 1 1\x1a", true).error, "");
}

// The FileInput dialog on a screen, in a scratch folder.
class FileInputDialog : public FileInputFixture {};

TEST_F(FileInputDialog, ListingShowsTheTitlesAndEveryPoint) {
  WriteBytes("DATA.dat", FormatDataFile(Points({{1, 2}, {2, -4.5}})));
  Input("DATA{Enter}y");
  EXPECT_TRUE(data.HasData);
  EXPECT_EQ(DataFileName, "DATA.dat");
#ifdef CURVADA87
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :DATA", "List contents (Y/N)?Y",
              "  I         X                F(X)",
              "  1 1.00000000000000E+0000 2.00000000000000E+0000",
              "  2 2.00000000000000E+0000-4.50000000000000E+0000");
  EXPECT_EQ(h.Row(4).size(), 49u);
#else
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :DATA", "List contents (Y/N)?Y",
              "  I         X                F(X)", "  1 1.0000000000E+00 2.0000000000E+00",
              "  2 2.0000000000E+00-4.5000000000E+00");
#endif
}

TEST_F(FileInputDialog, WithoutListingNamesTheFile) {
  WriteBytes("DATA.", FormatDataFile(Points({{1, 2}})));
  Input("DATA.{Enter}n");
  EXPECT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 1);
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :DATA.", "List contents (Y/N)?N",
              "Reading data from : DATA.");
}

TEST_F(FileInputDialog, AnExtendedKeyAtTheListingQuestionLeavesNoScanCodeBehind) {
  WriteBytes("DATA.dat", FormatDataFile(Points({{1, 2}})));
  Input("DATA{Enter}{Down}");  // Down is 0 and 80, "P"
  EXPECT_TRUE(h.keyboard.Empty());
  EXPECT_EQ(h.Row(3), "Reading data from : DATA.dat");
}

TEST_F(FileInputDialog, AMissingNameIsAskedAgainOnTheFirstRow) {
  WriteBytes("DATA.dat", FormatDataFile(Points({{1, 2}})));
  std::filesystem::create_directory("folder.dat");
  Input("NONE{Enter}*.dat{Enter}folder.dat{Enter}DATA{Enter}N");
  EXPECT_EQ(h.Bells(), 6);
  EXPECT_TRUE(data.HasData);
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :DATA", "List contents (Y/N)?N",
              "Reading data from : DATA.dat");
}

TEST_F(FileInputDialog, AnEmptyNameReadsNothingAndLeavesTheDataSetAlone) {
  data.HasData = true;
  data.PointCount = 2;
  data.HeaderLine = "held";
  Input("NONE{Enter}{Enter}");
  EXPECT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 2);
  EXPECT_EQ(data.HeaderLine, "held");
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :");
}

TEST_F(FileInputDialog, ABrokenFileKeepsNoPointsAndSaysWhere) {
  WriteBytes("BAD.dat", "3\r\ntitle\r\n  1 1 1\r\n  2 2 x\r\n");
  Input("BAD{Enter}Y");
  EXPECT_FALSE(data.HasData);
  EXPECT_EQ(data.PointCount, 0);
  EXPECT_EQ(data.XValues[1], 0);
  EXPECT_EQ(h.Bells(), 2);
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :BAD", "List contents (Y/N)?Y",
              "title", "  1" + Sci(1, kFieldWidth) + Sci(1, kFieldWidth),
              "ERROR in line 4: \"x\" is not a number; no points read");
}

TEST_F(FileInputDialog, AFileThatCannotBeReadKeepsNoPoints) {
  ASSERT_EQ(mkfifo("PIPE.dat", 0600), 0);  // reading it would wait for a writer for ever
  Input("PIPE{Enter}N");
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :PIPE", "List contents (Y/N)?N", "",
              "ERROR: PIPE.dat cannot be read (it is not a regular file); no points read");
}

TEST_F(FileInputDialog, TheTitleLineIsShownAsText) {
  WriteBytes("ESC.dat", "0\r\n\x1b[2J\a\bend\r\n");
  Input("ESC{Enter}Y");
  EXPECT_EQ(h.Row(3),
            "\xe2\x86\x90[2J\xe2\x80\xa2\xe2\x97\x98"
            "end");
  EXPECT_EQ(h.Bells(), 0);
}

// The message quotes the token as the file writes it, on one row, whatever its bytes.
TEST_F(FileInputDialog, AMessageQuotesTheFilesCharacters) {
  WriteBytes("DEG.dat",
             "1\r\nt\r\n  1 20\xc2\xb0"
             "C 2\r\n");
  // Not a count on the first line: read as columns.
  WriteBytes("BIN.dat", std::string("1 2\n3 \x7f"
                                    "ELF\x02\x01\x01\0\0\0\x1b[2J",
                                    20));
  Input("DEG{Enter}N");
  EXPECT_ROWS(h, 5,
              "ERROR in line 3: \"20\xc2\xb0"
              "C\" is not a number; no points read");
  Input("BIN{Enter}N");
  EXPECT_ROWS(h, 5,
              "ERROR in line 2: \"\xe2\x8c\x82"
              "ELF\xe2\x98\xbb\xe2\x98\xba\xe2\x98\xba   \xe2\x86\x90[2J\" in column 2 is not a "
              "number; no points read");
}

// Points the file never names are read as (0, 0), and the user is told how many, with the
// listing or without it.
TEST_F(FileInputDialog, AFileWithUnnamedPointsIsReadWithACaution) {
  WriteBytes("GAPS.dat", "300\r\ntitle\r\n  1 1 1\r\n300 3 3\r\n");
  Input("GAPS{Enter}N");
  EXPECT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 300);
  EXPECT_EQ(data.XValues[300], 3);
  EXPECT_EQ(data.XValues[2], 0);
  EXPECT_ROWS(h, 3, "Reading data from : GAPS.dat", "",
              "CAUTION: the file gives no values for 298 of its 300 points;",
              "they are X = 0, F(X) = 0");

  Input("GAPS{Enter}Y");
  EXPECT_ROWS(h, 3, "title", "  1" + Sci(1, kFieldWidth) + Sci(1, kFieldWidth),
              "300" + Sci(3, kFieldWidth) + Sci(3, kFieldWidth),
              "CAUTION: the file gives no values for 298 of its 300 points;",
              "they are X = 0, F(X) = 0");

  WriteBytes("FULL.dat", FormatDataFile(Points({{1, 2}, {2, 4}})));
  Input("FULL{Enter}N");
  EXPECT_ROWS(h, 3, "Reading data from : FULL.dat");
}

// A value not zero but below the range's smallest magnitude (2.9E-39) reads as 0 in curvada,
// and the result line says how many did; zeros written as zeros are no cause for it. curvada87
// reads them as they are.
TEST_F(FileInputDialog, ValuesBelowTheRangeAreCountedInACaution) {
  WriteBytes("TINY.dat",
             "4\r\ntiny\r\n  1 1E-40 2\r\n  2 -2.5e-39 0.0E+00\r\n  3 3 1e-400\r\n  4 0.000 "
             "-0\r\n");
  Input("TINY{Enter}N");
  EXPECT_EQ(data.PointCount, 4);
#ifdef CURVADA87
  EXPECT_EQ(data.XValues[1], 1e-40);
  // Below the double's own range: 0 in both builds, without a word in curvada87.
  EXPECT_EQ(data.FValues[3], 0);
  EXPECT_ROWS(h, 3, "Reading data from : TINY.dat");
#else
  EXPECT_EQ(data.XValues[1], 0);
  EXPECT_EQ(data.XValues[2], 0);
  EXPECT_EQ(data.FValues[3], 0);
  EXPECT_ROWS(h, 3, "Reading data from : TINY.dat", "",
              "CAUTION: 3 values below 2.9E-39 read as 0");
#endif
  EXPECT_EQ(ParseDataFile("1\r\nt\r\n1 0 0.0e-50\r\n").values_read_as_zero, 0);
  EXPECT_EQ(ParseDataFile("1\r\nt\r\n1 1e-50 1\r\n").values_read_as_zero,
            kFitterRange.min_magnitude > 0 ? 1 : 0);
}

// Files larger than the reading limit (16 MiB), the limit falling in the middle of a value, of
// the title line, or of the fit block after the points. No value is read from a cut number:
// the first two are refused; the third holds its points inside the limit and is read.
TEST_F(FileInputDialog, AFileLargerThanTheLimitIsReadOnlyWhenItsPointsLieInside) {
  const std::string head = "2 = points\r\ntitle\r\n  1 1 1\r\n";
  // "2 1.23456789 5": the limit falls after "1.2".
  const std::string number =
      head + std::string(kMaxTextFileBytes - head.size() - 5, ' ') + "2 1.23456789 5\r\n";
  const std::string title =
      "2\r\n" + std::string(kMaxTextFileBytes, 't') + "\r\n  1 1 1\r\n  2 2 2\r\n";
  DataSet fitted = Points({{1, 2}, {2, 4}});
  fitted.HasFit = true;
  fitted.CoefficientCount = 2;
  fitted.Xavg = fitted.Favg = 1;
  std::string fit_block = FormatDataFile(fitted);
  fit_block.insert(fit_block.find("Coefficient"), std::string(kMaxTextFileBytes, ' '));
  const struct {
    std::string text;
    bool read;
  } cases[] = {{number, false}, {title, false}, {fit_block, true}};
  for (const auto& c : cases) {
    ASSERT_GT(c.text.size(), kMaxTextFileBytes);
    WriteBytes("BIG.dat", c.text);
    data = DataSet{};
    Input("BIG{Enter}N");
    EXPECT_EQ(data.HasData, c.read);
    if (c.read) {
      EXPECT_EQ(data.PointCount, 2);
      EXPECT_EQ(data.FValues[2], 4);
      EXPECT_ROWS(h, 3, "Reading data from : BIG.dat");
    } else {
      EXPECT_EQ(h.Bells(), 2);
      EXPECT_ROWS(h, 3, "Reading data from : BIG.dat", "",
                  "ERROR: BIG.dat is too large to read (more than 16 MiB); no points read");
    }
  }
}

}  // namespace
