// --plot's style and the report plot's options (--style, --size, --dpi, --xlabel, --ylabel,
// --bands, --xrange, --yrange, --residuals): read as text by the command line, checked here.
#pragma once

#include <optional>
#include <string>

#include "numbers/refusal.h"
#include "reportplot/report_drawing.h"
#include "reportplot/report_layout.h"

namespace CLI {
class App;
}

enum class PlotStyle { kReport, kClassic };

struct ReportPlotOptions {
  PlotStyle style = PlotStyle::kReport;
  PageFormat format = PageFormat::kPng;                // from --plot's name
  double width = 576, height = 432;                    // --size WxH, points
  double dpi = 100;                                    // --dpi, for PNG
  std::optional<std::string> title, x_title, y_title;  // --title, --xlabel, --ylabel (UTF-8)
  bool grid_h = true, grid_v = true;                   // --grid (default: both)
  PlotBands bands = PlotBands::kConfidence;            // --bands
  std::optional<DataRange> x_range, y_range;           // --xrange, --yrange
  bool residuals = false;                              // --residuals
};

// The options as the command line took them, before they are checked.
struct PlotOptionTexts {
  std::string style, size, dpi, bands, x_range, y_range;
  std::optional<std::string> x_title, y_title;
  bool residuals = false;
};

// Declares the report plot's options on `app`, read into `texts`.
void AddPlotOptions(CLI::App& app, PlotOptionTexts& texts);

// What the classic plot's own options were given, for the checks between the two styles.
struct ClassicPlotTexts {
  const std::string& plot;  // --plot's file name, empty for none
  const std::optional<std::string>& title;
  const std::string& grid;
  bool dense;
  bool scales;
};

// The report plot's options from `texts`. A usage error (what the option) for a bad value, an
// option without --plot, a classic option with the report style, or .pdf with --style classic.
Outcome<ReportPlotOptions> ReadReportPlotOptions(const PlotOptionTexts& texts,
                                                 const ClassicPlotTexts& classic);
