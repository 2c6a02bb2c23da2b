// curvada-fit with --weights and --sigma: the column read and checked line by line, the
// convention stated in every format, chi-squared against the textbook straight line, and the
// options that cannot go with weights refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fitcli/curvada_fit.h"

namespace {

namespace fs = std::filesystem;

class Weights : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("curvada-fit-weights-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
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

// A straight line through points of known uncertainty, the uncertainty column first.
const char kLine[] = "sigma,x,y,w\n0.1,1,2.1,100\n0.2,2,3.9,25\n0.1,3,6.2,100\n0.25,4,7.8,16\n";

TEST_F(Weights, SigmaFollowsTheTextbookStraightLineInJson) {
  // S = sum 1/s^2 and the like; D = S Sxx - Sx^2; b = (S Sxy - Sx Sy) / D, var b = S / D; two
  // degrees of freedom: P(chi^2 >= c) = exp(-c / 2).
  const double x[] = {1, 2, 3, 4}, y[] = {2.1, 3.9, 6.2, 7.8}, s[] = {0.1, 0.2, 0.1, 0.25};
  double ss = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < 4; ++i) {
    const double w = 1 / (s[i] * s[i]);
    ss += w;
    sx += w * x[i];
    sy += w * y[i];
    sxx += w * x[i] * x[i];
    sxy += w * x[i] * y[i];
  }
  const double d = ss * sxx - sx * sx, a = (sxx * sy - sx * sxy) / d, b = (ss * sxy - sx * sy) / d;
  double chi2 = 0;
  for (int i = 0; i < 4; ++i) chi2 += std::pow((y[i] - a - b * x[i]) / s[i], 2);

  // The uncertainty column is named, and X and F(X) are the next numeric columns.
  ASSERT_EQ(Run({"--order", "1", "--sigma", "sigma", "--format", "json", File("l.csv", kLine)}), 0)
      << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["x_name"], "x");
  EXPECT_EQ(j["y_name"], "y");
  EXPECT_EQ(j["weighting"], "sigma");
  EXPECT_EQ(j["weight_name"], "sigma");
  EXPECT_NEAR(j["coefficients"][1]["estimate"].get<double>(), b, 1e-13 * b);
  EXPECT_NEAR(j["coefficients"][1]["std_error"].get<double>(), std::sqrt(ss / d), 1e-13);
  EXPECT_NEAR(j["chi_squared"]["value"].get<double>(), chi2, 1e-12 * chi2);
  EXPECT_EQ(j["chi_squared"]["dof"], 2);
  EXPECT_NEAR(j["chi_squared"]["reduced"].get<double>(), chi2 / 2, 1e-12 * chi2);
  EXPECT_NEAR(j["chi_squared"]["probability"].get<double>(), std::exp(-chi2 / 2), 1e-13);
}

TEST_F(Weights, EveryFormatStatesTheConvention) {
  const std::string file = File("l.csv", kLine);
  ASSERT_EQ(Run({"--order", "1", "--weights", "4", "--at", "2.5", file}), 0) << err;
  EXPECT_NE(out.find("Weights: column 4 \"w\", relative"), std::string::npos) << out;
  EXPECT_NE(out.find("Prediction: for a new point of weight 1."), std::string::npos) << out;
  EXPECT_EQ(out.find("chi-squared"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "1", "--sigma", "1", "--at", "2.5", file}), 0) << err;
  EXPECT_NE(out.find("Uncertainties: column 1 \"sigma\", the absolute standard uncertainty"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("reduced chi-squared"), std::string::npos) << out;
  EXPECT_NE(out.find("Prediction: n/a without --at-sigma"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "1", "--format", "csv", "--csv-table", "summary", file}), 0) << err;
  EXPECT_NE(out.find(",none,n/a,n/a,n/a,n/a,"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "1", "--weights", "w", "--format", "json", file}), 0) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["weighting"], "relative");
  EXPECT_TRUE(nlohmann::json::parse(out)["chi_squared"].is_null());
}

TEST_F(Weights, AWeightThatIsNoPositiveNumberIsRefusedNamingItsLine) {
  const struct {
    std::string row;
    std::string says;
  } cases[] = {
      {"0,4,7.8,16", "line 5: \"0\" in column 1 (\"sigma\") is not a positive number (--sigma)"},
      {"-0.2,4,7.8,16", "line 5: \"-0.2\" in column 1 (\"sigma\") is not a positive number"},
      {"1e-400,4,7.8,16", "line 5: \"1e-400\" in column 1 (\"sigma\") is not a positive number"},
      {",4,7.8,16", "line 5: the cell of column 1 (\"sigma\") is empty"},
      {"1e999,4,7.8,16", "line 5: \"1e999\" in column 1 (\"sigma\") is out of range"},
  };
  for (const auto& c : cases) {
    const std::string file =
        File("bad.csv", "sigma,x,y,w\n0.1,1,2.1,1\n0.2,2,3.9,1\n0.1,3,6.2,1\n" + c.row + "\n");
    EXPECT_EQ(Run({"--order", "1", "--sigma", "sigma", file}), 1) << c.row;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // Left out with --missing skip only where the cell holds no number in the double's range.
    const bool left_out = c.row.starts_with(",") || c.row.starts_with("1e999");
    EXPECT_EQ(Run({"--order", "1", "--missing", "skip", "--sigma", "sigma", file}),
              left_out ? 0 : 1)
        << c.row << err;
  }
}

TEST_F(Weights, OptionsThatCannotGoWithWeightsAreUsageErrors) {
  const std::string file = File("l.csv", kLine);
  const std::string png = (dir_ / "p.png").string(), dat = (dir_ / "p.dat").string();
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--weights", "w", "--sigma", "sigma"}, "--weights: goes with --sigma"},
      {{"--at-sigma", "0.1"}, "--at-sigma: only with --sigma"},
      {{"--sigma", "1", "--at-sigma", "-1"}, "--at-sigma: \"-1\" is not a positive number"},
      {{"--weights", "w", "--save", dat}, "--save: the curve fitter's data file holds an"},
      {{"--sigma", "1", "--plot", png, "--style", "classic"}, "--style: classic draws"},
      {{"--sigma", "1", "--plot", png, "--bands", "both"},
       "--bands: a prediction band under --sigma needs --at-sigma"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--order", "1", file});
    EXPECT_EQ(Run(args), 2) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  EXPECT_EQ(Run({"--order", "1", "--weights", "nothing", file}), 1);
  EXPECT_NE(err.find("--weights: no column named \"nothing\""), std::string::npos) << err;
  const std::string data = File("d.dat", "3\n1 1 2\n2 2 3\n3 3 5\n");
  EXPECT_EQ(Run({"--order", "1", "--sigma", "1", data}), 1);
  EXPECT_NE(err.find("--sigma: a curvada data file has no columns"), std::string::npos) << err;
}

TEST_F(Weights, PointsDiagnosticsAndLackOfFitAreWeighted) {
  // Pairs at four X with unequal weights. The weighted hat matrix's trace is the number of
  // coefficients (2); a pair's pure error about its weighted mean is w1 w2 (y1 - y2)^2 /
  // (w1 + w2), in the weights as given or 1 / sigma^2. With --sigma the studentised residual is
  // n/a (the variance is known).
  const std::string file = File("r.csv",
                                "x,y,w,sigma\n1,2.0,1,1\n1,2.5,3,0.5\n2,4.75,2,0.25\n2,5.25,0.5,2\n"
                                "3,5.5,1.5,1\n3,6.25,1,0.5\n4,6.5,5,0.25\n4,7.0,2.5,1\n");
  const auto pair = [](double w1, double w2, double d) { return w1 * w2 * d * d / (w1 + w2); };
  const struct {
    const char* option;
    const char* column;
    double pure_error;
    bool studentised;
  } cases[] = {
      {"--weights", "w",
       pair(1, 3, 0.5) + pair(2, 0.5, 0.5) + pair(1.5, 1, 0.75) + pair(5, 2.5, 0.5), true},
      {"--sigma", "sigma",
       pair(1, 4, 0.5) + pair(16, 0.25, 0.5) + pair(1, 4, 0.75) + pair(16, 1, 0.5), false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Run({"--order", "1", c.option, c.column, "--points", "--format", "json", file}), 0)
        << err;
    const nlohmann::json j = nlohmann::json::parse(out);
    double trace = 0;
    for (const auto& p : j["fitted_points"]) {
      trace += p["leverage"].get<double>();
      EXPECT_TRUE(p["standardised_residual"].is_number()) << c.option;
      EXPECT_EQ(p["studentised_residual"].is_number(), c.studentised) << c.option;
    }
    EXPECT_NEAR(trace, 2, 1e-14) << c.option;
    EXPECT_NEAR(j["lack_of_fit"]["pure_error_ss"].get<double>(), c.pure_error, 1e-14 * c.pure_error)
        << c.option;
  }
}

}  // namespace
