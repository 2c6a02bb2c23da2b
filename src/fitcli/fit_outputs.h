// curvada-fit's output files: the plot (PNG or SVG) and the curve fitter's data file, built
// whole in memory before anything is written, then staged by the replace rule and put in place
// only when the whole run succeeded.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "fit/report_fit.h"
#include "fitcli/fit_input.h"
#include "fitcli/fit_options.h"
#include "numbers/refusal.h"
#include "runtime/replace_file.h"

// The bytes of --plot with --style classic: the Graph command's plot of the points (at most 300)
// with the curve of the screens' fit, or of the report fit where the screens' fit is refused (a
// mean of 0). Refused (what "--plot") when there is no such plot.
Outcome<std::string> PlotFileBytes(const FitOptions& options, std::span<const Real> x,
                                   std::span<const Real> y, const Outcome<DataSet>& screen_fit,
                                   const FittedModel& model);

// The axis titles of the report plot: --xlabel and --ylabel, else the columns' names as the
// header gives them (units as written), else "X" and "F(X)".
struct AxisTitles {
  std::string x, y;
};
AxisTitles AxisTitlesOf(const FitInput& input, const ReportPlotOptions& options);

// What the report plot shows of a robust fit: each point's final weight (empty without), and
// whether a weight of 0 marks an outlier (the bisquare's).
struct RobustMarks {
  std::span<const double> weights;
  bool zero_is_outlier = false;
};

// The report plot legend's line of the fit: R² (taken about the value a constraint fixes, and
// saying so, where one does), n and the order.
std::string FitLegendLine(const ReportFitResult& fit);

// The bytes of --plot in the report style: the points, the report fit's curve with the bands
// --bands asks for at --level, its equation, R², n and order; with --weights or --sigma the
// residual panel shows weighted residuals (sqrt(w) r, r / sigma), and the bisquare's outliers
// are marked in both panels and the legend. Refused (what "--plot") when cairo cannot draw it.
Outcome<std::string> ReportPlotBytes(const FitOptions& options, const FitInput& input,
                                     const ReportFitResult& fit, const RobustMarks& robust = {});

// The bytes of --save: the data file curvada's Save writes for the data set of the screens'
// fit. Refused (what "--save") when the file could not be read back as these points and this
// fit.
Outcome<std::string> SaveFileBytes(const Outcome<DataSet>& screen_fit, size_t points);

// True when both names lead to one file (the same device and inode), also through links.
bool SameFile(const std::string& a, const std::string& b);
// True when `name` is the file standard input reads.
bool IsStandardInput(const std::string& name);

struct OutputFile {
  std::string name;   // as given
  std::string bytes;  // the whole contents
};

// Each file staged by the replace rule (written beside its target, not yet in place). Refused
// (what the file's name) when one cannot be written; nothing is left behind then.
Outcome<std::vector<StagedReplacement>> StageOutputs(std::vector<OutputFile> files);

// The staged files put in place, once the rest of the run (standard output included)
// succeeded. Refused (what the file's name) when one cannot be; the files this call created
// are removed then.
Outcome<> CommitOutputs(std::vector<StagedReplacement>& staged);
