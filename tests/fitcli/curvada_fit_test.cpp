// curvada-fit as a whole: exit statuses and one-line messages, the keys of JSON, the blocks of
// CSV, the text report, data files and standard input.
#include "fitcli/curvada_fit.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csv.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CurvadaFit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("curvada-fit-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunCurvadaFit(args, out, err);
  }

  fs::path dir_;
  std::string out, err;
};

// F = 1 + x^2 at X = -2..3 with small deviations: a quadratic with 3 degrees of freedom.
const char kParabola[] = "x,y\n-2,5\n-1,2\n0,1\n1,2\n2,5.1\n3,10\n";

TEST_F(CurvadaFit, FailuresGiveOneLineAndTheirStatus) {
  const std::string good = File("good.csv", kParabola);
  const std::string comma = File("comma.txt", "x;y\n1;2\n2;3,5\n3;4\n4;5\n");
  const std::string few = File("few.csv", "x,y\n1,2\n2,3\n3,5\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--order", "0x10", good}, 2, "--order: \"0x10\""},
      {{"--order", "15", good}, 2, "--order"},
      {{"--level", "inf", good}, 2, "--level: \"inf\""},
      {{"--level", "100", good}, 2, "--level"},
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
    EXPECT_EQ(Run(c.args), c.status) << c.says << ": " << err;
    EXPECT_TRUE(out.empty()) << c.says;
    EXPECT_EQ(err.rfind("curvada-fit: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

TEST_F(CurvadaFit, HelpAndVersionEndWithZero) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.find("Usage: curvada-fit"), std::string::npos);
  EXPECT_NE(out.find("--order"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.rfind("curvada-fit ", 0), 0u);
}

TEST_F(CurvadaFit, FileNamesInMessagesCarryNoEscapeSequences) {
  EXPECT_EQ(Run({(dir_ / "a\x1b]0;x\x07.csv").string()}), 1);
  for (char c : err.substr(0, err.size() - 1)) EXPECT_FALSE(c >= 0 && c < 32) << err;
}

TEST_F(CurvadaFit, JsonHasEveryKeyAndTheFit) {
  const std::string good = File("good.csv", kParabola);
  ASSERT_EQ(Run({"--order", "2", "--at", "0.5", "--normalised", "--format", "json", good}), 0)
      << err;
  nlohmann::json j = nlohmann::json::parse(out);
  for (const char* key : {"points", "order", "coefficients", "r_squared", "adjusted_r_squared",
                          "residual_sd", "dof", "condition_number", "normalised", "at"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_FALSE(j.contains("selection"));
  EXPECT_FALSE(j.contains("recommended_order"));
  EXPECT_EQ(j["points"], 6);
  EXPECT_EQ(j["order"], 2);
  EXPECT_EQ(j["dof"], 3);
  ASSERT_EQ(j["coefficients"].size(), 3u);
  // The normal equations of this small set solved in fractions: 178/175, 29/2800, 559/560.
  const double want[] = {178.0 / 175.0, 29.0 / 2800.0, 559.0 / 560.0};
  for (int k = 0; k < 3; ++k) {
    const auto& c = j["coefficients"][k];
    EXPECT_EQ(c["power"], k);
    EXPECT_NEAR(c["estimate"].get<double>(), want[k], 1e-14);
    EXPECT_LT(c["ci_low"].get<double>(), c["estimate"].get<double>());
    EXPECT_GT(c["ci_high"].get<double>(), c["estimate"].get<double>());
    EXPECT_GT(c["std_error"].get<double>(), 0);
  }
  ASSERT_EQ(j["at"].size(), 1u);
  EXPECT_EQ(j["at"][0]["x"], 0.5);
  EXPECT_EQ(j["at"][0]["confidence"].size(), 2u);
  EXPECT_EQ(j["at"][0]["prediction"].size(), 2u);
  EXPECT_EQ(j["normalised"]["xavg"], 0.5);
}

TEST_F(CurvadaFit, JsonOfAutoHasTheSelectionAndNullsForUndefinedFigures) {
  const std::string good = File("good.csv", kParabola);
  ASSERT_EQ(Run({"--format", "json", good}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  ASSERT_TRUE(j.contains("selection"));
  EXPECT_EQ(j["selection"].size(), 3u);  // 6 points: orders 1 to 3
  EXPECT_EQ(j["recommended_order"], j["order"]);
  for (const auto& row : j["selection"])
    for (const char* key :
         {"order", "residual_sd", "adjusted_r_squared", "aicc", "bic", "press_rms"})
      EXPECT_TRUE(row.contains(key)) << key;

  const std::string three = File("three.csv", "x,y\n1,1\n2,5\n4,2\n");
  ASSERT_EQ(Run({"--order", "2", "--format", "json", "--at", "3", three}), 0) << err;
  j = nlohmann::json::parse(out);
  EXPECT_TRUE(j["residual_sd"].is_null());
  EXPECT_TRUE(j["adjusted_r_squared"].is_null());
  EXPECT_TRUE(j["coefficients"][0]["std_error"].is_null());
  EXPECT_TRUE(j["coefficients"][0]["ci_low"].is_null());
  EXPECT_TRUE(j["at"][0]["confidence"].is_null());
  EXPECT_EQ(out.find("NaN"), std::string::npos);
}

// `text` parsed by libcsv (RFC 4180), row by row.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  struct Rows {
    std::vector<std::vector<std::string>> rows{{}};
  } rows;
  csv_parser parser;
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  auto on_cell = [](void* cell, size_t size, void* data) {
    static_cast<Rows*>(data)->rows.back().emplace_back(static_cast<char*>(cell), size);
  };
  auto on_row = [](int, void* data) { static_cast<Rows*>(data)->rows.emplace_back(); };
  EXPECT_EQ(csv_parse(&parser, text.data(), text.size(), on_cell, on_row, &rows), text.size());
  EXPECT_EQ(csv_fini(&parser, on_cell, on_row, &rows), 0);
  csv_free(&parser);
  rows.rows.pop_back();
  return rows.rows;
}

TEST_F(CurvadaFit, EveryCsvIsOneRectangularTableWithOneHeader) {
  const std::string good = File("good.csv", kParabola);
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
       "max_abs_residual,max_abs_residual_x,max_abs_residual_percent_of_full_scale",
       2},
      {{"--csv-table", "selection"}, "order,residual_sd,adjusted_r_squared,aicc,bic,press_rms", 4},
      {{"--csv-table", "points"}, "x,y,fitted,residual", 7},
      {{"--csv-table", "at", "--at", "1", "--at", "-1"},
       "x,y,confidence_low,confidence_high,prediction_low,prediction_high,extrapolated",
       3},
      {{"--csv-table", "at", "--at", "-3:4:8"},
       "x,y,confidence_low,confidence_high,prediction_low,prediction_high,extrapolated",
       9},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "csv", good});
    ASSERT_EQ(Run(args), 0) << err;
    EXPECT_EQ(out.substr(0, out.find('\n')), c.header);
    const std::vector<std::vector<std::string>> rows = CsvRows(out);
    ASSERT_EQ(rows.size(), c.rows) << out;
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
      {{"--format", "csv", "--csv-table", "covariance"},
       "--csv-table: \"covariance\" is not coefficients, summary, selection, points or at"},
      {{"--format", "csv", "--csv-table", "selection", "--order", "2"},
       "--csv-table: selection only with --order auto"},
      {{"--format", "csv", "--csv-table", "at"}, "--csv-table: at only with --at or --at-file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(good);
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(err, "curvada-fit: " + c.says + "\n");
  }
}

TEST_F(CurvadaFit, TheSummaryStatesTheLargestResidualAsCalibrationsDo) {
  const std::string good = File("good.csv", kParabola);
  // The residuals of 178/175 + 29/2800 x + 559/560 x^2, worked out in the test.
  const double x[] = {-2, -1, 0, 1, 2, 3}, y[] = {5, 2, 1, 2, 5.1, 10};
  double largest = 0, at = 0;
  for (int i = 0; i < 6; ++i) {
    const double r =
        std::fabs(y[i] - (178.0 / 175 + 29.0 / 2800 * x[i] + 559.0 / 560 * x[i] * x[i]));
    if (r > largest) largest = r, at = x[i];
  }
  ASSERT_EQ(Run({"--order", "2", "--format", "csv", "--csv-table", "summary", good}), 0) << err;
  const std::vector<std::vector<std::string>> rows = CsvRows(out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], "6");
  EXPECT_EQ(rows[1][1], "2");
  EXPECT_EQ(rows[1][5], "3");
  EXPECT_NEAR(std::stod(rows[1][7]), largest, 1e-13);
  EXPECT_EQ(std::stod(rows[1][8]), at);
  EXPECT_NEAR(std::stod(rows[1][9]), 100 * largest / 9, 1e-11);  // F(X) spans 1 to 10

  ASSERT_EQ(Run({"--order", "2", "--format", "json", good}), 0) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_NEAR(j["max_abs_residual"].get<double>(), largest, 1e-13);
  EXPECT_EQ(j["max_abs_residual_x"], at);
  ASSERT_EQ(Run({"--order", "2", "--digits", "3", good}), 0) << err;
  char line[100];
  std::snprintf(line, sizeof line,
                "largest residual             %.3g at X = %g, %.3g%% of full scale\n", largest, at,
                100 * largest / 9);
  EXPECT_NE(out.find(line), std::string::npos) << line << out;
  ASSERT_EQ(
      Run({"--order", "2", "--digits", "3", "--format", "csv", "--csv-table", "points", good}), 0);
  EXPECT_EQ(CsvRows(out)[1][2], "4.99");  // 178/175 - 29/1400 + 559/140 = 4.9893...
}

TEST_F(CurvadaFit, TextShowsNaAndWarnsOfAnIllConditionedSystem) {
  const std::string three = File("three.csv", "x,y\n1,1\n2,5\n4,2\n");
  ASSERT_EQ(Run({"--order", "2", three}), 0) << err;
  EXPECT_NE(out.find("3 points read from"), std::string::npos);
  EXPECT_NE(out.find("residual standard deviation  n/a"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning"), std::string::npos);
  const std::string clustered = File("clustered.txt", "0 1\n1e-5 2\n2e-5 3\n3e-5 5\n1 4\n1.5 4\n");
  ASSERT_EQ(Run({"--order", "4", clustered}), 0) << err;
  EXPECT_NE(out.find("Warning: the system solved is so ill-conditioned"), std::string::npos) << out;
}

TEST_F(CurvadaFit, DigitsSetTheSignificantDigitsOfEveryFormat) {
  const std::string good = File("good.csv", kParabola);
  // The fit is 178/175 + 29/2800 x + 559/560 x^2 (see above).
  ASSERT_EQ(Run({"--order", "2", good}), 0) << err;
  EXPECT_NE(out.find("    0    1.017142857  "), std::string::npos) << out;
  EXPECT_NE(out.find("    2   0.9982142857  "), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "2", "--digits", "4", good}), 0) << err;
  EXPECT_NE(out.find("\n    0     1.017  "), std::string::npos) << out;
  EXPECT_NE(out.find("\n    1   0.01036  "), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "2", "--digits", "3", "--format", "json", good}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["coefficients"][0]["estimate"], 1.02);
  EXPECT_EQ(j["coefficients"][1]["estimate"], 0.0104);
  EXPECT_EQ(j["coefficients"][2]["estimate"], 0.998);
  ASSERT_EQ(Run({"--order", "2", "--format", "json", good}), 0) << err;
  EXPECT_NEAR(nlohmann::json::parse(out)["coefficients"][1]["estimate"].get<double>(),
              29.0 / 2800.0, 1e-15);
}

TEST_F(CurvadaFit, TheReadmeExampleFitsIn100Columns) {
  // README's meas.csv.
  const std::string meas = File("meas.csv",
                                "# pull test, 2026-12-01\ntime_s,force_N\n0.0,1.02\n0.5,1.49\n"
                                "1.0,2.11\n1.5,2.98\n2.0,4.05\n2.5,5.31\n3.0,6.93\n");
  for (const char* more : {"--points", "--normalised"}) {
    ASSERT_EQ(Run({"--at", "1.75", "--at", "-1e-7", "--at", "1e7", more, meas}), 0) << err;
    size_t start = out.find('\n') + 1;  // after the read line, which holds the folder's name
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
  const std::vector<bool> beyond = {false, false, false, false, false, true, true};
  ASSERT_EQ(Run({"--order", "2", "--at", "0:3:4", "--at-file", at_file, "--format", "json", good}),
            0)
      << err;
  const nlohmann::json at = nlohmann::json::parse(out)["at"];
  ASSERT_EQ(at.size(), want_x.size());
  for (size_t i = 0; i < want_x.size(); ++i) {
    EXPECT_EQ(at[i]["x"], want_x[i]);
    EXPECT_EQ(at[i]["extrapolated"], beyond[i]) << i;
    const double x = want_x[i];
    EXPECT_NEAR(at[i]["y"].get<double>(), 178.0 / 175 + 29.0 / 2800 * x + 559.0 / 560 * x * x,
                1e-13);
  }

  ASSERT_EQ(Run({"--order", "2", "--at", "0:3:4", "--at-file", at_file, "--format", "csv",
                 "--csv-table", "at", good}),
            0)
      << err;
  const std::vector<std::vector<std::string>> rows = CsvRows(out);
  ASSERT_EQ(rows.size(), want_x.size() + 1);
  for (size_t i = 0; i < want_x.size(); ++i)
    EXPECT_EQ(rows[i + 1][6], beyond[i] ? "true" : "false") << i;

  ASSERT_EQ(Run({"--order", "2", "--at", "2.5", "--at", "3.5", good}), 0) << err;
  EXPECT_NE(out.find("\n2.5  "), std::string::npos) << out;
  const size_t marked = out.find("\n3.5  ");
  ASSERT_NE(marked, std::string::npos) << out;
  const std::string row = out.substr(marked + 1, out.find('\n', marked + 1) - marked - 1);
  EXPECT_EQ(row.substr(row.size() - 3), "  *") << row;
  EXPECT_NE(out.find("\n* extrapolated: beyond the points' X range, -2 to 3\n"), std::string::npos)
      << out;
  ASSERT_EQ(Run({"--order", "2", "--at", "2.5", good}), 0) << err;
  EXPECT_EQ(out.find('*'), std::string::npos) << out;
}

TEST_F(CurvadaFit, TheThermocoupleExportFitsWithNoOptionIn100Columns) {
  const std::string file = std::string(SOURCE_DIR) + "/tests/fitcli/files/thermocouple.csv";
  ASSERT_EQ(Run({"--at", "0:22:12", "--points", file}), 0) << err;
  // After the read line, which holds the folder's name: what was passed over and skipped.
  size_t start = out.find('\n') + 1;
  EXPECT_EQ(out.substr(start, out.find("\n(3") - start),
            "(column 1 \"Point\" counts the points: --x 1 takes it for X)")
      << out;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 100u) << out.substr(start, end - start);
}

TEST_F(CurvadaFit, ReadsTheProgramsOwnDataFile) {
  // Points go to the slots their numbers name, as F puts them.
  const std::string saved = File("saved.dat",
                                 "  4 = Total number of data points\r\n"
                                 "  I         X                F(X)\r\n"
                                 "  1 1.0 3.0\r\n  3 3.0 7.0\r\n  2 2.0 5.0\r\n  4 4.0 9.0\r\n");
  ASSERT_EQ(Run({"--order", "1", "--format", "json", saved}), 0) << err;
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["points"], 4);
  EXPECT_NEAR(j["coefficients"][0]["estimate"].get<double>(), 1, 1e-14);
  EXPECT_NEAR(j["coefficients"][1]["estimate"].get<double>(), 2, 1e-14);
  EXPECT_EQ(Run({"--x", "2", saved}), 1);
  EXPECT_NE(err.find("--x: a curvada data file has no columns to choose"), std::string::npos);
  const std::string broken = File("broken.dat", "  4\r\ntitle\r\n  1 1.0 3.0\r\n");
  EXPECT_EQ(Run({broken}), 1);
  EXPECT_NE(err.find("broken.dat: line"), std::string::npos) << err;
}

TEST_F(CurvadaFit, TheProgramReadsStandardInputAndExitsWithItsStatus) {
  const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
  const std::string input = File("in.txt", "1 3\n2 5\n3 7.5\n4 9\n5 11\n");
  const std::string stderr_file = (dir_ / "err.txt").string();
  std::string command = program + " --order 1 --format csv - < " + input + " 2> " + stderr_file;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string got;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) got.append(buffer, n);
  int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got.rfind("power,estimate", 0), 0u) << got;

  status = std::system((program + " --order 9 - < " + input + " 2> " + stderr_file).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(stderr_file);
  std::string message((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(message.rfind("curvada-fit: standard input: order 9", 0), 0u) << message;
  status = std::system((program + " --level 0 - < " + input + " 2> " + stderr_file).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
