// FileInput of column files, and of the file named on the command line: the first two numeric
// columns are X and F(X), the header (or the file's name) the title line, and a refusal names
// the line and keeps nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dataset/file_input_fixture.h"
#include "dataset/fitter_formats.h"
#include "dataset/scratch_folder.h"
#include "dialogs/data_file_dialogs.h"
#include "support/screen_test.h"

namespace {

class ColumnFileInput : public FileInputFixture {
 protected:
  void Start(const std::string& name, const ColumnChoice& columns = {}) {
    data = DataSet{};
    EXPECT_FALSE(h.Play([&] { ReadStartFile(h.console, data, name, columns); }));
  }
};

TEST_F(ColumnFileInput, ACsvWithAHeaderIsListedAndItsHeaderIsTheTitleLine) {
  WriteBytes("pull.csv", "# pull test\ntime_s,label,force_N\n0.5,a,1.49\n1.0,\"b,c\",2.11\n");
  Input("pull.csv{Enter}y");
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 2);
  EXPECT_EQ(data.XValues[2], 1.0);
  EXPECT_EQ(data.FValues[2], 2.11);
  EXPECT_EQ(data.HeaderLine, "time_s,label,force_N");
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :pull.csv", "List contents (Y/N)?Y",
              "time_s,label,force_N", "  1" + Sci(0.5) + Sci(1.49), "  2" + Sci(1) + Sci(2.11));
}

TEST_F(ColumnFileInput, BlankSeparatedColumnsWithoutAHeaderTakeTheFilesName) {
  WriteBytes("meas.txt", "\n  1\t 2.5   9\n2 4.5 9\r\n\n3 6.5 9\n");
  Input("meas.txt{Enter}n");
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 3);
  EXPECT_EQ(data.XValues[3], 3);
  EXPECT_EQ(data.FValues[3], 6.5);
  EXPECT_EQ(data.HeaderLine, "meas.txt");
  EXPECT_ROWS(h, 1, "Enter filename (d:\\path\\xxxxxxxx.xxx) :meas.txt", "List contents (Y/N)?N",
              "Reading data from : meas.txt");
  EXPECT_EQ(h.Bells(), 0);
}

// A column file's X or F(X) not 0 but below 2.9E-39 reads as 0 in curvada, and F says how
// many did; zeros written as zeros and unused columns are no cause for it. curvada87 reads them.
TEST_F(ColumnFileInput, ValuesBelowTheRangeAreCountedInACaution) {
  WriteBytes("tiny.csv", "x,y,note\n1e-40,2,1e-45\n2,-2.5E-39,x\n3,0.0e-50,x\n4,5,x\n");
  Input("tiny.csv{Enter}n");
  ASSERT_EQ(data.PointCount, 4);
#ifdef CURVADA87
  EXPECT_EQ(data.XValues[1], 1e-40);
  EXPECT_ROWS(h, 3, "Reading data from : tiny.csv");  // and no caution below
#else
  EXPECT_EQ(data.XValues[1], 0);
  EXPECT_EQ(data.FValues[2], 0);
  EXPECT_ROWS(h, 3, "Reading data from : tiny.csv", "",
              "CAUTION: 2 values below 2.9E-39 read as 0");
#endif
}

TEST_F(ColumnFileInput, RefusalsNameTheLineAndKeepNothing) {
  std::string many = "x y\n";
  for (int i = 1; i <= 301; ++i) many += std::to_string(i) + " 1\n";
  WriteBytes("many.txt", many);
  WriteBytes("empty.csv", "x,y\n1,2\n2,\n");
  WriteBytes("comma.txt", "x;y\n1;2\n2;3,5\n");
  WriteBytes("text.csv", "x,y\n1,2\n2,abc\n");
  const struct {
    const char* name;
    std::string row;
  } cases[] = {
      {"many.txt", "ERROR in line 302: more than 300 points; no points read"},
      {"empty.csv", "ERROR in line 3: the cell of column 2 (\"y\") is empty; no points read"},
      {"comma.txt",
       "ERROR in line 3: \"3,5\" has a decimal comma (use --decimal-comma); no points read"},
      {"text.csv", "ERROR in line 3: \"abc\" in column 2 (\"y\") is not a number; no points read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.Bells();  // the count starts afresh
    Input(std::string(c.name) + "{Enter}n");
    EXPECT_FALSE(data.HasData);
    EXPECT_EQ(data.PointCount, 0);
    EXPECT_EQ(data.XValues[1], 0);
    EXPECT_EQ(h.Bells(), 2);
    EXPECT_EQ(h.Row(5), c.row);
  }
}

TEST_F(ColumnFileInput, TheOwnFormatIsReadAsBeforeWhateverFollowsItsCount) {
  // A first line that holds only a count is the program's own data file, never columns.
  WriteBytes("own.dat", "2\nx,y\n  1 1 2\n  2 3 4\n");
  Input("own{Enter}n");
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 2);
  EXPECT_EQ(data.HeaderLine, "x,y");
  EXPECT_EQ(data.FValues[2], 4);
}

TEST_F(ColumnFileInput, TheStartFileShowsOneLineOfResult) {
  WriteBytes("meas.dat", "x y\n1 2\n2 4\n3 5\n");
  WriteBytes("bad.csv", "x,y\n1,2\n2,x\n");
  Start("meas");  // the ".dat" rule
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 3);
  EXPECT_EQ(data.HeaderLine, "x y");
  EXPECT_ROWS(h, 1, "3 points read from meas.dat");

  h.console.ClearWindow();
  Start("bad.csv");
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "ERROR in line 3: \"x\" in column 2 (\"y\") is not a number; no points read");

  h.console.ClearWindow();
  Start("none.csv");
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "ERROR: none.csv does not exist; no points read");

  std::filesystem::create_directory("folder.csv");
  h.console.ClearWindow();
  Start("folder.csv");
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "ERROR: folder.csv cannot be read (Is a directory); no points read");

  // An export's title lines and empty rows are skipped, and the result line says so.
  WriteBytes("lc7.csv",
             "Load cell LC-7\n,,\nPoint,load (N),signal (mV)\n1,0,0.01\n2,10,2.02\n"
             "3,20,4.05\n,,\n");
  h.console.ClearWindow();
  Start("lc7.csv");
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.PointCount, 3);
  EXPECT_EQ(data.XValues[3], 20);  // the Point column is not X
  EXPECT_EQ(data.FValues[3], 4.05);
  EXPECT_ROWS(h, 1, "3 points read from lc7.csv, 3 lines skipped");

  // --x and --y choose the columns as curvada-fit's do: by name or by number.
  h.console.ClearWindow();
  Start("lc7.csv", {"signal (mV)", "1"});
  ASSERT_TRUE(data.HasData);
  EXPECT_EQ(data.XValues[3], 4.05);
  EXPECT_EQ(data.FValues[3], 3);
  h.console.ClearWindow();
  Start("lc7.csv", {"force", ""});
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "ERROR: --x: no column named \"force\"; no points read");
  h.console.ClearWindow();
  WriteBytes("saved.dat", "  2 = Total number of data points\n  I  X  F(X)\n  1 1 3\n  2 2 5\n");
  Start("saved", {"1", "2"});
  EXPECT_FALSE(data.HasData);
  EXPECT_ROWS(h, 1, "ERROR: saved.dat is a data file: no columns to choose; no points read");
}

}  // namespace
