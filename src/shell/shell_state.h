// The curve fitter's shell state and its records, alive for the whole run.
#pragma once

#include <string>

#include "console/console.h"
#include "dataset/column_file.h"
#include "dataset/data_set.h"
#include "dialogs/graphics.h"
#include "plot/plot_settings.h"
#include "runtime/printer.h"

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
  // K and F collect into this fresh data set while they run (Collecting true); it replaces the
  // held one only when points were typed or a file was read. It lives here, not on the stack,
  // because the end of a run unwinds the stack before the rescue file is written.
  DataSet Incoming;
  bool Collecting = false;
  // The file named on the command line, read as F reads it after the notice screen; empty
  // when none was named.
  std::string StartFile;
  // The columns --x and --y name in it, empty for F's choice.
  ColumnChoice StartColumns;
};

// The points K or F has collected so far, or nullptr when neither runs.
inline const DataSet* IncomingPoints(const ShellState& shell) {
  return shell.Collecting ? &shell.Incoming : nullptr;
}

// The records and devices every command of the curve fitter works with.
struct CurveFitter {
  Console& console;
  DataSet& data;
  ShellState& shell;
  Printer& printer;
  Graphics& graphics;
};
