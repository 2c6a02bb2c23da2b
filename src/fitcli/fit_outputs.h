// curvada-fit's output files: the plot (PNG or SVG) and the curve fitter's data file, built
// whole in memory before anything is written, then written by the replace rule.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fit/report_fit.h"
#include "fitcli/fit_engines.h"
#include "fitcli/fit_options.h"

// The bytes of --plot: the Graph command's plot of the points (at most 300) with the curve of
// the curve fitter's fit, or of the batch fit where that fit is refused (a mean of 0). Empty
// with `error` (one line) when there is no such plot.
std::optional<std::string> PlotFileBytes(const FitOptions& options, std::span<const Real> x,
                                         std::span<const Real> y, const ClassicFit& classic,
                                         const FittedModel& model, std::string& error);

// The bytes of --save: the data file curvada's Save writes for the fitted data set. Empty with
// `error` when the file could not be read back as these points and this fit.
std::optional<std::string> SaveFileBytes(const ClassicFit& classic, size_t points,
                                         std::string& error);

// True when both names lead to one file (the same device and inode), also through links.
bool SameFile(const std::string& a, const std::string& b);
// True when `name` is the file standard input reads.
bool IsStandardInput(const std::string& name);

struct OutputFile {
  std::string name;   // as given
  std::string bytes;  // the whole contents
};

// Writes each file by the replace rule. On a failure, files this call created are removed,
// and `error` names the file and the reason; false.
bool WriteOutputs(const std::vector<OutputFile>& files, std::string& error);
