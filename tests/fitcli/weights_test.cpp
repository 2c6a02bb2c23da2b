// curvada-fit with --weights and --sigma: the column read and checked line by line, the
// convention stated in every format, chi-squared against the textbook straight line, and the
// options that cannot go with weights refused; the covariance in JSON, CSV and text against
// the textbook s^2 (X^T X)^-1 in exact fractions; --robust's weights and outliers in every
// format and the options it cannot go with.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <sstream>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fitcli/curvada_fit.h"
#include "fitcli/fit_run_fixture.h"

namespace {

namespace fs = std::filesystem;

using Weights = FitRunFixture;

// A straight line through points of known uncertainty, the uncertainty column first.
const char kLine[] = "sigma,x,y,w\n0.1,1,2.1,100\n0.2,2,3.9,25\n0.1,3,6.2,100\n0.25,4,7.8,16\n";

TEST_F(Weights, SigmaFollowsTheTextbookStraightLineInJson) {
  // S = sum 1/s^2 and the like; D = S Sxx - Sx^2; b = (S Sxy - Sx Sy) / D, var b = S / D; two
  // degrees of freedom: P(chi^2 >= c) = exp(-c / 2).
  const double x[] = {1, 2, 3, 4}, y[] = {2.1, 3.9, 6.2, 7.8}, s[] = {0.1, 0.2, 0.1, 0.25};
  double ss = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 0; i < 4; ++i) {
    // Each point's weight is 1 / s^2: 100, 25, 100 and 16 for these uncertainties.
    const double w = 1 / (s[i] * s[i]);
    ss += w;
    sx += w * x[i];
    sy += w * y[i];
    sxx += w * x[i] * x[i];
    sxy += w * x[i] * y[i];
  }
  // `a` is the intercept and `b` the slope, both from the weighted normal equations.
  const double d = ss * sxx - sx * sx, a = (sxx * sy - sx * sxy) / d, b = (ss * sxy - sx * sy) / d;
  double chi2 = 0;
  for (int i = 0; i < 4; ++i) chi2 += std::pow((y[i] - a - b * x[i]) / s[i], 2);

  // The uncertainty column is named, and X and F(X) are the next numeric columns.
  ASSERT_EQ(Run({"--order", "1", "--sigma", "sigma", "--format", "json", File("l.csv", kLine)}), 0)
      << err;
  // `out` and `err` are fixture members filled by the last Run.
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["x_name"], "x");
  EXPECT_EQ(j["y_name"], "y");
  EXPECT_EQ(j["weighting"], "sigma");
  EXPECT_EQ(j["weight_name"], "sigma");
  EXPECT_NEAR(j["coefficients"][1]["estimate"].get<double>(), b, 1e-13 * b);
  EXPECT_NEAR(j["coefficients"][1]["std_error"].get<double>(), std::sqrt(ss / d), 1e-13);
  EXPECT_NEAR(j["chi_squared"]["value"].get<double>(), chi2, 1e-12 * chi2);
  // Four points less two coefficients leave 2 degrees of freedom.
  EXPECT_EQ(j["chi_squared"]["dof"], 2);
  EXPECT_NEAR(j["chi_squared"]["reduced"].get<double>(), chi2 / 2, 1e-12 * chi2);
  // With two degrees of freedom the chi-squared tail probability is exactly exp(-c / 2).
  EXPECT_NEAR(j["chi_squared"]["probability"].get<double>(), std::exp(-chi2 / 2), 1e-13);
}

TEST_F(Weights, EveryFormatStatesTheConvention) {
  const std::string file = File("l.csv", kLine);
  // Column 4, counted from 1, is "w"; relative weights carry no absolute scale, so no chi-squared
  // is reported.
  ASSERT_EQ(Run({"--order", "1", "--weights", "4", "--at", "2.5", file}), 0) << err;
  EXPECT_NE(out.find("Weights: column 4 \"w\", relative"), std::string::npos) << out;
  EXPECT_NE(out.find("Prediction: for a new point of weight 1."), std::string::npos) << out;
  EXPECT_EQ(out.find("chi-squared"), std::string::npos) << out;
  // Column 1 is "sigma"; absolute uncertainties give a chi-squared, and a prediction needs the new
  // point's own sigma from --at-sigma.
  ASSERT_EQ(Run({"--order", "1", "--sigma", "1", "--at", "2.5", file}), 0) << err;
  EXPECT_NE(out.find("Uncertainties: column 1 \"sigma\", the absolute standard uncertainty"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("reduced chi-squared"), std::string::npos) << out;
  EXPECT_NE(out.find("Prediction: n/a without --at-sigma"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "1", "--format", "csv", "--csv-table", "summary", file}), 0) << err;
  // With no weights, the summary row states "none" and leaves the chi-squared cells n/a.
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
    // Leaving the row out keeps three points, still enough for a straight line.
    EXPECT_EQ(Run({"--order", "1", "--missing", "skip", "--sigma", "sigma", file}),
              left_out ? 0 : 1)
        << c.row << err;
  }
}

TEST_F(Weights, OptionsThatCannotGoWithWeightsAreUsageErrors) {
  const std::string file = File("l.csv", kLine);
  // Output files go in the test's folder, so a refused run cannot leave them anywhere else.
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
    // Combinations of options are usage errors with status 2, and the message must name the
    // option.
    EXPECT_EQ(Run(args), 2) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // An unknown column name is found only once the file is read, so it is status 1, not a usage
  // error.
  EXPECT_EQ(Run({"--order", "1", "--weights", "nothing", file}), 1);
  EXPECT_NE(err.find("--weights: no column named \"nothing\""), std::string::npos) << err;
  const std::string data = File("d.dat", "3\n1 1 2\n2 2 3\n3 3 5\n");
  // A curvada data file has no named or numbered columns for --sigma to refer to.
  EXPECT_EQ(Run({"--order", "1", "--sigma", "1", data}), 1);
  EXPECT_NE(err.find("--sigma: a curvada data file has no columns"), std::string::npos) << err;
}

TEST_F(Weights, TheCovarianceIsTheTextbookMatrixInEveryFormat) {
  // s^2 (X^T X)^-1 for a parabola, by Gauss-Jordan in fractions.
  using boost::multiprecision::cpp_rational;
  const double x[] = {-2, -1, 0, 1, 2, 3}, y[] = {5, 2, 1, 2, 5.1, 10};
  // Each row is [X^T X | I | X^T y]: three columns of normal matrix, three of identity and one
  // right-hand side.
  cpp_rational m[3][7] = {};
  for (int i = 0; i < 6; ++i) {
    // The basis is 1, x, x^2; cpp_rational takes each double's exact binary value, so the
    // reference starts from the same numbers the program reads.
    const cpp_rational phi[3] = {1, cpp_rational(x[i]), cpp_rational(x[i]) * cpp_rational(x[i])};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += phi[r] * phi[c];
      m[r][6] += phi[r] * cpp_rational(y[i]);
    }
  }
  for (int r = 0; r < 3; ++r) m[r][3 + r] = 1;
  // Gauss-Jordan with no row swaps clears every off-diagonal entry; the pivots stay nonzero
  // because X^T X is positive definite for three or more distinct x.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      if (r == c) continue;
      const cpp_rational f = m[r][c] / m[c][c];
      for (int j = 0; j < 7; ++j) m[r][j] -= f * m[c][j];
    }
  cpp_rational sse = 0;
  for (int i = 0; i < 6; ++i) {
    const cpp_rational xi(x[i]);
    // After elimination, coefficient r is m[r][6] / m[r][r].
    const cpp_rational e = cpp_rational(y[i]) - m[0][6] / m[0][0] - m[1][6] / m[1][1] * xi -
                           m[2][6] / m[2][2] * xi * xi;
    sse += e * e;
  }
  const auto want = [&](int i, int j) {
    // s^2 = SSE / (6 - 3), and row i of the inverse is m[i][3 + j] / m[i][i].
    return static_cast<double>(sse / 3 * m[i][3 + j] / m[i][i]);
  };
  const std::string file = File("p.csv", "x,y\n-2,5\n-1,2\n0,1\n1,2\n2,5.1\n3,10\n");
  ASSERT_EQ(Run({"--order", "2", "--format", "json", file}), 0) << err;
  const nlohmann::json cov = nlohmann::json::parse(out)["covariance"];
  ASSERT_EQ(cov.size(), 3u);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(cov[i][j].get<double>(), want(i, j), 1e-13 * std::fabs(want(i, j))) << i << j;
  ASSERT_EQ(Run({"--order", "2", "--format", "csv", "--csv-table", "covariance", file}), 0);
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "power,a0,a1,a2");
  for (int i = 0; i < 3; ++i) {
    std::getline(lines, line);
    std::istringstream cells(line);
    std::string cell;
    std::getline(cells, cell, ',');
    // The first cell of each row is the power it belongs to.
    EXPECT_EQ(cell, std::to_string(i));
    for (int j = 0; j < 3; ++j) {
      std::getline(cells, cell, ',');
      EXPECT_NEAR(std::stod(cell), want(i, j), 1e-13 * std::fabs(want(i, j))) << i << j;
    }
  }
  // Over a wider X range the elements' sizes differ by orders of magnitude.
  ASSERT_EQ(Run({"--order", "2", "--covariance",
                 File("w.csv", "0,1\n20,7\n40,20\n60,38\n80,67\n100,99\n120,150\n")}),
            0);
  EXPECT_NE(out.find("Covariance of the coefficients:\npower"), std::string::npos) << out;
  // The matrix is written in one form: an element and its mirror image read alike.
  std::istringstream text(out.substr(out.find("Covariance of the coefficients:")));
  // Skips the heading and then the "power a0 a1 a2" line, leaving the three rows.
  std::getline(text, line);
  std::getline(text, line);
  std::string cell[3][4];
  for (auto& row : cell) {
    std::getline(text, line);
    std::istringstream cells(line);
    // Reading with >> splits on spaces: a power, then the three elements.
    for (std::string& c : row) cells >> c;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(cell[i][j + 1], cell[j][i + 1]) << i << j;
  EXPECT_NE(out.find("Correlation of the coefficients:\npower"), std::string::npos) << out;
  // With no degree of freedom left the covariance is undefined: null.
  ASSERT_EQ(Run({"--order", "2", "--format", "json", File("t.csv", "1,1\n2,5\n4,2\n")}), 0);
  const nlohmann::json undefined = nlohmann::json::parse(out);
  for (const auto& row : undefined["covariance"])
    for (const auto& e : row) EXPECT_TRUE(e.is_null());
}

// Ten points near y = 1 + 2x, the seventh far off.
const char kOutlier[] =
    "x,y\n0,1.1\n1,2.9\n2,5.2\n3,6.8\n4,9.1\n5,11\n6,25\n7,14.9\n8,17.2\n9,18.8\n";

TEST_F(Weights, RobustPointsShowTheirWeightsAndTheOutliers) {
  const std::string file = File("o.csv", kOutlier);
  ASSERT_EQ(Run({"--order", "1", "--robust", "bisquare", "--points", "--format", "json", file}), 0)
      << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["robust"]["method"], "bisquare");
  EXPECT_EQ(j["robust"]["standard_errors"], "H1");
  const nlohmann::json& points = j["fitted_points"];
  for (int i = 0; i < 10; ++i) {
    // Least-squares diagnostics do not describe a fit that weighs points by their residuals.
    EXPECT_TRUE(points[i]["leverage"].is_null() && points[i]["cooks_distance"].is_null()) << i;
    // Point 6, at x = 6 with y = 25, is the one far off the line.
    EXPECT_EQ(points[i]["outlier"], i == 6) << i;
    if (i == 6) {
      EXPECT_EQ(points[i]["weight"], 0.0);
    } else {
      // The nine points near the line keep weights above 0.8 and are not called outliers.
      EXPECT_GT(points[i]["weight"].get<double>(), 0.8) << i;
    }
  }
  // The slope of the line the other nine points make, within its standard error.
  EXPECT_NEAR(j["coefficients"][1]["estimate"].get<double>(), 2.0,
              2 * j["coefficients"][1]["std_error"].get<double>());
  ASSERT_EQ(Run({"--order", "1", "--robust", "bisquare", "--points", file}), 0) << err;
  EXPECT_NE(out.find("Robust: Tukey's bisquare (c = 4.685)"), std::string::npos) << out;
  // In the text table an outlier's row ends with its weight 0 and the word "outlier".
  EXPECT_NE(out.find("0  outlier\n"), std::string::npos) << out;
  ASSERT_EQ(
      Run({"--order", "1", "--robust", "huber", "--format", "csv", "--csv-table", "points", file}),
      0);
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "x,y,fitted,residual,leverage,standardised_residual,studentised_residual,"
            "cooks_distance,weight,outlier");
  EXPECT_NE(out.find(",false\n"), std::string::npos);
  // Huber's weights shrink but never reach 0, so no point is ever flagged.
  EXPECT_EQ(out.find(",true\n"), std::string::npos) << "Huber weighs no point 0";
  ASSERT_EQ(
      Run({"--order", "1", "--robust", "huber", "--format", "csv", "--csv-table", "summary", file}),
      0);
  EXPECT_NE(out.find(",huber,n/a,n/a,n/a,n/a,n/a\n"), std::string::npos) << out;
  ASSERT_EQ(Run({"--order", "1", "--points", "--format", "json", file}), 0);
  // Without --robust the points have no weight field and the robust entry is null.
  EXPECT_FALSE(nlohmann::json::parse(out)["fitted_points"][0].contains("weight"));
  EXPECT_TRUE(nlohmann::json::parse(out)["robust"].is_null());
}

TEST_F(Weights, RobustRefusesWhatItCannotDo) {
  const std::string file = File("o.csv", kOutlier);
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--robust", "huber"}, 2, "--robust: needs --order: a robust fit has no likelihood"},
      {{"--robust", "lms", "--order", "1"}, 2, "--robust: \"lms\" is not huber or bisquare"},
      {{"--robust", "huber", "--order", "1", "--weights", "2"}, 2, "not with --weights"},
      {{"--robust", "huber", "--order", "1", "--fix", "0=1"}, 2, "does not take --fix"},
      {{"--robust", "huber", "--order", "1", "--save", (dir_ / "o.dat").string()},
       2,
       "--save: the curve fitter's data file holds an unweighted fit"},
      {{"--robust", "huber", "--order", "1",
        File("exact.csv", "0,1\n1,3\n2,5\n3,7\n4,9\n5,11\n6,20\n7,14\n8,10\n9,30\n")},
       1,
       "the scale median |r| / 0.6745 is 0"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The default file is appended only when the case does not end in a CSV of its own; the --save
    // case ends in a .dat path and so still gets it.
    if (args.back().find(".csv") == std::string::npos) args.push_back(file);
    EXPECT_EQ(Run(args), c.status) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

TEST_F(Weights, ThePlotIsDrawnUnderEachConvention) {
  const std::string line = File("l.csv", kLine), outlier = File("o.csv", kOutlier);
  const std::string svg = (dir_ / "p.svg").string();
  const std::vector<std::vector<std::string>> runs = {
      {"--weights", "w", "--bands", "both", line},
      {"--sigma", "sigma", "--at-sigma", "0.1", "--bands", "both", line},
      {"--robust", "bisquare", "--bands", "prediction", outlier},
  };
  for (std::vector<std::string> args : runs) {
    // Inserted at the front, so args[5] is the first option of the case, named in any failure
    // message.
    args.insert(args.begin(), {"--order", "1", "--residuals", "--plot", svg});
    // The old file is removed first, so the size check cannot pass on an earlier run's plot.
    fs::remove(svg);
    EXPECT_EQ(Run(args), 0) << err;
    EXPECT_GT(fs::file_size(svg), 1000u) << args[5];
  }
}

TEST_F(Weights, PointsDiagnosticsAndLackOfFitAreWeighted) {
  // Pairs at four X with unequal weights. The weighted hat matrix's trace is the number of
  // coefficients (2); a pair's pure error about its weighted mean is w1 w2 (y1 - y2)^2 /
  // (w1 + w2), in the weights as given or 1 / sigma^2. With --sigma the studentised residual is
  // n/a (the variance is known).
  const std::string file = File("r.csv",
                                "x,y,w,sigma\n1,2.0,1,1\n1,2.5,3,0.5\n2,4.75,2,0.25\n2,5.25,0.5,2\n"
                                "3,5.5,1.5,1\n3,6.25,1,0.5\n4,6.5,5,0.25\n4,7.0,2.5,1\n");
  // Pure error of two points about their weighted mean; for example pair(1, 3, 0.5) = 3 * 0.25 / 4
  // = 0.1875.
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
    // The leverages sum to the hat matrix's trace, which is 2 for a straight line.
    EXPECT_NEAR(trace, 2, 1e-14) << c.option;
    EXPECT_NEAR(j["lack_of_fit"]["pure_error_ss"].get<double>(), c.pure_error, 1e-14 * c.pure_error)
        << c.option;
  }
}

}  // namespace
