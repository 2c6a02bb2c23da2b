// Save: the data file format to the byte, and a save that never destroys what was there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dataset/fitter_formats.h"
#include "dataset/scratch_folder.h"
#include "dialogs/data_file_dialogs.h"
#include "support/screen_test.h"

namespace {

// Point slots are indexed from 1, so slot 0 stays unused. With no fit set, FormatDataFile writes
// only the header and the X and F(X) columns; HasData marks the set as loaded.
DataSet TwoPoints() {
  DataSet d;
  d.PointCount = 2;
  d.XValues[1] = 1;
  d.FValues[1] = 2;
  d.XValues[2] = 2;
  d.FValues[2] = 4.5;
  d.HasData = true;
  return d;
}

// Two points and a fit of order 3 with round figures.
DataSet TwoPointsFitted() {
  DataSet d = TwoPoints();
  d.HasFit = true;
  // The fitted columns are written multiplied by Favg. Point 1: 0.5 × 3.25 = 1.625 in F(X) CALC
  // and -0.1 × 3.25 = -0.325 in RESID. Point 2: 1.5 × 3.25 = 4.875 and 0.2 × 3.25 = 0.65, as in
  // the expected rows.
  d.Favg = 3.25;
  d.Xavg = 1.5;
  d.CalculatedValues[1] = 0.5;
  d.Residuals[1] = -0.1;
  d.CalculatedValues[2] = 1.5;
  d.Residuals[2] = 0.2;
  // Four coefficients are a fit of order 3; the block lists A1 to A4, each with its error beside
  // it.
  d.CoefficientCount = 4;
  const Real a[] = {1, -2.5, 0.125, 1e-5}, e[] = {0.5, 0.25, 0, 3e-7};
  for (int k = 1; k <= 4; ++k) {
    d.Coefficients[k] = a[k - 1];
    d.CoefficientErrors[k] = e[k - 1];
  }
  // Only five decimals are written, so 0.987654 appears as 0.98765.
  d.CorrelationCoefficient = 0.987654;
  return d;
}

// An empty text gives no lines, since start 0 equals size 0. A last piece without CR LF fails the
// check and is left out of the result.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each line ends at the next CR LF and start skips its two bytes. Two CR LF in a row give an
  // empty string, which is how the blank lines of the fit block appear.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// The point count is right-aligned in three columns: 2 becomes "  2", while 120 fills the field.
const char kHeader[] =
    "  2 = Total number of data points\r\n"
    "  I         X                F(X)              F(X) CALC             RESID\r\n";

// Under CURVADA87 numbers have 14 mantissa digits and a four-digit exponent; otherwise 10 digits
// and a two-digit exponent. Whole bytes are compared, so CR LF and spacing count too.
TEST(DataFileFormat, TwoPointsToTheByte) {
#ifdef CURVADA87
  EXPECT_EQ(FormatDataFile(TwoPoints()),
            std::string(kHeader) +
                "  1  1.00000000000000E+0000  2.00000000000000E+0000\r\n"
                "  2  2.00000000000000E+0000  4.50000000000000E+0000\r\n");
#else
  EXPECT_EQ(FormatDataFile(TwoPoints()), std::string(kHeader) +
                                             "  1  1.0000000000E+00  2.0000000000E+00\r\n"
                                             "  2  2.0000000000E+00  4.5000000000E+00\r\n");
#endif
}

// A negative value takes the place of the space before it, so A2 reads "A2-2.5…" and point 1's
// residual follows a single space.
TEST(DataFileFormat, FitBlockOfOrderThree) {
#ifdef CURVADA87
  const std::vector<std::string> expected = {
      "  2 = Total number of data points",
      "  I         X                F(X)              F(X) CALC             RESID",
      "  1  1.00000000000000E+0000  2.00000000000000E+0000  1.62500000000000E+0000 "
      "-3.25000000000000E-0001",
      "  2  2.00000000000000E+0000  4.50000000000000E+0000  4.87500000000000E+0000  "
      "6.50000000000000E-0001",
      "",
      "Coefficient                Errors",
      "A1 1.00000000000000E+0000  5.00000000000000E-0001 Constant term",
      "A2-2.50000000000000E+0000  2.50000000000000E-0001",
      "A3 1.25000000000000E-0001  0.00000000000000E+0000",
      "A4 1.00000000000000E-0005  3.00000000000000E-0007",
      "",
      "Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .",
      "",
      "Where Xn   = X/Xavg      and Xavg =  1.50000000000000E+0000",
      "Where F(X) = Fn(Xn)*Favg and Favg =  3.25000000000000E+0000",
      "",
      "Correlation coefficient is 0.98765",
  };
#else
  const std::vector<std::string> expected = {
      "  2 = Total number of data points",
      "  I         X                F(X)              F(X) CALC             RESID",
      "  1  1.0000000000E+00  2.0000000000E+00  1.6250000000E+00 -3.2500000000E-01",
      "  2  2.0000000000E+00  4.5000000000E+00  4.8750000000E+00  6.5000000000E-01",
      "",
      "Coefficient                Errors",
      "A1 1.0000000000E+00  5.0000000000E-01 Constant term",
      "A2-2.5000000000E+00  2.5000000000E-01",
      "A3 1.2500000000E-01  0.0000000000E+00",
      "A4 1.0000000000E-05  3.0000000000E-07",
      "",
      "Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .",
      "",
      "Where Xn   = X/Xavg      and Xavg =  1.5000000000E+00",
      "Where F(X) = Fn(Xn)*Favg and Favg =  3.2500000000E+00",
      "",
      "Correlation coefficient is 0.98765",
  };
#endif
  // Compared as lines, so a failure points at the line that differs.
  EXPECT_EQ(Lines(FormatDataFile(TwoPointsFitted())), expected);
}

// 120 points give 2 header lines plus 120 rows, 122 in all. Odd i has F(X) -1 and even i has 1e-3,
// so point 120 ends with 1e-3 and its index fills the three columns.
TEST(DataFileFormat, HundredTwentyPointsAndNegativeValues) {
  DataSet d;
  d.PointCount = 120;
  for (int i = 1; i <= 120; ++i) {
    d.XValues[i] = -i;
    d.FValues[i] = i % 2 ? -1.0 : 1e-3;
  }
  std::vector<std::string> lines = Lines(FormatDataFile(d));
  ASSERT_EQ(lines.size(), 122u);
  EXPECT_EQ(lines[0], "120 = Total number of data points");
#ifdef CURVADA87
  EXPECT_EQ(lines[2], "  1 -1.00000000000000E+0000 -1.00000000000000E+0000");
  EXPECT_EQ(lines[121], "120 -1.20000000000000E+0002  1.00000000000000E-0003");
#else
  EXPECT_EQ(lines[2], "  1 -1.0000000000E+00 -1.0000000000E+00");
  EXPECT_EQ(lines[121], "120 -1.2000000000E+02  1.0000000000E-03");
#endif
}

TEST(DataFileFormat, ValuesOutOfRangeFillTheirFieldWithStars) {
  DataSet d = TwoPointsFitted();
  d.Favg = 1e300;  // F(X) CALC and RESID times Favg overflow in curvada, or are infinite
  d.CalculatedValues[1] = 1e300;
  std::vector<std::string> lines = Lines(FormatDataFile(d));
  const std::string stars(kFieldWidth, '*');
  EXPECT_NE(lines[2].find(" " + stars), std::string::npos) << lines[2];
  // No line may carry a C library spelling of NaN or infinity.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("nan"), std::string::npos);
    EXPECT_EQ(line.find("inf"), std::string::npos);
  }
}

TEST(DataFileFormat, TheLargestValuesOfTheRangeReadBack) {
  // Rounded up, DBL_MAX's last digit would be written beyond the double's range, and the
  // saved file could not be read again.
  DataSet d = TwoPoints();
  d.XValues[1] = kFitterRange.max_magnitude;
  d.FValues[1] = -kFitterRange.max_magnitude;
  // The value just below the largest is saved and read back as well.
  d.XValues[2] = std::nextafter(kFitterRange.max_magnitude, 0.0);
  const std::string file = FormatDataFile(d);
#ifdef CURVADA87
  EXPECT_EQ(Lines(file)[2], "  1  1.79769313486231E+0308 -1.79769313486231E+0308");
#else
  EXPECT_EQ(Lines(file)[2], "  1  1.7014118346E+38 -1.7014118346E+38");
#endif
  // ParseDataFile reports success with an empty error and gives one entry per point. Values are
  // compared through Sci, so they must agree at the written precision.
  const DataFileContents back = ParseDataFile(file);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(Sci(back.lines[0].x), Sci(d.XValues[1]));
  EXPECT_EQ(Sci(back.lines[0].f), Sci(d.FValues[1]));
  EXPECT_EQ(Sci(back.lines[1].x), Sci(d.XValues[2]));
}

// The Save dialog on a screen, in a scratch folder.
class SaveDialog : public ::testing::Test {
 protected:
  // Declared first, so it is built first and the current directory is already the scratch folder
  // when the harness starts. Relative names such as "OLD.dat" therefore land in it.
  ScratchFolder folder;
  ScreenHarness h;
  // Every test saves these two points unless it changes data first.
  DataSet data = TwoPoints();

  // An empty result from Play means WriteDataFile returned on its own after the typed keys.
  void Save(std::string_view keys) {
    h.Type(keys);
    EXPECT_FALSE(h.Play([&] { WriteDataFile(h.console, data); })) << "the dialog ends by itself";
  }
  // A file that does not exist reads as an empty string.
  std::string File(const std::string& name) { return ReadBytes(folder.Path() / name); }
};

// A name without a dot gets ".dat"; a name with one, even a trailing dot, is kept as typed. Each
// name is new, so there is no question and no bell. The sorted names put "RESULTS." before
// "RESULTS.TXT" before "RESULTS.dat", since capitals sort before lowercase.
TEST_F(SaveDialog, NewFileAndTheDatRule) {
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {
      {"RESULTS", "RESULTS.dat"}, {"RESULTS.TXT", "RESULTS.TXT"}, {"RESULTS.", "RESULTS."}};
  for (const auto& c : cases) {
    Save(std::string(c.typed) + "{Enter}");
    EXPECT_EQ(File(c.file), FormatDataFile(data)) << c.typed;
    EXPECT_EQ(DataFileName, c.file);
    EXPECT_ROWS(h, 1, std::string("Enter filename (d:xxxxxxxx.xxx) ") + c.typed, "",
                std::string("Data saved in file: ") + c.file);
    EXPECT_EQ(h.Bells(), 0);
  }
  EXPECT_EQ(FolderNames(folder.Path()),
            (std::vector<std::string>{"RESULTS.", "RESULTS.TXT", "RESULTS.dat"}));
}

TEST_F(SaveDialog, ANameIsOneTypedLineOfAtMost126Characters) {
  // Of 130 typed characters only 126 are kept, and ".dat" follows them.
  Save(std::string(130, 'N') + "{Enter}");
  EXPECT_EQ(DataFileName, std::string(126, 'N') + ".dat");
  EXPECT_EQ(File(DataFileName), FormatDataFile(data));
}

TEST_F(SaveDialog, EmptyNameWritesNothing) {
  // The expected screen ends at the prompt row, with no saved or error message.
  Save("{Enter}");
  EXPECT_TRUE(FolderNames(folder.Path()).empty());
  EXPECT_ROWS(h, 1, "Enter filename (d:xxxxxxxx.xxx)");
}

TEST_F(SaveDialog, EnterOrEscAtTheQuestionLeavesTheFileAlone) {
  for (const char* key : {"{Enter}", "{Esc}"}) {
    // The old file is written again before each answer, so each pass starts from the same bytes.
    WriteBytes("OLD.dat", "old contents");
    Save(std::string("OLD{Enter}") + key);
    EXPECT_EQ(File("OLD.dat"), "old contents");
    EXPECT_ROWS(h, 1, "Enter filename (d:xxxxxxxx.xxx) OLD",
                "File = OLD.dat already exists: OverWrite, Append, C/R?");
    EXPECT_EQ(h.Bells(), 2);
  }
}

TEST_F(SaveDialog, OtherKeysOnlyRingAndExtendedKeysAreOneKey) {
  WriteBytes("OLD.dat", "old contents");
  // End arrives as 0 and 79 ("O"), F7 as 0 and 65 ("A"): neither may answer the question.
  Save("OLD{Enter}x{End}{F7}{Esc}");
  EXPECT_EQ(File("OLD.dat"), "old contents");
  // The question accounts for 2 bells; x, End and F7 ring 2 each. An empty keyboard shows that
  // each extended key's second byte was taken with its first.
  EXPECT_EQ(h.Bells(), 2 + 3 * 2);
  EXPECT_TRUE(h.keyboard.Empty());
}

TEST_F(SaveDialog, OverWriteReplacesTheFileAndKeepsItsPermissions) {
  // The 5000-byte old file is longer than the new one, so any tail left over would show in the
  // comparison.
  WriteBytes("OLD.dat", std::string(5000, 'x'));
  chmod("OLD.dat", 0640);
  Save("OLD.dat{Enter}o");
  EXPECT_EQ(File("OLD.dat"), FormatDataFile(data));
  struct stat st;
  ASSERT_EQ(stat("OLD.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only the saved name remains, so nothing temporary is left in the folder. The expected row
  // echoes a lowercase o as "O".
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"OLD.dat"});
  EXPECT_ROWS(h, 1, "Enter filename (d:xxxxxxxx.xxx) OLD.dat",
              "File = OLD.dat already exists: OverWrite, Append, C/R?O", "",
              "Data saved in file: OLD.dat");
}

TEST_F(SaveDialog, OverWriteThroughALinkReplacesTheFileItPointsTo) {
  WriteBytes("real.dat", "old");
  std::filesystem::create_symlink("real.dat", "link.dat");
  Save("link.dat{Enter}O");
  // The link stays a link and its target holds the new data, so the save writes through the link.
  EXPECT_TRUE(std::filesystem::is_symlink("link.dat"));
  EXPECT_EQ(File("real.dat"), FormatDataFile(data));
}

// Both names show the new bytes and the link count stays 2, so the existing file is rewritten in
// place. The owner is checked only under root, since chown to another user needs it.
TEST_F(SaveDialog, OverWriteKeepsTheOwnerAndEveryHardLink) {
  WriteBytes("OLD.dat", "old contents");
  std::filesystem::create_hard_link("OLD.dat", "OTHER.dat");
  const bool root = geteuid() == 0;
  if (root) {  // someone else's file, saved by root
    ASSERT_EQ(chown("OLD.dat", 1234, 5678), 0);
  }
  Save("OLD.dat{Enter}O");
  EXPECT_EQ(File("OLD.dat"), FormatDataFile(data));
  EXPECT_EQ(File("OTHER.dat"), FormatDataFile(data));
  struct stat st;
  ASSERT_EQ(stat("OLD.dat", &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"OLD.dat", "OTHER.dat"}));
  EXPECT_EQ(h.Row(4), "Data saved in file: OLD.dat");
}

TEST_F(SaveDialog, AppendCutsAtAnEndOfFileCharacterNearTheEnd) {
  const std::string old = FormatDataFile(TwoPointsFitted());
  // The old data ends with byte 0x1A and 13 bytes after it. The expected result is the old data
  // followed by the new, so the appended data starts where that byte stood.
  WriteBytes("OLD.dat", old + "\x1a" + "junk after it");
  Save("OLD{Enter}a");
  EXPECT_EQ(File("OLD.dat"), old + FormatDataFile(data));
  EXPECT_ROWS(h, 1, "Enter filename (d:xxxxxxxx.xxx) OLD",
              "File = OLD.dat already exists: OverWrite, Append, C/R?A", "",
              "Data saved in file: OLD.dat");
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"OLD.dat"});
}

TEST_F(SaveDialog, AppendKeepsAnEndOfFileCharacterFurtherBack) {
  // Here 0x1A sits 200 bytes before the end and is kept along with them.
  const std::string old = "\x1a" + std::string(200, 'x');
  WriteBytes("OLD.dat", old);
  Save("OLD{Enter}A");
  EXPECT_EQ(File("OLD.dat"), old + FormatDataFile(data));
}

// Each failure is reported on the row above the cursor, with at least 2 bells. The folder stays
// empty afterwards. "*" is refused by its own check, and "/dev/./full" keeps its name because it
// holds a dot; the O answers the existing-file question.
TEST_F(SaveDialog, FailuresAreOneLineAndLoseNothing) {
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {
      {"nofolder/RESULTS{Enter}",
       "ERROR: Data NOT saved in file: nofolder/RESULTS.dat (No such file or directory)"},
      {"*{Enter}",
       "ERROR: Data NOT saved in file: *.dat (a file name must not hold \"*\" or \"?\")"},
      {"/dev/./full{Enter}O",
       "ERROR: Data NOT saved in file: /dev/./full (No space left on device)"},
  };
  for (const auto& c : cases) {
    Save(c.keys);
    EXPECT_EQ(h.Row(h.screen.CursorRow() - 1), c.message) << h.Dump();
    EXPECT_GE(h.Bells(), 2);
  }
  EXPECT_TRUE(FolderNames(folder.Path()).empty());
}

TEST_F(SaveDialog, APipeWithoutAReaderIsRefusedAtOnce) {
  // Nothing opens the pipe for reading, yet the expected message comes without waiting.
  ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
  Save("pipe.dat{Enter}O");
  EXPECT_EQ(h.Row(h.screen.CursorRow() - 1),
            "ERROR: Data NOT saved in file: pipe.dat (no program reads from it)");
}

TEST_F(SaveDialog, ADirectoryIsNotAFileToSaveIn) {
  std::filesystem::create_directory("some.dir");
  // The dot in "some.dir" keeps ".dat" off, and the error lands on row 3, right after the prompt
  // row and a blank row.
  Save("some.dir{Enter}");
  EXPECT_EQ(h.Row(3), "ERROR: Data NOT saved in file: some.dir (Is a directory)");
}

// A disk that fills up during the save: the file-size limit makes every write past it fail.
class SmallDisk {
 public:
  // Lowers only the soft limit and keeps the old one to restore. A write that would pass the limit
  // fails and shows as "File too large".
  explicit SmallDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallDisk() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_;
};

TEST_F(SaveDialog, AFullDiskNeverDestroysTheOldFile) {
  // 300 rows of at least 41 bytes each (12300 bytes in the shorter format) cannot fit in 4096
  // bytes, so every answer hits the limit.
  for (int i = 1; i <= 300; ++i) data.XValues[i] = data.FValues[i] = i;
  data.PointCount = 300;
  // The old file ends with 0x1A, so an append would also cut it there.
  const std::string old = "old data\r\n\x1a";
  WriteBytes("OLD.dat", old);
  for (const char* answer : {"O", "A"}) {
    {
      // The inner braces keep the limit around the save only; the check below reads the file with
      // the old limit back.
      SmallDisk disk(4096);
      Save(std::string("OLD{Enter}") + answer);
    }
    EXPECT_EQ(File("OLD.dat"), old) << answer;
    EXPECT_EQ(h.Row(h.screen.CursorRow() - 1),
              "ERROR: Data NOT saved in file: OLD.dat (File too large)");
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"OLD.dat"}) << answer;
  }
  {
    SmallDisk disk(4096);
    // A new name that fails must not leave a file behind either.
    Save("NEW{Enter}");
  }
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"OLD.dat"});
}

}  // namespace
