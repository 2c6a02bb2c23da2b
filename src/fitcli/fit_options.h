// curvada-fit's command line: every value is taken as text and read with the programs' own
// number reading, so a value the screen refuses ("0x10", "inf", "2x") is refused here too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dataset/column_file.h"
#include "fit/report_fit.h"
#include "fitcli/plot_options.h"
#include "fitcli/report_options.h"
#include "fitcli/weight_options.h"
#include "numbers/number_format.h"
#include "numbers/real.h"
#include "numbers/refusal.h"
#include "plot/plot_settings.h"

struct FitOptions {
  std::string file;          // "-" for standard input
  ColumnChoice columns;      // --x, --y
  std::optional<int> order;  // --order N; empty for --order auto
  double level = 95;         // --level, percent
  std::vector<Real> at;      // --at X and --at START:STOP:COUNT, in the order given
  std::string at_file;       // --at-file FILE; its values follow those of --at
  bool points = false;       // --points
  OutputFormat format = OutputFormat::kText;
  ReportChoice report;               // --digits, --normalised
  std::string plot;                  // --plot OUT.png, OUT.svg or OUT.pdf; empty for none
  PlotSettings plot_settings;        // --title (code page 437), --grid, --dense
  std::optional<PlotScales> scales;  // --scales; empty: from the points
  ReportPlotOptions report_plot;     // --style and the report plot's options
  std::string save;                  // --save OUT.dat; empty for none

  // --fix, then --through
  std::vector<FitConstraint> constraints;
  std::vector<Real> solve;  // --solve Y, in the order given
  WeightChoice weights;     // --weights, --sigma, --at-sigma (the column also in `columns`)
};

// What the command line asks for: a run with options, or only a text for standard output
// (--help, --version).
struct FitCommand {
  std::optional<FitOptions> options;
  std::string output;  // when options is empty
};

// The command, or the refusal of a usage error: its Text() is the message's one line (the
// option, then why), host text in it rendered safely.
Outcome<FitCommand> ParseFitOptions(const std::vector<std::string>& args);
