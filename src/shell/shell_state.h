// The curve fitter's shell state and its records, alive for the whole run.
#pragma once

#include <string>

#include "common/console.h"
#include "common/printer.h"
#include "dataset/data_set.h"
#include "plot/graphics.h"
#include "plot/plot_settings.h"

inline constexpr char kHelpFileName[] = "CURVADA.HLP";
inline constexpr char kHelpFileReset[] = "Curvada.HLP";

struct ShellState {
  bool ColorDisplay = true;
  PlotSettings Plot;
  std::string HelpFileName = kHelpFileName;
  // A print that failed, shown on the menu line of the next menu screen (UTF-8).
  std::string PendingMenuMessage;
  // Where the program started: the printer's and the rescue file's folder.
  std::string StartDirectory;
};

// The records and devices every command of the curve fitter works with.
struct CurveFitter {
  Console& console;
  DataSet& data;
  ShellState& shell;
  Printer& printer;
  Graphics& graphics;
};
