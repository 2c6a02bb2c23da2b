// curvada-fit as a whole: exit statuses and one-line messages, the keys of JSON, the blocks of
// CSV, the text report, data files and standard input.
#include "fitcli/curvada_fit.h"
#include "fitcli/fit_run_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>
#include "fitcli/batch_report.h"
#include "numbers/number_format.h"

namespace {

namespace fs = std::filesystem;

using CurvadaFit = FitRunFixture;

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// F = 1 + x^2 at X = -2..3 with small deviations: a quadratic with 3 degrees of freedom.
const char kParabola[] = "x,y\n-2,5\n-1,2\n0,1\n1,2\n2,5.1\n3,10\n";

// Each case runs the program with arguments it must refuse. It then checks the exit status, a
// fragment of the one-line message, and that nothing reached standard output. In these cases,
// status 2 comes from a bad option or value, and status 1 from a file or data that cannot be used.
TEST_F(CurvadaFit, FailuresGiveOneLineAndTheirStatus) {
  // A parabola of six points that every case can read, so that only the option under test makes
  // the run fail.
  const std::string good = File("good.csv", kParabola);
  const std::string comma = File("comma.txt", "x;y\n1;2\n2;3,5\n3;4\n4;5\n");
  // Three points: too few for the automatic order choice, and one short of what order 3 needs.
  const std::string few = File("few.csv", "x,y\n1,2\n2,3\n3,5\n");
  // "0x10" shows that a hex order is refused, and "15" is out of range. Here 99.999999999999995
  // reads as the double 100 exactly, so it meets the range check, not the t-quantile one. For
  // 1e-17, 0.5 + 5e-20 rounds to 0.5. For --at, a count of 1 or 2.5 is refused as
  // START:STOP:COUNT.
  struct Case {
    // Command-line arguments only; the fixture supplies the program name.
    std::vector<std::string> args;
    // Expected exit status of the run.
    int status;
    // Fragment the message must contain. For the 61-character title it holds only the title's
    // start followed by "...".
    std::string says;
  } cases[] = {
      {{"--order", "0x10", good}, 2, "--order: \"0x10\""},
      {{"--order", "15", good}, 2, "--order"},
      {{"--level", "inf", good}, 2, "--level: \"inf\""},
      {{"--level", "100", good}, 2, "--level"},
      // The classic plot's title line holds 60 characters: more is refused, not cut.
      {{"--style", "classic", "--plot", (dir_ / "t.png").string(), "--title", std::string(61, 't'),
        good},
       2,
       "--title: \"ttttttttttttttttttttt...\" is longer than 60 characters (--style classic)"},
      {{"--style", "classic", "--plot", (dir_ / "t.png").string(), "--title",
        Repeated("\xc3\xa9", 61), good},
       2,
       "is longer than 60 characters"},
      // Below 100 as a double, but 0.5 + level/200 rounds to 1 (or to 0.5): no t quantile.
      {{"--level", "99.99999999999999", good}, 2, "too close to 0 or 100 for a t quantile"},
      {{"--level", "99.999999999999995", good}, 2, "--level"},
      {{"--level", "1e-17", good}, 2, "too close to 0 or 100 for a t quantile"},
      {{"--at", "2x", good}, 2, "--at: \"2x\" is not a number"},
      {{"--at", "1:2", good}, 2, "--at: \"1:2\" is not START:STOP:COUNT"},
      {{"--at", "1:2:1", good}, 2, "--at: \"1:2:1\" is not START:STOP:COUNT"},
      {{"--at", "1:2:2.5", good}, 2, "--at: \"1:2:2.5\" is not START:STOP:COUNT"},
      {{"--at", "a:2:3", good}, 2, "--at: \"a:2:3\" is not START:STOP:COUNT"},
      {{"--at-file", (dir_ / "none.csv").string(), good}, 1, "--at-file: "},
      {{"--at-file", File("words.txt", "one\ntwo\n"), good},
       1,
       "--at-file: " + (dir_ / "words.txt").string() + ": no data lines: no line holds a number"},
      {{"--format", "xml", good}, 2, "--format"},
      {{"--digits", "0", good}, 2, "--digits: \"0\" is not 1 to 17"},
      {{"--digits", "18", good}, 2, "--digits: \"18\" is not 1 to 17"},
      {{"--bogus", good}, 2, "--bogus"},
      {{}, 2, "FILE"},
      {{(dir_ / "missing.csv").string()}, 1, "missing.csv: cannot be read"},
      {{dir_.string()}, 1, "cannot be read"},
      {{comma}, 1, "comma.txt: line 3: \"3,5\" has a decimal comma (use --decimal-comma)"},
      {{few}, 1, "too few points to choose an order"},
      {{"--order", "3", few}, 1, "order 3 needs at least 4 points"},
      {{"--x", "t", good}, 1, "--x: no column named \"t\""},
  };
  for (const Case& c : cases) {
    // On a mismatch, the expected fragment and the actual message are streamed, so a failing case
    // can be identified.
    EXPECT_EQ(Run(c.args), c.status) << c.says << ": " << err;
    EXPECT_TRUE(out.empty()) << c.says;
    // rfind with position 0 only compares at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("curvada-fit: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // The first newline must be the last character, so the message is one line. An empty message
    // would pass here, since 0 − 1 wraps to npos, but the prefix check fails it.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

// The classic plot takes a title of 60 characters, the report plot a longer one too (it fits
// its title to its width).
TEST_F(CurvadaFit, ATitleOfSixtyCharactersIsTaken) {
  // The same parabola, read under the classic style where the title limit applies.
  const std::string good = File("good.csv", kParabola);
  // Each title holds 60 repeats: 60 bytes for the first and 120 for the second. Both are taken
  // here, while 61 repeats of either are refused above, so the limit is not a byte count.
  for (const std::string& title : {std::string(60, 't'), Repeated("\xc3\xa9", 60)}) {
    EXPECT_EQ(
        Run({"--style", "classic", "--plot", (dir_ / "t.png").string(), "--title", title, good}), 0)
        << err;
    // The plot file must exist after each run that was accepted.
    EXPECT_TRUE(fs::exists(dir_ / "t.png"));
  }
  // The default style accepts 61 characters, which the classic style refuses.
  EXPECT_EQ(Run({"--plot", (dir_ / "r.png").string(), "--title", std::string(61, 't'), good}), 0)
      << err;
}

TEST_F(CurvadaFit, HelpAndVersionEndWithZero) {
  // Help goes to standard output and counts as success.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.find("Usage: curvada-fit"), std::string::npos);
  EXPECT_NE(out.find("--order"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), 0);
  // The version line begins with the program name and a space.
  EXPECT_EQ(out.rfind("curvada-fit ", 0), 0u);
}

TEST_F(CurvadaFit, FileNamesInMessagesCarryNoEscapeSequences) {
  // The missing file's name holds control bytes. The run fails with status 1 because the file does
  // not exist.
  EXPECT_EQ(Run({(dir_ / "a\x1b]0;x\x07.csv").string()}), 1);
  // Every character of the message except its final newline must be 32 or above. A byte with the
  // high bit set is negative as a char and is not flagged.
  for (char c : err.substr(0, err.size() - 1)) EXPECT_FALSE(c >= 0 && c < 32) << err;
}

TEST_F(CurvadaFit, JsonHasEveryKeyAndTheFit) {
  const std::string good = File("good.csv", kParabola);
  // An explicit --order 2 means no selection is run, so the selection keys must be absent.
  ASSERT_EQ(Run({"--order", "2", "--at", "0.5", "--normalised", "--format", "json", good}), 0)
      << err;
  // parse throws on anything that is not JSON, which fails the test.
  nlohmann::json j = nlohmann::json::parse(out);
  for (const char* key : {"points", "order", "coefficients", "r_squared", "adjusted_r_squared",
                          "residual_sd", "dof", "condition_number", "normalised", "at"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_FALSE(j.contains("selection"));
  EXPECT_FALSE(j.contains("recommended_order"));
  EXPECT_EQ(j["points"], 6);
  EXPECT_EQ(j["order"], 2);
  // dof = 6 points − 3 coefficients = 3.
  EXPECT_EQ(j["dof"], 3);
  ASSERT_EQ(j["coefficients"].size(), 3u);
  // The normal equations of this small set solved in fractions: 178/175, 29/2800, 559/560.
  const double want[] = {178.0 / 175.0, 29.0 / 2800.0, 559.0 / 560.0};
  // Coefficients come in order of power, 0 to 2.
  for (int k = 0; k < 3; ++k) {
    const auto& c = j["coefficients"][k];
    EXPECT_EQ(c["power"], k);
    EXPECT_NEAR(c["estimate"].get<double>(), want[k], 1e-14);
    // With a positive standard error, the interval strictly brackets the estimate.
    EXPECT_LT(c["ci_low"].get<double>(), c["estimate"].get<double>());
    EXPECT_GT(c["ci_high"].get<double>(), c["estimate"].get<double>());
    EXPECT_GT(c["std_error"].get<double>(), 0);
  }
  // One --at value gives one entry.
  ASSERT_EQ(j["at"].size(), 1u);
  EXPECT_EQ(j["at"][0]["x"], 0.5);
  // The confidence and prediction intervals each have two entries, low and high.
  EXPECT_EQ(j["at"][0]["confidence"].size(), 2u);
  EXPECT_EQ(j["at"][0]["prediction"].size(), 2u);
  // xavg is the mean of X from −2 to 3: (−2 − 1 + 0 + 1 + 2 + 3) / 6 = 0.5.
  EXPECT_EQ(j["normalised"]["xavg"], 0.5);
}

TEST_F(CurvadaFit, JsonOfAutoHasTheSelectionAndNullsForUndefinedFigures) {
  const std::string good = File("good.csv", kParabola);
  // No --order means the automatic choice, which adds the selection table.
  ASSERT_EQ(Run({"--format", "json", good}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  ASSERT_TRUE(j.contains("selection"));
  EXPECT_EQ(j["selection"].size(), 3u);  // 6 points: orders 1 to 3
  // The order reported is the one the selection recommends.
  EXPECT_EQ(j["recommended_order"], j["order"]);
  for (const auto& row : j["selection"])
    for (const char* key :
         {"order", "residual_sd", "adjusted_r_squared", "aicc", "bic", "press_rms", "exact"})
      EXPECT_TRUE(row.contains(key)) << key;

  // Three points under order 2 leave 0 degrees of freedom. Every spread-based figure is undefined
  // and must be written as null.
  const std::string three = File("three.csv", "x,y\n1,1\n2,5\n4,2\n");
  ASSERT_EQ(Run({"--order", "2", "--format", "json", "--at", "3", three}), 0) << err;
  j = nlohmann::json::parse(out);
  EXPECT_TRUE(j["residual_sd"].is_null());
  EXPECT_TRUE(j["adjusted_r_squared"].is_null());
  EXPECT_TRUE(j["coefficients"][0]["std_error"].is_null());
  EXPECT_TRUE(j["coefficients"][0]["ci_low"].is_null());
  EXPECT_TRUE(j["at"][0]["confidence"].is_null());
  // NaN is not valid JSON, so it must never appear in the text.
  EXPECT_EQ(out.find("NaN"), std::string::npos);
}

// `text` parsed by libcsv (RFC 4180), row by row.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  // Starts with one empty row so the first cell callback has a row to append to.
  struct Rows {
    std::vector<std::vector<std::string>> rows{{}};
  } rows;
  csv_parser parser;
  // CSV_STRICT makes malformed quoting an error, and CSV_STRICT_FINI makes an unclosed quote at
  // the end one too.
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  // The lambdas capture nothing so they convert to the plain function pointers libcsv's C
  // interface takes. The table is reached through the void* data argument.
  auto on_cell = [](void* cell, size_t size, void* data) {
    static_cast<Rows*>(data)->rows.back().emplace_back(static_cast<char*>(cell), size);
  };
  // Each row end opens a new empty row, so the table always ends with exactly one empty row.
  auto on_row = [](int, void* data) { static_cast<Rows*>(data)->rows.emplace_back(); };
  // csv_parse returns the bytes it consumed; fewer than the text's size means a strict-mode error.
  EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), on_cell, on_row, &rows), text.size());
  // csv_fini flushes a last row that has no line end, and returns nonzero on an error.
  EXPECT_EQ(csv_fini(&parser, on_cell, on_row, &rows), 0);
  csv_free(&parser);
  // Drops the trailing empty row; empty text leaves no rows at all.
  rows.rows.pop_back();
  return rows.rows;
}

TEST_F(CurvadaFit, EveryCsvIsOneRectangularTableWithOneHeader) {
  const std::string good = File("good.csv", kParabola);
  // rows counts the header line, so for example a selection over orders 1 to 3 gives 4. The
  // lack_of_fit table has one data row even for points without repeated X. The at range −3:4:8
  // gives 8 values plus the header.
  const struct {
    std::vector<std::string> args;
    std::string header;
    size_t rows;
  } cases[] = {
      {{"--points", "--at", "1"}, "power,estimate,std_error,ci_low,ci_high", 4},
      {{"--csv-table", "coefficients", "--order", "1"},
       "power,estimate,std_error,ci_low,ci_high",
       3},
      {{"--csv-table", "summary"},
       "points,order,r_squared,adjusted_r_squared,residual_sd,dof,condition_number,"
       "max_abs_residual,max_abs_residual_x,max_abs_residual_percent_of_full_scale,weighting,"
       "chi_squared,chi_squared_dof,reduced_chi_squared,chi_squared_probability,r_squared_about",
       2},
      {{"--csv-table", "selection"},
       "order,residual_sd,adjusted_r_squared,aicc,bic,press_rms,exact",
       4},
      {{"--csv-table", "points"},
       "x,y,fitted,residual,leverage,standardised_residual,studentised_residual,cooks_distance",
       7},
      {{"--csv-table", "lack_of_fit"},
       "distinct_x,lack_of_fit_dof,pure_error_dof,lack_of_fit_ss,pure_error_ss,f,probability",
       2},
      {{"--csv-table", "at", "--at", "1", "--at", "-1"},
       "x,y,confidence_low,confidence_high,prediction_low,prediction_high,extrapolated",
       3},
      {{"--csv-table", "at", "--at", "-3:4:8"},
       "x,y,confidence_low,confidence_high,prediction_low,prediction_high,extrapolated",
       9},
      {{"--csv-table", "solve", "--order", "2", "--solve", "2", "--solve", "50"},
       "y,x,x_low,x_high",
       4},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Every case writes CSV from the same parabola, and the file name goes last.
    args.insert(args.end(), {"--format", "csv", good});
    ASSERT_EQ(Run(args), 0) << err;
    // If the output had no newline, find gives npos and the whole output is compared.
    EXPECT_EQ(out.substr(0, out.find('\n')), c.header);
    const std::vector<std::vector<std::string>> rows = CsvRows(out);
    ASSERT_EQ(rows.size(), c.rows) << out;
    // Every row must have as many cells as the header: one rectangular table.
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size()) << out;
  }
}

TEST_F(CurvadaFit, CsvTableGoesOnlyWithATableTheRunHas) {
  const std::string good = File("good.csv", kParabola);
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--csv-table", "points"}, "--csv-table: only with --format csv"},
      {{"--format", "csv", "--csv-table", "residuals"},
       "--csv-table: \"residuals\" is not coefficients, summary, selection, points, at, "
       "covariance, solve or lack_of_fit"},
      {{"--format", "csv", "--csv-table", "selection", "--order", "2"},
       "--csv-table: selection only with --order auto"},
      {{"--format", "csv", "--csv-table", "at"}, "--csv-table: at only with --at or --at-file"},
      {{"--format", "csv", "--csv-table", "solve"}, "--csv-table: solve only with --solve"},
      {{"--solve", "3x"}, "--solve: \"3x\" is not a number"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Each case is refused before the file is read, with status 2.
    args.push_back(good);
    EXPECT_EQ(Run(args), 2);
    // The whole standard error must be exactly this one line.
    EXPECT_EQ(err, "curvada-fit: " + c.says + "\n");
  }
}

TEST_F(CurvadaFit, TheSummaryStatesTheLargestResidualAsCalibrationsDo) {
  const std::string good = File("good.csv", kParabola);
  // The residuals of 178/175 + 29/2800 x + 559/560 x^2, worked out in the test.
  const double x[] = {-2, -1, 0, 1, 2, 3}, y[] = {5, 2, 1, 2, 5.1, 10};
  // largest keeps the largest absolute residual, and at keeps its X.
  double largest = 0, at = 0;
  // Here the largest is about 0.0693 at X = 2, where 5.1 meets a fitted 5.0307.
  for (int i = 0; i < 6; ++i) {
    const double r =
        std::fabs(y[i] - (178.0 / 175 + 29.0 / 2800 * x[i] + 559.0 / 560 * x[i] * x[i]));
    // The comma operator sets both values. The strict > keeps the first X when two residuals tie.
    if (r > largest) largest = r, at = x[i];
  }
  ASSERT_EQ(Run({"--order", "2", "--format", "csv", "--csv-table", "summary", good}), 0) << err;
  const std::vector<std::vector<std::string>> rows = CsvRows(out);
  ASSERT_EQ(rows.size(), 2u);
  // Indexes follow the summary header: 0 points, 1 order, 5 dof, 7 max_abs_residual, 8 its X, 9
  // percent of full scale.
  EXPECT_EQ(rows[1][0], "6");
  EXPECT_EQ(rows[1][1], "2");
  EXPECT_EQ(rows[1][5], "3");
  EXPECT_NEAR(std::stod(rows[1][7]), largest, 1e-13);
  // Exact comparison holds because X is the 2 read from the file.
  EXPECT_EQ(std::stod(rows[1][8]), at);
  EXPECT_NEAR(std::stod(rows[1][9]), 100 * largest / 9, 1e-11);  // F(X) spans 1 to 10

  ASSERT_EQ(Run({"--order", "2", "--format", "json", good}), 0) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_NEAR(j["max_abs_residual"].get<double>(), largest, 1e-13);
  EXPECT_EQ(j["max_abs_residual_x"], at);
  ASSERT_EQ(Run({"--order", "2", "--digits", "3", good}), 0) << err;
  char line[100];
  // The expected text line is built with %.3g, matching --digits 3, at about 0.0693 and 0.77 %.
  std::snprintf(line, sizeof line,
                "largest residual             %.3g at X = %g, %.3g%% of full scale\n", largest, at,
                100 * largest / 9);
  EXPECT_NE(out.find(line), std::string::npos) << line << out;
  ASSERT_EQ(
      Run({"--order", "2", "--digits", "3", "--format", "csv", "--csv-table", "points", good}), 0);
  // Row 1 is X = −2 and column 2 is the fitted value.
  EXPECT_EQ(CsvRows(out)[1][2], "4.99");  // 178/175 - 29/1400 + 559/140 = 4.9893...
}

TEST_F(CurvadaFit, TextShowsNaAndWarnsOfAnIllConditionedSystem) {
  const std::string three = File("three.csv", "x,y\n1,1\n2,5\n4,2\n");
  // Three points under order 2 fit exactly with no degree of freedom left, so the standard
  // deviation is n/a.
  ASSERT_EQ(Run({"--order", "2", three}), 0) << err;
  EXPECT_NE(out.find("3 points read from"), std::string::npos);
  EXPECT_NE(out.find("residual standard deviation  n/a"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning"), std::string::npos);
  // Four X within 3e-5 of 0, then 1 and 1.5. Order 4 over them gives a condition number near
  // 2.7e18.
  const std::string clustered = File("clustered.txt", "0 1\n1e-5 2\n2e-5 3\n3e-5 5\n1 4\n1.5 4\n");
  // Double-double carries 32 digits: a condition number of 2.7e18 leaves 13.5 safe, no warning.
  ASSERT_EQ(Run({"--order", "4", clustered}), 0) << err;
  EXPECT_NE(out.find("18.4 of 31.9 computed digits at risk, 13.5 safe"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  // The expected values match 31.9 computed digits less those at risk: 31.9 − 26.9 = 5. With 2 at
  // risk, the remaining 29.9 exceed a double's, giving kDoubleDigits.
  EXPECT_EQ(SafeDigits(26.9), 5);
  EXPECT_EQ(SafeDigits(2), kDoubleDigits);
}

TEST_F(CurvadaFit, TheNormalisedBlockIsShownOnlyWhereItMeansSomething) {
  // X near 1e8: order 1 of the curve fitter is the least-squares line; its order 2 lies further
  // from the least-squares parabola than the parabola's own standard errors, so it is n/a.
  std::string text = "x,y\n";
  // Twenty points 0.37 apart, starting at 1e8.
  for (int i = 0; i < 20; ++i) {
    const double d = i * 0.37;
    // A smooth quadratic plus a repeatable deviation. ((i·7) % 11 − 5)·2e-5 runs through −5 to 5
    // steps of 2e-5.
    text += ShortestText(1e8 + d) + "," +
            ShortestText(3 + 0.5 * d + 0.01 * d * d + ((i * 7) % 11 - 5) * 2e-5) + "\n";
  }
  const std::string near_1e8 = File("near1e8.csv", text);
  ASSERT_EQ(Run({"--order", "1", "--normalised", "--format", "json", near_1e8}), 0) << err;
  // Order 1 yields a normalised block as a JSON object.
  EXPECT_TRUE(nlohmann::json::parse(out)["normalised"].is_object()) << out;
  ASSERT_EQ(Run({"--order", "2", "--normalised", near_1e8}), 0) << err;
  EXPECT_NE(out.find("Normalised coefficients: n/a (rounding errors swamp the curve fitter's fit"),
            std::string::npos)
      << out;
  // No degree of freedom left: the errors are n/a, as in the main table, whatever the rounding.
  const std::string three = File("three.csv", "x,y\n1,1\n2,5\n4,2\n");
  ASSERT_EQ(Run({"--order", "2", "--normalised", three}), 0) << err;
  // In the text, n/a takes the place of each error value.
  EXPECT_NE(out.find("A1 = -2.50000000000000E+0000  n/a Constant term\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("A3 = -3.74305555555556E+0000  n/a\n"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "2", "--normalised", "--format", "json", three}), 0) << err;
  const nlohmann::json json = nlohmann::json::parse(out);
  // Every normalised error is null in JSON.
  for (const auto& e : json["normalised"]["errors"]) EXPECT_TRUE(e.is_null());
}

TEST_F(CurvadaFit, JsonNumbersAreTheShortestThatReadBack) {
  // 39.75075739709931 reads back from 16 digits; Grisu2 writes it with 17. Every number of the
  // report must be the shortest (to_chars') form, and a float stays a float.
  const std::string good = File("good.csv", kParabola);
  ASSERT_EQ(Run({"--order", "2", "--at", "39.75075739709931", "--at", "2", "--points", "--format",
                 "json", good}),
            0)
      << err;
  // The --at value comes back with its 16 digits.
  EXPECT_NE(out.find("\"x\": 39.75075739709931,"), std::string::npos) << out;
  // An integer-valued double keeps its ".0", so it stays a float.
  EXPECT_NE(out.find("\"x\": 2.0,"), std::string::npos) << out;
  // Captures a token that starts with a digit or minus and ends before a comma or newline. Key
  // names end at ':' and are not captured.
  const std::regex number(R"((-?[0-9][0-9.eE+-]*)[,\n])");
  int checked = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), number); it != std::sregex_iterator();
       ++it, ++checked) {
    const std::string text = (*it)[1];
    // Integers such as counts and powers are skipped. They are still counted, since continue runs
    // the loop's increment.
    if (text.find_first_of(".eE") == std::string::npos) continue;  // an integer
    const double v = std::stod(text);
    std::string shortest = ShortestText(v);
    // ShortestText can give "2" for 2.0, and the report writes "2.0", so ".0" is added to compare
    // like with like.
    if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
    EXPECT_EQ(text, shortest);
  }
  // More than 30 matches shows that the check above had something to check.
  EXPECT_GT(checked, 30);
}

TEST_F(CurvadaFit, ConstraintsAreReadStatedAndRefusedWhereTheyCannotHold) {
  const std::string good = File("good.csv", kParabola);
  // --fix 0=1 sets a0 to 1, leaving a1 and a2 to be fitted.
  ASSERT_EQ(Run({"--order", "2", "--fix", "0=1", "--format", "json", good}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["coefficients"][0]["estimate"], 1.0);
  EXPECT_EQ(j["coefficients"][0]["fixed"], true);
  EXPECT_TRUE(j["coefficients"][0]["std_error"].is_null());
  // dof = 6 points − 2 free coefficients = 4.
  EXPECT_EQ(j["dof"], 4);
  EXPECT_EQ(j["r_squared_about"], 1.0);
  EXPECT_EQ(j["constraints"][0]["power"], 0);
  ASSERT_EQ(
      Run({"--order", "2", "--fix", "0=1", "--format", "csv", "--csv-table", "summary", good}), 0)
      << err;
  // r_squared_about is the last summary column, and it is 1 under this constraint.
  EXPECT_EQ(CsvRows(out)[0].back(), "r_squared_about");
  EXPECT_EQ(CsvRows(out)[1].back(), "1");
  ASSERT_EQ(Run({"--order", "2", "--format", "csv", "--csv-table", "summary", good}), 0) << err;
  // Without a constraint, r_squared_about is n/a.
  EXPECT_EQ(CsvRows(out)[1].back(), "n/a");
  ASSERT_EQ(Run({"--fix", "2=1", good}), 0) << err;
  // Setting a2 means the selection starts at order 2, the lowest order that keeps a free
  // coefficient. Six points allow up to order 3.
  EXPECT_NE(out.find("Order 2 (the lowest AICc of orders 2 to 3): F(X) = a0 + a1 x + a2 x^2\n"),
            std::string::npos)
      << out;
  // --through 1,2 forces the curve through (1, 2), and R² is then taken about that value.
  ASSERT_EQ(Run({"--order", "2", "--through", "1,2", good}), 0) << err;
  EXPECT_NE(out.find("Constrained: F(1) = 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("(about F(X) = 2, the value a constraint fixes)"), std::string::npos) << out;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Status 2 marks options that contradict themselves, and status 1 marks constraints the points
  // cannot meet. --through 0,1 makes a0 = F(0) = 1 while --fix 0=2 asks for 2.
  const std::vector<Case> cases = {
      // A selection under constraints starts at the lowest order they leave a coefficient free.
      {{"--fix", "5=1", good},
       1,
       "the constraints need order 5 at least, and the points allow a selection up to order 3"},
      {{"--order", "2", "--fix", "3=1", good}, 2, "leaves no coefficient free"},
      {{"--order", "2", "--fix", "1=1", "--fix", "1=2", good}, 2, "x^1 is fixed twice"},
      {{"--order", "2", "--fix", "a=1", good}, 2, "is not POWER=VALUE"},
      {{"--order", "2", "--through", "1;2", good}, 2, "is not X0,Y0"},
      {{"--order", "2", "--through", "0,1", "--fix", "0=2", good}, 1, "contradict"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST_F(CurvadaFit, SolveReadsTheCurveTheOtherWayRoundInEveryFormat) {
  const std::string good = File("good.csv", kParabola);
  // 178/175 + 29/2800 x + 559/560 x^2 = 2 at x = (-b +- sqrt(b^2 - 4 a (c - 2))) / 2a.
  const double a = 559.0 / 560, b = 29.0 / 2800, c = 178.0 / 175 - 2;
  const double root = std::sqrt(b * b - 4 * a * c);
  // The roots are about −0.9975 and 0.9871, lower first, as the JSON lists them.
  const double want[] = {(-b - root) / (2 * a), (-b + root) / (2 * a)};
  ASSERT_EQ(Run({"--order", "2", "--solve", "2", "--solve", "50", "--format", "json", good}), 0)
      << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  // One entry per --solve value, in the order given.
  ASSERT_EQ(j["solve"].size(), 2u);
  ASSERT_EQ(j["solve"][0]["x"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& x = j["solve"][0]["x"][i];
    EXPECT_NEAR(x["x"].get<double>(), want[i], 1e-14);
    // The X interval brackets each root.
    EXPECT_LT(x["low"].get<double>(), x["x"].get<double>());
    EXPECT_GT(x["high"].get<double>(), x["x"].get<double>());
  }
  EXPECT_TRUE(j["solve"][1]["x"].empty());  // 50 lies above the curve on -2..3
  ASSERT_EQ(Run({"--order", "2", "--solve", "2", "--solve", "50", good}), 0) << err;
  // The text row for 50 puts n/a in its three X columns and explains why.
  EXPECT_TRUE(
      std::regex_search(out, std::regex("\n *50 +n/a +n/a +n/a  no X in the range gives it\n")))
      << out;
  // Constant Y: the order-1 fit is the line F = 2.
  const std::string flat = File("flat.csv", "x,y\n0,2\n1,2\n2,2\n");
  // Every X gives 2, so no single answer exists and the run fails with status 1.
  EXPECT_EQ(Run({"--order", "1", "--solve", "2", flat}), 1);
  EXPECT_EQ(err,
            "curvada-fit: --solve: 2: the fitted curve is flat at that value: every X gives it\n");
}

TEST_F(CurvadaFit, PointsCarryTheirDiagnosticsAndRepeatsALackOfFitTest) {
  // A line through X = 1..4, each twice: pure error 0.125 + 0.125 + 0.28125 + 0.125 = 0.65625 on
  // 4 degrees of freedom; the line through the means 2.25, 5, 5.875, 6.75 is 1.375 + 1.4375 x,
  // missing them by -0.5625, 0.75, 0.1875, -0.375: SS_lof = 2 x 1.0546875 on 2 degrees of
  // freedom, F = 1.0546875 / 0.1640625 = 45/7, upper tail (1 + F / 2)^-2 = 196/3481.
  const std::string repeats =
      File("repeats.csv", "x,y\n1,2\n1,2.5\n2,4.75\n2,5.25\n3,5.5\n3,6.25\n4,6.5\n4,7\n");
  const double f = 45.0 / 7;
  ASSERT_EQ(Run({"--order", "1", "--points", "--format", "json", repeats}), 0) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  // Lack-of-fit dof = 4 distinct X − 2 parameters = 2. Pure-error dof = 8 points − 4 distinct X =
  // 4.
  EXPECT_EQ(j["lack_of_fit"]["lack_of_fit_dof"], 2);
  EXPECT_EQ(j["lack_of_fit"]["pure_error_dof"], 4);
  EXPECT_NEAR(j["lack_of_fit"]["f"].get<double>(), f, 1e-12);
  EXPECT_NEAR(j["lack_of_fit"]["probability"].get<double>(), 196.0 / 3481, 1e-14);
  // Leverage of a line: 1/n + (x - mean)^2 / Sxx = 1/8 + 2.25 / 10 at X = 1.
  EXPECT_NEAR(j["fitted_points"][0]["leverage"].get<double>(), 0.35, 1e-15);
  // These diagnostics are plain numbers for this point, not null.
  for (const char* key : {"standardised_residual", "studentised_residual", "cooks_distance"})
    EXPECT_TRUE(j["fitted_points"][0][key].is_number()) << key;
  ASSERT_EQ(Run({"--order", "1", "--points", repeats}), 0) << err;
  EXPECT_NE(out.find("leverage  std_res  stud_res    Cook_D\n"), std::string::npos) << out;
  // First point: X = 1, Y = 2, fitted 1.375 + 1.4375 = 2.8125, residual −0.8125.
  EXPECT_NE(out.find("\n1     2  2.8125   -0.8125      0.35   -1.484    -1.703    0.5932\n"),
            std::string::npos)
      << out;
  // The same test in the text report. 196/3481 prints as 0.05631.
  EXPECT_NE(out.find("Lack of fit (pure error from repeated X: 8 points at 4 distinct X):\n"
                     "  F = 6.428571429 with 2 and 4 degrees of freedom, probability 0.05631\n"),
            std::string::npos)
      << out;
  // Without repeated X there is no test: null in JSON, no line in the text.
  ASSERT_EQ(Run({"--order", "2", "--points", "--format", "json", File("p.csv", kParabola)}), 0);
  // The parabola's X are all distinct, so the test does not apply and is null.
  EXPECT_TRUE(nlohmann::json::parse(out)["lack_of_fit"].is_null());
}

TEST_F(CurvadaFit, DigitsSetTheSignificantDigitsOfEveryFormat) {
  const std::string good = File("good.csv", kParabola);
  // The fit is 178/175 + 29/2800 x + 559/560 x^2 (see above).
  ASSERT_EQ(Run({"--order", "2", good}), 0) << err;
  // By default the text report shows 10 significant digits: 178/175 is 1.017142857.
  EXPECT_NE(out.find("    0    1.017142857  "), std::string::npos) << out;
  EXPECT_NE(out.find("    2   0.9982142857  "), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "2", "--digits", "4", good}), 0) << err;
  // --digits 4 rounds 1.0171428… to 1.017 and 0.0103571… to 0.01036.
  EXPECT_NE(out.find("\n    0     1.017  "), std::string::npos) << out;
  EXPECT_NE(out.find("\n    1   0.01036  "), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "2", "--digits", "3", "--format", "json", good}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  // --digits 3 rounds the JSON numbers as well: 1.02, 0.0104 and 0.998.
  EXPECT_EQ(j["coefficients"][0]["estimate"], 1.02);
  EXPECT_EQ(j["coefficients"][1]["estimate"], 0.0104);
  EXPECT_EQ(j["coefficients"][2]["estimate"], 0.998);
  ASSERT_EQ(Run({"--order", "2", "--format", "json", good}), 0) << err;
  // Without --digits, JSON keeps the full double.
  EXPECT_NEAR(nlohmann::json::parse(out)["coefficients"][1]["estimate"].get<double>(),
              29.0 / 2800.0, 1e-15);
}

TEST_F(CurvadaFit, TheReadmeExampleFitsIn100Columns) {
  // README's meas.csv.
  const std::string meas =
      File("meas.csv",
           "# pull test, 2026-12-01\ntime_s,force_N,u_N\n0.0,1.02,0.02\n0.5,1.49,0.02\n"
           "1.0,2.11,0.03\n1.5,2.98,0.03\n2.0,4.05,0.04\n2.5,5.31,0.05\n3.0,6.93,0.06\n");
  // Each extra option adds one more block to the report, so every block is measured.
  for (const char* more : {"--points", "--normalised", "--solve=4.5"}) {
    // X values far beyond the data widen the printed numbers.
    ASSERT_EQ(Run({"--at", "1.75", "--at", "-1e-7", "--at", "1e7", more, meas}), 0) << err;
    // If the output had no newline, find gives npos and start becomes 0.
    size_t start = out.find('\n') + 1;  // after the read line, which holds the folder's name
    // Each line is measured without its newline. A last line lacking a newline is not checked.
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 100u) << out.substr(start, end - start);
  }
}

TEST_F(CurvadaFit, ValuesBeyondTheDataAreMarkedExtrapolated) {
  const std::string good = File("good.csv", kParabola);  // X from -2 to 3
  // A title, a header, three X values and an empty row, as a spreadsheet writes a column.
  const std::string at_file = File("at.csv", "X values to read\nx\n3\n3.5\n-2.25\n\n");
  // 0:3:4 is 0, 1, 2, 3; then 3, 3.5 and -2.25 from the file.
  const std::vector<double> want_x = {0, 1, 2, 3, 3, 3.5, -2.25};
  // 3 is the top of the X range, so it is not beyond it. 3.5 and −2.25 lie outside.
  const std::vector<bool> beyond = {false, false, false, false, false, true, true};
  ASSERT_EQ(Run({"--order", "2", "--at", "0:3:4", "--at-file", at_file, "--format", "json", good}),
            0)
      << err;
  const nlohmann::json at = nlohmann::json::parse(out)["at"];
  ASSERT_EQ(at.size(), want_x.size());
  for (size_t i = 0; i < want_x.size(); ++i) {
    // The range values come first, then the file's values, in file order.
    EXPECT_EQ(at[i]["x"], want_x[i]);
    EXPECT_EQ(at[i]["extrapolated"], beyond[i]) << i;
    const double x = want_x[i];
    // Each Y is checked against the fraction-form fit.
    EXPECT_NEAR(at[i]["y"].get<double>(), 178.0 / 175 + 29.0 / 2800 * x + 559.0 / 560 * x * x,
                1e-13);
  }

  ASSERT_EQ(Run({"--order", "2", "--at", "0:3:4", "--at-file", at_file, "--format", "csv",
                 "--csv-table", "at", good}),
            0)
      << err;
  const std::vector<std::vector<std::string>> rows = CsvRows(out);
  // One header row plus one row per X.
  ASSERT_EQ(rows.size(), want_x.size() + 1);
  for (size_t i = 0; i < want_x.size(); ++i)
    EXPECT_EQ(rows[i + 1][6], beyond[i] ? "true" : "false") << i;

  ASSERT_EQ(Run({"--order", "2", "--at", "2.5", "--at", "3.5", good}), 0) << err;
  EXPECT_NE(out.find("\n2.5  "), std::string::npos) << out;
  const size_t marked = out.find("\n3.5  ");
  ASSERT_NE(marked, std::string::npos) << out;
  // Takes the text row for X = 3.5, without its newline.
  const std::string row = out.substr(marked + 1, out.find('\n', marked + 1) - marked - 1);
  // An extrapolated row ends with two spaces and an asterisk.
  EXPECT_EQ(row.substr(row.size() - 3), "  *") << row;
  EXPECT_NE(out.find("\n* extrapolated: beyond the points' X range, -2 to 3\n"), std::string::npos)
      << out;
  ASSERT_EQ(Run({"--order", "2", "--at", "2.5", good}), 0) << err;
  // With no extrapolated value, neither the marker nor its footnote appears.
  EXPECT_EQ(out.find('*'), std::string::npos) << out;
}

TEST_F(CurvadaFit, TheThermocoupleExportFitsWithNoOptionIn100Columns) {
  const std::string file = std::string(SOURCE_DIR) + "/tests/fitcli/files/thermocouple.csv";
  // No order and no column options: the file must be taken as it stands.
  ASSERT_EQ(Run({"--at", "0:22:12", "--points", file}), 0) << err;
  // After the read line, which holds the folder's name: what was passed over and skipped.
  size_t start = out.find('\n') + 1;
  // The text between the read line and the next line starting with "(3" must be exactly this note.
  // If that line is absent, the rest of the output is compared and the check fails.
  EXPECT_EQ(out.substr(start, out.find("\n(3") - start),
            "(column 1 \"Point\" counts the points: --x 1 takes it for X)")
      << out;
  // Every following line must be at most 100 characters wide.
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 100u) << out.substr(start, end - start);
}

TEST_F(CurvadaFit, ReadsTheProgramsOwnDataFile) {
  // Points go to the slots their numbers name, as F puts them.
  const std::string saved = File("saved.dat",
                                 "  4 = Total number of data points\r\n"
                                 "  I         X                F(X)\r\n"
                                 "  1 1.0 3.0\r\n  3 3.0 7.0\r\n  2 2.0 5.0\r\n  4 4.0 9.0\r\n");
  // The CRLF line ends, the count line and the index column are all read. The four points lie on F
  // = 1 + 2x exactly.
  ASSERT_EQ(Run({"--order", "1", "--format", "json", saved}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["points"], 4);
  EXPECT_NEAR(j["coefficients"][0]["estimate"].get<double>(), 1, 1e-14);
  EXPECT_NEAR(j["coefficients"][1]["estimate"].get<double>(), 2, 1e-14);
  // A data file has no columns to choose from, so --x is refused with status 1.
  EXPECT_EQ(Run({"--x", "2", saved}), 1);
  EXPECT_NE(err.find("--x: a curvada data file has no columns to choose"), std::string::npos);
  // The file declares 4 points, then holds a line "title" and a single point. It must fail with a
  // message naming a line.
  const std::string broken = File("broken.dat", "  4\r\ntitle\r\n  1 1.0 3.0\r\n");
  EXPECT_EQ(Run({broken}), 1);
  EXPECT_NE(err.find("broken.dat: line"), std::string::npos) << err;
}

TEST_F(CurvadaFit, TheProgramReadsStandardInputAndExitsWithItsStatus) {
  const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
  const std::string input = File("in.txt", "1 3\n2 5\n3 7.5\n4 9\n5 11\n");
  const std::string stderr_file = (dir_ / "err.txt").string();
  // "-" as the file makes the program read standard input. The shell redirects the input file in
  // and standard error out to a file.
  std::string command = program + " --order 1 --format csv - < " + input + " 2> " + stderr_file;
  // popen runs the command through the shell and gives its standard output to read.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string got;
  // Reads until fread returns 0, at end of output.
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) got.append(buffer, n);
  // pclose returns the wait status, which WEXITSTATUS decodes.
  int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got.rfind("power,estimate", 0), 0u) << got;

  // Five points cannot carry order 9: status 1, and the message uses "standard input" as the
  // file's name.
  status = std::system((program + " --order 9 - < " + input + " 2> " + stderr_file).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(stderr_file);
  std::string message((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(message.rfind("curvada-fit: standard input: order 9", 0), 0u) << message;
  // A level of 0 is refused as a bad value, with status 2.
  status = std::system((program + " --level 0 - < " + input + " 2> " + stderr_file).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// What a library or the allocator raises ends the run with the one-line refusal and status 1,
// never with an uncaught exception (status 134 and a core dump): here 5 million rows under a
// 100 MB address-space limit.
TEST_F(CurvadaFit, RunningOutOfMemoryIsARefusal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's own reservations do not fit an address-space limit";
#endif
  std::string rows;
  // 5 million lines of 4 bytes make a 20 MB file.
  for (int i = 0; i < 5000000; ++i) rows += "1 2\n";
  const std::string input = File("big.txt", rows);
  const std::string stderr_file = (dir_ / "err.txt").string();
  const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
  // Every point held in memory, as the memory limit lets a user ask: 5 million of them do not
  // fit in 100 MB.
  const int status = std::system(
      ("ulimit -c 0; ulimit -v 100000; CURVADA_FIT_MEMORY_POINTS=" + std::to_string(1ull << 40) +
       " " + program + " --order 1 " + input + " > /dev/null 2> " + stderr_file)
          .c_str());
  // Death by a signal, as on an uncaught exception, fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(stderr_file);
  const std::string message((std::istreambuf_iterator<char>(in)), {});
  // The whole message must be exactly one line naming the file.
  EXPECT_EQ(message, "curvada-fit: " + input + ": not enough memory\n");
}

// An input without line ends is refused at the line limit while it is read, not after it was
// held whole: standard input from /dev/zero answers at once, and so does a pipe of digits.
TEST_F(CurvadaFit, AnEndlessLineIsRefusedAtItsLimit) {
  const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
  const std::string stderr_file = (dir_ / "err.txt").string();
  // Two feeds with no line end. The first redirects NUL bytes from /dev/zero; the second pipes 300
  // MB of '1' digits made by head and tr.
  for (const std::string feed : {"< /dev/zero", "< /dev/zero head -c 300000000 | tr '\\0' 1 |"}) {
    const bool piped = feed.back() == '|';
    // Piped, this gives "FEED timeout 10 PROGRAM -"; otherwise it gives "timeout 10 PROGRAM - <
    // /dev/zero". Standard error goes to a file either way.
    const std::string command = (piped ? feed + " " : "") + "timeout 10 " + program + " -" +
                                (piped ? "" : " " + feed) + " 2> " + stderr_file;
    const int status = std::system(command.c_str());
    // timeout ends a run that takes longer than 10 seconds with status 124, which fails the next
    // check.
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    std::ifstream in(stderr_file);
    const std::string message((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(message, "curvada-fit: standard input: line 1 is longer than 65536 characters\n")
        << command;
  }
}

// The output files go in place only after the report reached standard output: a run whose
// report cannot be written fails and leaves neither a new file nor a changed old one, nor a
// temporary, beside them.
TEST_F(CurvadaFit, NoOutputFileIsLeftWhenStandardOutputFails) {
  const std::string good = File("good.csv", kParabola);
  // An existing plot with known content, so any change to it can be seen.
  const std::string old_plot = File("old.svg", "<svg>the old picture</svg>");
  const std::string dat = (dir_ / "new.dat").string();
  const std::vector<std::string> args = {"--order", "2", "--save", dat, "--plot", old_plot, good};
  // Lists the directory's file names, sorted, so a comparison does not depend on listing order.
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  // The third argument receives the report and says whether it was written. False stands for a
  // failed standard output.
  EXPECT_EQ(RunCurvadaFit(args, err, [](const std::string&) { return false; }), 1);
  EXPECT_EQ(err, "curvada-fit: standard output cannot be written\n");
  // Only the input files remain: no new.dat and no temporary file.
  EXPECT_EQ(names(), (std::vector<std::string>{"good.csv", "old.svg"}));
  std::ifstream kept(old_plot);
  // The old plot's content is unchanged.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "<svg>the old picture</svg>");

  // The same run with an output that takes the report puts both files in place.
  std::string report;
  // A writer that takes the report lets the run succeed and place its output files.
  EXPECT_EQ(RunCurvadaFit(args, err,
                          [&](const std::string& r) {
                            report = r;
                            return true;
                          }),
            0);
  EXPECT_NE(report.find("Order 2"), std::string::npos);
  // new.dat now exists and old.svg is still present.
  EXPECT_EQ(names(), (std::vector<std::string>{"good.csv", "new.dat", "old.svg"}));

  // As a user meets it: standard output on a full device.
  fs::remove(dat);
  const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
  // /dev/full makes writes to standard output fail, with standard error discarded. new.dat was
  // removed before the run, so its absence afterwards shows it was not created.
  const int status = std::system((program + " --order 2 --save " + dat + " --plot " + old_plot +
                                  " " + good + " > /dev/full 2> /dev/null")
                                     .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"good.csv", "old.svg"}));
}

// A figure beyond the double's range is n/a in text and CSV and null in JSON, with a note that
// says which and why (in the text report, on standard error for CSV and JSON); never INF, inf.
TEST_F(CurvadaFit, FiguresBeyondTheDoublesRangeAreNaWithANote) {
  // The line through the points fits 3.4e307 at X = 2 against -1.7e308: the residual
  // -2.04e308 overflows; so does the one at X = 3.
  const std::string big = File("big.csv", "x,y\n1,1.7e308\n2,-1.7e308\n3,1.7e308\n4,-1.7e308\n");
  // X = 2 and X = 3 overflow, so 2 of the 4 residuals are n/a.
  const std::string note = "the residual of 2 of 4 points is n/a: beyond the double's range";
  ASSERT_EQ(Run({"--order", "1", "--points", big}), 0) << err;
  EXPECT_EQ(out.find("INF"), std::string::npos) << out;
  EXPECT_NE(out.find("Note: " + note + "\n"), std::string::npos) << out;
  // In the text report the note is part of the report, so standard error stays empty.
  EXPECT_EQ(err, "");

  ASSERT_EQ(Run({"--order", "1", "--format", "csv", "--csv-table", "points", big}), 0) << err;
  // CSV columns are x, y, fitted and residual: the fitted value prints, and the residual is n/a.
  EXPECT_NE(out.find("\n2,-1.7e+308,3.4e+307,n/a,"), std::string::npos) << out;
  EXPECT_NE(out.find("\n3,1.7e+308,-3.4e+307,n/a,"), std::string::npos) << out;
  EXPECT_EQ(out.find("inf"), std::string::npos) << out;
  // For CSV the note goes to standard error with a "note:" prefix, and the table stays clean.
  EXPECT_EQ(err, "curvada-fit: note: " + note + "\n");

  ASSERT_EQ(Run({"--order", "1", "--points", "--format", "json", big}), 0) << err;
  const nlohmann::json json = nlohmann::json::parse(out);
  // Indexes 1 and 2 are the points at X = 2 and X = 3.
  EXPECT_TRUE(json["fitted_points"][1]["residual"].is_null());
  EXPECT_TRUE(json["fitted_points"][2]["residual"].is_null());
  // 1.7e308 - (a0 + a1) of the line: 6.8e307 to the fit's last digits.
  EXPECT_NEAR(json["fitted_points"][0]["residual"].get<double>() / 6.8e307, 1, 1e-12);
  EXPECT_EQ(err, "curvada-fit: note: " + note + "\n");

  // Points whose figures are all numbers give no note.
  ASSERT_EQ(Run({"--order", "2", "--points", "--format", "csv", File("p.csv", kParabola)}), 0);
  // Every figure of the parabola is a number, so standard error stays empty.
  EXPECT_EQ(err, "");
}

}  // namespace
