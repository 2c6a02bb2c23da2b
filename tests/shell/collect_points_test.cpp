// K and F collect points into a fresh data set: the held points, their fit, title line and
// scales are replaced only when a point was typed or a file was read, and a rescue written
// while K runs keeps both the held points and those typed so far.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dataset/data_file_format.h"
#include "dataset/scratch_folder.h"
#include "shell/rescue_file.h"
#include "support/fitter_test.h"

namespace {

// Points with a fit, as a file read and an LsqFit leave them.
void HoldFittedPoints(FitterHarness& h) {
  h.SetPoints({{1, 2}, {2, 4.5}, {3, 7}});
  DataSet& d = h.data;
  d.HeaderLine = "held title";
  d.HasFit = true;
  d.CoefficientCount = 2;
  d.Coefficients[1] = -0.2;
  d.Coefficients[2] = 1.3;
  d.CoefficientErrors[1] = 0.01;
  d.CoefficientErrors[2] = 0.02;
  d.Xavg = 2;
  d.Favg = 4.5;
  d.CorrelationCoefficient = 0.99;
  for (int i = 1; i <= 3; ++i) d.CalculatedValues[i] = d.Residuals[i] = 0.1 * i;
  h.shell.Plot.RescaleNeeded = false;
}

// Everything of the held data set a later command can see.
std::string Held(const FitterHarness& h) {
  return FormatDataFile(h.data) + "|" + h.data.HeaderLine + "|" + std::to_string(h.data.HasData) +
         std::to_string(h.data.HasFit) + std::to_string(h.shell.Plot.RescaleNeeded);
}

TEST(CollectPoints, EveryWayOutWithoutPointsKeepsTheHeldDataSetWhole) {
  ScratchFolder folder;
  WriteBytes("BAD.dat", "3\r\ntitle\r\n  1 1 1\r\n  2 2 x\r\n");
  ASSERT_EQ(mkfifo("PIPE.dat", 0600), 0);
  const struct {
    int command;
    const char* keys;
    const char* last_row;  // the last row the command writes
  } cases[] = {
      {'F', "{Enter}", "Enter filename (d:\\path\\xxxxxxxx.xxx) :"},
      {'F', "NONE{Enter}{Enter}", "Enter filename (d:\\path\\xxxxxxxx.xxx) :"},
      {'F', "BAD{Enter}N", "ERROR in line 4: \"x\" is not a number; no points read"},
      {'F', "PIPE{Enter}N",
       "ERROR: PIPE.dat cannot be read (it is not a regular file); no points read"},
      {'K', "{Esc}", "[A]utomatic=C/R, [M]anual point sequence, or [Q]uit!"},
      {'K', "Q", "Total points entered = 0"},
      {'K', "M0{Enter}", "Total points entered = 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.command)) + c.keys);
    FitterHarness h;
    HoldFittedPoints(h);
    const std::string before = Held(h);
    h.Type(c.keys);
    EXPECT_FALSE(h.PlayCommand(c.command)) << h.Dump();
    EXPECT_EQ(Held(h), before);
    EXPECT_FALSE(h.shell.Collecting);
    const std::vector<std::string> rows = h.RowsFrom(1, 24);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), c.last_row);
    EXPECT_EQ(h.Row(25), "HIT RETURN FOR COMMAND MENU");
  }
}

TEST(CollectPoints, PointsTypedOrAFileReadReplaceTheHeldDataSet) {
  ScratchFolder folder;
  DataSet file;
  file.ClearPoints();
  file.PointCount = 1;
  file.XValues[1] = 8;
  file.FValues[1] = 9;
  WriteBytes("NEW.dat", FormatDataFile(file));
  WriteBytes("NONE.dat", "0\r\nempty\r\n");
  const struct {
    int command;
    const char* keys;
    int16_t points;
    const char* header;
  } cases[] = {
      {'F', "NEW{Enter}N", 1, "  I         X                F(X)              F(X) CALC    "},
      {'F', "NONE{Enter}N", 0, "empty"},  // a file of 0 points is a file read
      {'K', "A8{Enter}9{Enter}N", 1, ""},
      {'K', "M5{Enter}8{Enter}9{Enter}0{Enter}", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.command)) + c.keys);
    FitterHarness h;
    HoldFittedPoints(h);
    h.Type(c.keys);
    EXPECT_FALSE(h.PlayCommand(c.command)) << h.Dump();
    EXPECT_TRUE(h.data.HasData);
    EXPECT_FALSE(h.data.HasFit);
    EXPECT_TRUE(h.shell.Plot.RescaleNeeded);
    EXPECT_EQ(h.data.PointCount, c.points);
    EXPECT_EQ(h.data.HeaderLine, c.header);
    for (int i = 1; i < c.points; ++i) {  // the slots no point named are 0, not the old points
      EXPECT_EQ(h.data.XValues[i], 0) << i;
      EXPECT_EQ(h.data.FValues[i], 0) << i;
    }
    if (c.points > 0) {
      EXPECT_EQ(h.data.XValues[c.points], 8);
    }
  }
}

// Mid-K the rescue holds the held points (what a reader takes) and then the points typed so
// far; a point half typed is not among them.
TEST(CollectPoints, ARescueMidEntryKeepsTheHeldPointsFirstAndTheTypedOnesAfter) {
  ScratchFolder folder;
  FitterHarness h;
  HoldFittedPoints(h);
  const std::string held = FormatDataFile(h.data);
  h.Type("A5{Enter}6{Enter}Y7{Enter}");
  const auto end = h.PlayCommand('K');
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, EndKind::kEndOfInput);  // still typing point 2
  ASSERT_TRUE(h.shell.Collecting);

  const std::string path = WriteRescueFile(h.data, IncomingPoints(h.shell), folder.Path().string());
  ASSERT_FALSE(path.empty());
  const std::string rescued = ReadBytes(path);
  DataSet typed;
  typed.ClearPoints();
  typed.PointCount = 1;
  typed.XValues[1] = 5;
  typed.FValues[1] = 6;
  EXPECT_EQ(rescued, held + FormatDataFile(typed));
  const DataFileContents first = ParseDataFile(rescued);
  ASSERT_EQ(first.error, "");
  DataSet back;
  StoreDataFile(first, back);
  EXPECT_EQ(back.PointCount, 3);
  EXPECT_EQ(back.FValues[2], 4.5);
  EXPECT_EQ(RescueReportLine(h.data, IncomingPoints(h.shell), folder.Path().string()),
            "Your data were saved in: " + (folder.Path() / "CURVADA-RESCUE-2.dat").string());

  // With nothing held, the points typed so far are the file's first set.
  FitterHarness empty;
  empty.Type("A5{Enter}6{Enter}Y");
  empty.PlayCommand('K');
  EXPECT_EQ(
      ReadBytes(WriteRescueFile(empty.data, IncomingPoints(empty.shell), folder.Path().string())),
      FormatDataFile(typed));
}

}  // namespace
