// The report plot as data: every range, tick, label, marker, curve sample and band in page
// coordinates (points, 1/72 inch, y downwards) before anything is drawn, so that the picture
// drawn to PNG, SVG and PDF is the one layout, and a test can check the layout without pixels.
//
// Ticks fall at round values, 1, 2 or 5 times a power of ten, about 5 to 10 to an axis; labels
// are plain numbers, with one shared "× 10ⁿ" at the axis where plain ones would be too long.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DataRange {
  double min = 0;
  double max = 1;
};

// The fitted curve at one X: its value, and its confidence and prediction intervals when known.
struct CurveAt {
  double y = 0;
  std::optional<DataRange> confidence, prediction;
};

enum class PlotBands { kConfidence, kPrediction, kBoth, kNone };

// What goes into the plot: the points, the fitted curve, the words.
struct ReportPlotData {
  std::vector<double> x, y;
  std::function<CurveAt(double)> curve;
  std::string title, x_title, y_title;  // UTF-8; an empty title is left out
  std::vector<std::string> legend;      // the fit's lines (equation, R², n and order)
  // The residual panel shows residual_i times residual_factor[i] where given (weighted
  // residuals), under residual_title (empty: "residual").
  std::vector<double> residual_factor;
  std::string residual_title;
  // Points marked as outliers, drawn apart from the others in both panels; with any, the
  // legend's last line is outlier_legend after a sample of the mark.
  std::vector<bool> outlier;
  std::string outlier_legend;
};

struct ReportPlotStyle {
  double width = 576, height = 432;  // points
  double dpi = 100;                  // the PNG's pixels per inch; the curve is sampled for it
  bool horizontal_grid = true, vertical_grid = true;
  PlotBands bands = PlotBands::kConfidence;
  double level = 95;                          // percent, for the legend's band line
  std::optional<DataRange> x_range, y_range;  // empty: the data's, with a margin
  bool residuals = false;
};

struct PagePoint {
  double x = 0, y = 0;
};

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(PagePoint p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
};

struct Axis {
  DataRange range;
  std::vector<double> ticks;        // round values inside the range, in increasing order
  std::vector<std::string> labels;  // one a tick, plain numbers (scaled by 10^exponent)
  int exponent = 0;                 // the shared power of ten, 0 when none
};

enum class Align { kStart, kCentre, kEnd };

// A text and the point it is placed at: h aligns its width, v its height (kStart: the point is
// its top), in a text size in points; rotated texts run upwards.
struct PlacedText {
  std::string text;
  PagePoint at;
  Align h = Align::kStart, v = Align::kStart;
  double size = 10;
  bool rotated = false;
  enum Role { kTickLabel, kExponent, kAxisTitle, kTitle, kLegend } role = kTickLabel;
};

// A piece of the fitted curve: dashed where X is beyond the data.
struct CurvePiece {
  std::vector<PagePoint> points;
  bool beyond_data = false;
};

// Many points as a density: counts in square cells, row by row from the area's top left.
struct DensityLayer {
  double cell = 0;  // points; 0 when the points are drawn one marker each
  int columns = 0, rows = 0;
  std::vector<int> counts;
};

// One panel: its area, its axes, what is drawn in it.
struct Panel {
  Box area;
  Axis x_axis, y_axis;
  std::vector<PagePoint> markers;
  std::vector<PagePoint> outlier_markers;  // the points marked as outliers, never in `markers`
  DensityLayer density;
  std::vector<CurvePiece> curve;
  std::vector<PagePoint> band_upper, band_lower;              // the confidence band
  std::vector<PagePoint> prediction_upper, prediction_lower;  // its dashed lines
  std::optional<double> zero_line;                            // the residuals' zero, a page y
  bool x_labels = true;  // false where a panel below carries them
};

struct ReportLayout {
  double width = 0, height = 0;
  Panel main;
  std::optional<Panel> residuals;
  std::vector<PlacedText> texts;
  std::optional<Box> legend_box;
  std::optional<PagePoint> legend_outlier_mark;       // the sample mark before the outlier line
  bool horizontal_grid = true, vertical_grid = true;  // light lines at the ticks
  double scale = 1;  // of markers and lines: the page's size against 576 x 432, 0.6 to 2
};

// The width in points of `text` at `size` points, as the drawing measures it.
using TextWidth = std::function<double(const std::string& text, double size)>;

// Round ticks inside `range`: the step is 1, 2 or 5 times a power of ten, chosen for between
// `fewest` and `most` ticks where such a step exists (else the one closest).
std::vector<double> RoundTicks(DataRange range, int fewest = 5, int most = 10);

// An axis over `range` with its ticks and labels.
Axis AxisOver(DataRange range, int fewest = 5, int most = 10);

// The range that shows `values` with a margin of 5 % a side (a single value: +-1, or +-10 % of
// it).
DataRange RangeWithMargin(const std::vector<double>& values);

// The whole plot's layout.
ReportLayout LayOut(const ReportPlotData& data, const ReportPlotStyle& style,
                    const TextWidth& width);

// More points than this are drawn as a density layer.
inline constexpr size_t kMostMarkers = 100000;

// The text of the shared power of ten: "× 10⁻³".
std::string PowerOfTenText(int exponent);
