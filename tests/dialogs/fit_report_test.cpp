// The fit report on the screen and the printed report, row by row in both builds.
#include "dialogs/fit_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dataset/fitter_formats.h"
#include "support/screen_test.h"

namespace {

// A fit of order 1 through three points with values chosen to be easy to read.
DataSet SmallFit() {
  DataSet d;
  // The point arrays are indexed from 1, so the fields this function does not set keep whatever
  // ClearPoints leaves in them.
  d.ClearPoints();
  const Real x[] = {1, 2, 4}, f[] = {2, 3, -5}, calc[] = {0.5, -0.25, 1},
             resid[] = {0.125, 0, -1.5};
  // Point i takes element i-1 of each local array, which fills points 1 to 3.
  for (int i = 1; i <= 3; ++i) {
    d.XValues[i] = x[i - 1];
    d.FValues[i] = f[i - 1];
    d.CalculatedValues[i] = calc[i - 1];
    d.Residuals[i] = resid[i - 1];
  }
  d.PointCount = 3;
  // A fit of order 1 has two coefficients. A1 is labelled "Constant term" in the block, and its
  // error is printed beside it.
  d.CoefficientCount = 2;
  d.Coefficients[1] = 1.5;
  d.Coefficients[2] = -0.25;
  d.CoefficientErrors[1] = 0.125;
  d.CoefficientErrors[2] = 2.5e-3;
  // The screen table shows X and F(X) as stored, but multiplies the calculated values and
  // residuals by Favg. For point 1, 0.5 × 2 gives 1.0 and 0.125 × 2 gives 0.25. For point 3, 1 × 2
  // gives 2 and -1.5 × 2 gives -3.
  d.Xavg = 2.5;
  d.Favg = 2;
  // The block prints this with five decimals, as "0.98765".
  d.CorrelationCoefficient = 0.987654;
  // Both flags are set so the report takes its full path. The print tests clear HasFit to get only
  // the point columns.
  d.HasData = d.HasFit = true;
  return d;
}

// The screen report and the printed job both carry these note rows.
const std::vector<std::string> kNote = {
    "NOTE Original X and F(X) data have been normalized to increase",
    "the accuracy of the solution.",
    "",
    "To use the calculated equation Fn(Xn), first divide the input X",
    "by Xavg, plug Xn = X/Xavg into equation to get Fn(Xn), then get",
    "F(X) = Fn(Xn)*Favg"};
// The screen table and the printed table share this heading row.
constexpr char kHeading[] =
    "  I        X               F(X)             F(X) CALC            RESID";

#ifdef CURVADA87
// In this build each number has 15 significant digits and a four-digit exponent.
const std::vector<std::string> kSmallBlock = {
    "Coefficient                Errors",
    "A1 =  1.50000000000000E+0000  1.25000000000000E-0001 Constant term",
    "A2 = -2.50000000000000E-0001  2.50000000000000E-0003",
    "",
    "Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .",
    "",
    "Where Xn   = X/Xavg      and Xavg =  2.50000000000000E+0000",
    "Where F(X) = Fn(Xn)*Favg and Favg =  2.00000000000000E+0000",
    "",
    "Correlation coefficient is 0.98765"};
#else
// In this build each number has 11 significant digits and a two-digit exponent.
const std::vector<std::string> kSmallBlock = {
    "Coefficient                Errors",
    "A1 =  1.5000000000E+00  1.2500000000E-01 Constant term",
    "A2 = -2.5000000000E-01  2.5000000000E-03",
    "",
    "Fn(Xn) = A1 + A2*Xn + A3*Xn*Xn + A4*Xn*Xn*Xn + . . .",
    "",
    "Where Xn   = X/Xavg      and Xavg =  2.5000000000E+00",
    "Where F(X) = Fn(Xn)*Favg and Favg =  2.0000000000E+00",
    "",
    "Correlation coefficient is 0.98765"};
#endif

// Concatenates the lists of rows in order, so an expected screen or job can be built from its
// shared pieces.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// With no key typed, the script stops at the question. The screen then shows, from row 1: a bar, a
// blank row, the note, a blank row, another bar, and the question.
TEST(ShowFitReport, TheNoteComesFirstBetweenTwoBars) {
  ScreenHarness h;
  const DataSet d = SmallFit();
  h.Play([&] { ShowFitReport(h.console, d); });  // the script ends at the question
  // This is the light shade character. Each bar is 64 of them.
  const std::string shade = "\u2591";
  std::string bars;
  for (int i = 0; i < 64; ++i) bars += shade;
  EXPECT_EQ(
      h.RowsFrom(1),
      Join({{bars, ""}, kNote, {"", bars}, {"Display original and calculated data? (Y/N=CR)"}}))
      << h.Dump();
}

TEST(ShowFitReport, AnyAnswerButYShowsOnlyTheCoefficients) {
  // Each of a lowercase n, Enter, another letter and a function key skips the table.
  for (const char* answer : {"n", "{Enter}", "x", "{F2}"}) {
    ScreenHarness h;
    const DataSet d = SmallFit();
    h.Type(answer);
    const auto ended = h.Play([&] { ShowFitReport(h.console, d); });
    // Having no end value means the report returned before the script ran out of keys.
    EXPECT_FALSE(ended.has_value()) << answer;
    // Only the coefficient block is left on the screen, starting at row 1. The note and the
    // question are gone.
    EXPECT_EQ(h.RowsFrom(1), kSmallBlock) << answer << "\n" << h.Dump();
  }
}

TEST(ShowFitReport, YShowsTheTableInTheDatasUnits) {
  ScreenHarness h;
  const DataSet d = SmallFit();
  h.Type("y");
  h.Play([&] { ShowFitReport(h.console, d); });
#ifdef CURVADA87
  // 95 characters a row: each continues on the next screen line.
  const std::vector<std::string> table = {
      kHeading,
      "  1 1.00000000000000E+0000 2.00000000000000E+0000 1.00000000000000E+0000 2.50000",
      "000000000E-0001",
      "  2 2.00000000000000E+0000 3.00000000000000E+0000-5.00000000000000E-0001 0.00000",
      "000000000E+0000",
      "  3 4.00000000000000E+0000-5.00000000000000E+0000 2.00000000000000E+0000-3.00000",
      "000000000E+0000",
      ""};
#else
  // In this build each row fits in 80 columns. A negative value takes the space before it, so
  // "-5.0000000000E-01" runs straight on from the column to its left.
  const std::vector<std::string> table = {
      kHeading, "  1 1.0000000000E+00 2.0000000000E+00 1.0000000000E+00 2.5000000000E-01",
      "  2 2.0000000000E+00 3.0000000000E+00-5.0000000000E-01 0.0000000000E+00",
      "  3 4.0000000000E+00-5.0000000000E+00 2.0000000000E+00-3.0000000000E+00", ""};
#endif
  // The table ends with a blank row, and the coefficient block follows it directly.
  EXPECT_EQ(h.RowsFrom(1), Join({table, kSmallBlock})) << h.Dump();
}

TEST(ShowFitReport, TheTablePausesBeforeRows21And42) {
  ScreenHarness h;
  DataSet d = SmallFit();
  d.PointCount = 42;
  // Y answers the question. The table then pauses before rows 21 and 42, and PgDn and x each
  // release one pause.
  h.Type("Y{PgDn}x");
  const auto ended = h.Play([&] { ShowFitReport(h.console, d); });
  EXPECT_FALSE(ended.has_value()) << "a third pause would have found no key";
  EXPECT_TRUE(h.keyboard.Empty()) << "fewer than two pauses";
}

TEST(ShowFitReport, TheBlockOfAFourteenthOrderFitFitsTheScreen) {
  ScreenHarness h;
  DataSet d = SmallFit();
  // With every coefficient used there are 15 rows of coefficients. The heading is on row 1 and A1
  // to A15 are on rows 2 to 16. The seven rows of the block's tail then end with the correlation
  // on row 23.
  d.CoefficientCount = MaxCoefficients;
  h.Type("n");
  h.Play([&] { ShowFitReport(h.console, d); });
  EXPECT_EQ(h.Row(1), "Coefficient                Errors");
  EXPECT_EQ(h.Row(16).substr(0, 6), "A15 = ");
  EXPECT_EQ(h.Row(23), "Correlation coefficient is 0.98765");
  EXPECT_EQ(h.screen.CursorRow(), 24) << "the command prompt's line end needs no scroll";
}

// Each printed line ends with a carriage return and a line feed, including the final form feed
// line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Without a fit, the job is: a blank line, the note, a blank line, the heading, and rows with only
// I, X and F(X). No coefficient block and no form feed follow.
TEST(PrintFitReport, WithoutAFitOnlyThePoints) {
  DataSet d = SmallFit();
  d.HasFit = false;
#ifdef CURVADA87
  const std::vector<std::string> rows = {"  1  1.00000000000000E+0000  2.00000000000000E+0000",
                                         "  2  2.00000000000000E+0000  3.00000000000000E+0000",
                                         "  3  4.00000000000000E+0000 -5.00000000000000E+0000"};
#else
  // Printed rows keep two spaces between columns. A minus sign replaces one of them, unlike on the
  // screen.
  const std::vector<std::string> rows = {"  1  1.0000000000E+00  2.0000000000E+00",
                                         "  2  2.0000000000E+00  3.0000000000E+00",
                                         "  3  4.0000000000E+00 -5.0000000000E+00"};
#endif
  EXPECT_EQ(FitReportJob(d), Lines(Join({{""}, kNote, {"", kHeading}, rows})));
}

TEST(PrintFitReport, AFitAddsItsColumnsTheBlockAndAFormFeed) {
  const DataSet d = SmallFit();
#ifdef CURVADA87
  const std::vector<std::string> rows = {
      "  1  1.00000000000000E+0000  2.00000000000000E+0000  1.00000000000000E+0000  "
      "2.50000000000000E-0001",
      "  2  2.00000000000000E+0000  3.00000000000000E+0000 -5.00000000000000E-0001  "
      "0.00000000000000E+0000",
      "  3  4.00000000000000E+0000 -5.00000000000000E+0000  2.00000000000000E+0000 "
      "-3.00000000000000E+0000"};
#else
  const std::vector<std::string> rows = {
      "  1  1.0000000000E+00  2.0000000000E+00  1.0000000000E+00  2.5000000000E-01",
      "  2  2.0000000000E+00  3.0000000000E+00 -5.0000000000E-01  0.0000000000E+00",
      "  3  4.0000000000E+00 -5.0000000000E+00  2.0000000000E+00 -3.0000000000E+00"};
#endif
  // A fit adds the calculated and residual columns. After the rows come a blank line, the block
  // and a form feed line.
  EXPECT_EQ(FitReportJob(d),
            Lines(Join({{""}, kNote, {"", kHeading}, rows, {""}, kSmallBlock, {"\f"}})));
}

TEST(PrintFitReport, JobsAreAppendedAndAFailureIsReported) {
  // The process id keeps the folder apart from other runs. Every file made here is removed at the
  // end.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fit-report-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Printer printer((dir / "LPT1.TXT").string());
  const DataSet d = SmallFit();
  ASSERT_TRUE(PrintFitReport(d, printer));
  ASSERT_TRUE(PrintFitReport(d, printer));
  // Two jobs make the file twice one job's size, so the second job was appended rather than
  // written over the first.
  EXPECT_EQ(std::filesystem::file_size(dir / "LPT1.TXT"), 2 * FitReportJob(d).size());

  // The folder does not exist, so opening the printer's file fails.
  Printer nowhere((dir / "no-such-folder" / "LPT1.TXT").string());
  const Outcome<> printed = PrintFitReport(d, nowhere);
  ASSERT_FALSE(printed);
  // The refusal's text names the file it could not write.
  EXPECT_NE(printed.refusal().Text().find("LPT1.TXT"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
