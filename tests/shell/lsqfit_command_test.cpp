// The fit at work through the command loop: typed points, LsqFit, Interpolate, Zap and Print.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dataset/fitter_formats.h"
#include "dialogs/fit_report.h"
#include "fit/interpolation.h"
#include "support/beyond_range_points.h"
#include "support/fitter_test.h"

namespace {

// Four typed points; their least-squares parabola is F = -0.1 + 2.19 X - 0.05 X^2.
constexpr char kTypedPoints[] =
    "k{Enter}1{Enter}2.1{Enter}y2{Enter}3.9{Enter}y3{Enter}6.2{Enter}y4{Enter}7.8{Enter}n";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Traced: at X = 10 the parabola gives -0.1 + 21.9 - 5 = 16.8. The keys "im2.5" read it off at
// 2.5, giving -0.1 + 5.475 - 0.3125 = 5.0625, the value on row 2. Order 2 gives three
// coefficients.
TEST(FitCommands, TypedPointsFittedAndReadOffTheCurve) {
  FitterHarness h;
  h.Type(std::string(kTypedPoints) + "l2{Enter}n" + "im2.5{Enter}n");
  h.PlayLoop();
  ASSERT_TRUE(h.data.HasFit) << h.Dump();
  EXPECT_EQ(h.data.CoefficientCount, 3);
  EXPECT_NEAR(EvaluateFit(h.data, 0), -0.1, 1e-15);
  EXPECT_NEAR(EvaluateFit(h.data, 10), -0.1 + 21.9 - 5, 1e-13);
#ifdef CURVADA87
  EXPECT_EQ(h.Row(2), "F(X) =  5.06250000000000E+0000  more [Y/N]?");
#else
  EXPECT_EQ(h.Row(2), "F(X) =  5.0625000000E+00  more [Y/N]?");
#endif
  EXPECT_EQ(h.Row(25), "HIT RETURN FOR COMMAND MENU");
}

// The points are given out of order, and row 2 of the report starts with X = 1. The arrays are
// indexed from 1, so index 4 holds the largest point (4, 7.8) once sorted.
TEST(FitCommands, TheReportFollowsTheFitAndThePromptFollowsTheReport) {
  FitterHarness h;
  h.SetPoints({{4, 7.8}, {2, 3.9}, {1, 2.1}, {3, 6.2}});
  h.Type("1{Enter}y");
  h.PlayCommand('L');
  EXPECT_EQ(h.Row(1), FitTableHeading());
  EXPECT_EQ(h.Row(2).substr(0, 3 + kFieldWidth), "  1" + Sci(1)) << "sorted by X";
  EXPECT_EQ(h.Row(25), "HIT RETURN FOR COMMAND MENU");
  EXPECT_TRUE(h.data.HasFit);
  EXPECT_EQ(h.data.XValues[4], 4);
  EXPECT_EQ(h.data.FValues[4], 7.8);
}

TEST(FitCommands, ARefusedFitLeavesTheEarlierFitUsable) {
  FitterHarness h;
  h.SetPoints({{1, 2}, {2, 4}, {3, 6.5}});
  h.Type("1{Enter}n");
  h.PlayCommand('L');
  ASSERT_TRUE(h.data.HasFit);
  const Real before = EvaluateFit(h.data, 5);

  // With F values 2, 4 and -6 the sum is 0, so the order-2 fit is refused before anything of the
  // order-1 fit is overwritten.
  h.data.FValues[3] = -6;  // the mean of F(X) is now 0
  h.Type("2{Enter}");
  h.PlayCommand('L');
  EXPECT_EQ(h.Row(1), "Order of LsqFit polynomial fit ( 0 = end )? 2");
  EXPECT_EQ(h.Row(2), "Error: the mean of F(X) is 0, F(X) cannot be normalized...aborting");
  EXPECT_EQ(h.Row(3), "");
  EXPECT_EQ(h.Row(25), "HIT RETURN FOR COMMAND MENU");
  EXPECT_TRUE(h.data.HasFit);
  EXPECT_EQ(h.data.CoefficientCount, 2);
  EXPECT_EQ(EvaluateFit(h.data, 5), before);

  h.Type("m5{Enter}n");
  h.PlayCommand('I');
  // Interpolate still uses the kept fit: the value at X = 5 is exactly the one taken before the
  // refusal.
  EXPECT_EQ(h.Row(2), "F(X) = " + Sci(before) + "  more [Y/N]?");
}

TEST(FitCommands, EachRefusedFitHasItsLine) {
  const struct {
    std::initializer_list<std::pair<Real, Real>> points;
    int order;
    const char* line;
  } cases[] = {
      // A singular matrix found at the last elimination step has one dot more.
      {{{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 1, "Error: singular matrix....aborting"},
      {{{2, 1}, {2, 2}, {2, 3}, {2, 4}}, 2, "Error: singular matrix...aborting"},
      {{{-1, 1}, {0, 2}, {1, 4}},
       1,
       "Error: the mean of X is 0, X cannot be normalized...aborting"},
      {{{1, 5}, {2, 5}, {3, 5}}, 2, "Error: all F(X) values are equal, no curve to fit...aborting"},
      {kBeyondTheRange, 1,
       "Error: result beyond the range of real numbers, try a lower order...aborting"},
  };
  // A fresh harness for each case means no fit exists beforehand, so HasFit must stay false after
  // each refusal.
  for (const auto& c : cases) {
    FitterHarness h;
    h.SetPoints(c.points);
    h.Type(std::to_string(c.order) + "{Enter}");
    h.PlayCommand('L');
    EXPECT_EQ(h.Row(2), c.line);
    EXPECT_FALSE(h.data.HasFit) << c.line;
  }
}

// F values 3, 6, 12, 0 with a 3-point moving average: point 2 becomes (3 + 6 + 12) / 3 = 7 and
// point 3 becomes (6 + 12 + 0) / 3 = 6. X is untouched, and HasFit stays true even though F
// changed.
TEST(FitCommands, ZapSmoothsInPlaceAndKeepsTheFit) {
  FitterHarness h;
  h.SetPoints({{1, 3}, {2, 6}, {3, 12}, {4, 0}});
  h.data.HasFit = true;
  h.Type("f3{Enter}");
  h.PlayCommand('Z');
  EXPECT_ROWS(h, 1, "Smooth X, F(X), Both, or None? F", "", "Smoothing F(x)",
              "Enter number of points for moving average smoothing: 3", "", "Smoothing Complete!",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "HIT RETURN FOR COMMAND MENU");
  EXPECT_DOUBLE_EQ(h.data.FValues[2], 7);
  EXPECT_DOUBLE_EQ(h.data.FValues[3], 6);
  EXPECT_EQ(h.data.XValues[2], 2);
  EXPECT_TRUE(h.data.HasFit);
}

TEST(FitCommands, PrintAppendsTheReportAndAFailureIsShownOnTheMenuLine) {
  // The folder name carries the process id, so parallel runs do not share a printer file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("print-command-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  FitterHarness h;
  h.printer = Printer((dir / "LPT1.TXT").string());
  h.SetPoints({{1, 2}, {2, 4}, {3, 6.5}});
  h.Type("1{Enter}n");
  h.PlayCommand('L');
  h.PlayCommand('P');
  EXPECT_EQ(h.Row(1),
            "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit");
  // The file was new, so after one Print it holds exactly one report job.
  EXPECT_EQ(ReadFile(dir / "LPT1.TXT"), FitReportJob(h.data));

  // The parent folder does not exist, so opening the printer file fails.
  const std::string gone =
      (dir / "gone-M\u00fcller" / "LPT1.TXT").string();  // UTF-8, as hosts name
  h.printer = Printer(gone);
  h.PlayCommand('P');
  EXPECT_TRUE(h.Row(1).starts_with("Printer error: " + gone)) << h.Row(1);
  h.Type("0{Enter}");
  // After the printer error the loop still takes a command: the order question ends with 0 and
  // PlayCommand reports no program end.
  EXPECT_FALSE(h.PlayCommand('L').has_value()) << "the program goes on";

  // A printer that is a pipe nothing reads: refused at once, on the same line.
  const std::filesystem::path pipe = dir / "lp";
  // A FIFO with no reader would block an ordinary open; the expected message shows the Print
  // command refuses it at once instead.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  h.printer = Printer(pipe.string());
  h.PlayCommand('P');
  EXPECT_EQ(h.Row(1), "Printer error: " + pipe.string() + ": no program reads from it");
  std::filesystem::remove_all(dir);
}

}  // namespace
