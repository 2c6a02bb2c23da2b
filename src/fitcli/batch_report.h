// curvada-fit's reports: the same results as text for people, CSV for spreadsheets and JSON
// for programs. Figures that are undefined show as "n/a" (null in JSON), never NaN.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "fit/inverse_prediction.h"
#include "fit/order_selection.h"
#include "fit/report_fit.h"
#include "fit/robust_fit.h"
#include "fitcli/report_options.h"
#include "numbers/number_format.h"

// The largest absolute residual of the fit, as calibration sheets state the largest error.
struct LargestResidual {
  double value = 0;  // |F(X) - fitted|
  double x = 0;      // where it is (the first such X)
  // 100 value / (the largest F(X) - the smallest): the percentage of full scale; undefined
  // when every F(X) is the same.
  Figure percent_of_full_scale;
};

// The largest residual of `model` at the points of `fit`, at least one.
LargestResidual LargestResidualOf(const ReportFit& fit, const FittedModel& model);

struct BatchReport {
  std::string source;          // the file's name as rendered for messages, or "standard input"
  std::string description;     // which columns were read
  std::string index_note;      // the point-number column passed over for X, empty for none
  std::string skipped;         // what the column file's reader skipped, empty for nothing
  std::string x_name, y_name;  // the columns' header names, empty without a header
  // The --weights or --sigma column ("column 3 \"sigma\"") and its header name, empty without;
  // the convention is fit.weighting.
  std::string weight_column, weight_name;
  std::optional<double> at_sigma;  // --at-sigma
  // --robust: the method, each point's final weight (0 for an outlier under the bisquare), the
  // scale and the steps the iteration took.
  std::optional<RobustMethod> robust;
  std::vector<double> robust_weights;
  double robust_scale = 0;
  int robust_steps = 0;
  ReportFitResult fit;
  std::optional<OrderSelection> selection;  // with --order auto
  std::vector<FitConstraint> constraints;   // --fix, --through
  LargestResidual largest;
  std::vector<ValueAt> at;        // --at, --at-file
  double x_min = 0, x_max = 0;    // the range of the points' X
  bool with_points = false;       // --points
  std::span<const double> x, y;   // the points, for --points
  std::optional<int> digits;      // --digits
  bool normalised_asked = false;  // --normalised
  bool covariance_asked = false;  // --covariance
  CsvTable csv_table = CsvTable::kCoefficients;
  // The curve fitter's fit of the same points (Xavg, Favg, A1..A(k+1), E1..E(k+1)), or null
  // with the reason in `normalised_why` (more than 300 points, a mean of 0); made only where an
  // output asks for it.
  const DataSet* normalised = nullptr;
  std::string normalised_why;
  std::vector<InverseResult> solved;  // --solve: the X of each Y asked for
  // The points' weights as the fit scales them (ReportFit::ScaledWeights; empty without), and
  // the power of two back to the user's, for the points' diagnostics.
  std::vector<double> scaled_weights;
  int user_weight_exponent = 0;
};

// True when `x` lies outside the points' X range: its fitted value is extrapolated.
inline bool Extrapolated(const BatchReport& report, double x) {
  return x < report.x_min || x > report.x_max;
}

// How the points were weighted, by name in CSV and JSON: none, relative or sigma, or the
// robust method (huber, bisquare).
inline const char* WeightingName(const BatchReport& report) {
  if (report.robust) return *report.robust == RobustMethod::kHuber ? "huber" : "bisquare";
  const WeightKind kind = report.fit.weighting;
  return kind == WeightKind::kRelative ? "relative" : kind == WeightKind::kSigma ? "sigma" : "none";
}

std::string TextReport(const BatchReport& report);
std::string CsvReport(const BatchReport& report);
std::string JsonReport(const BatchReport& report);

// Fewer safe decimal digits of the figures than this earn a warning.
inline constexpr double kDigitsWorthWarning = 6;
// The decimal digits a double carries: the figures' own.
inline constexpr double kDoubleDigits = 15.95;
// The decimal digits of the double-double the fit is computed in (106 bits).
inline constexpr double kWorkingDigits = 31.9;

// The decimal digits of the figures that a condition number of 10^risk leaves safe: the
// working precision's less the risk, at most a double's.
inline double SafeDigits(double risk) {
  return std::max(0.0, std::min(kDoubleDigits, kWorkingDigits - risk));
}
