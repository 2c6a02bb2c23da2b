// The report plot's layout: ranges, round ticks, margins that fit the measured labels, then
// every point, curve sample and band mapped into the panels' areas.
#include "reportplot/report_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kTickLength = 4;

// 10^k, exact for the powers a double holds exactly.
double PowerOfTen(int k) {
  double p = 1;
  for (int i = 0; i < std::abs(k); ++i) p *= 10;
  return k < 0 ? 1 / p : p;
}

// Tick i of a step mantissa * 10^k, computed so that a round value stays the nearest double.
double TickValue(long i, int mantissa, int k) {
  const double n = static_cast<double>(i * mantissa);
  return k >= 0 ? n * PowerOfTen(k) : n / PowerOfTen(-k);
}

struct Step {
  int mantissa = 1, k = 0;
  long first = 0, last = -1;
  long Count() const { return last - first + 1; }
};

// The ticks of one step inside `range`.
Step StepOver(DataRange range, int mantissa, int k) {
  const double step = TickValue(1, mantissa, k);
  Step s{mantissa, k, static_cast<long>(std::ceil(range.min / step - 1e-9)),
         static_cast<long>(std::floor(range.max / step + 1e-9))};
  return s;
}

// The step of round ticks over `range` (see RoundTicks): the smallest whose count is nearest
// to fewest..most.
Step ChooseStep(DataRange range, int fewest, int most) {
  const double span = range.max - range.min;
  const int k0 = static_cast<int>(std::floor(std::log10(span / most))) - 1;
  Step best;
  long best_distance = -1;
  for (int k = k0; k <= k0 + 3; ++k)
    for (int mantissa : {1, 2, 5}) {
      const Step s = StepOver(range, mantissa, k);
      const long distance = std::max({0L, fewest - s.Count(), s.Count() - most});
      if (best_distance < 0 || distance < best_distance) best = s, best_distance = distance;
    }
  return best;
}

// The decimals a label needs at a step of 10^k, in units of 10^exponent.
int DecimalsFor(int k, int exponent) {
  return std::max(0, exponent - k);
}

std::string FixedText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // A value that rounds to zero is "0", never "-0".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Labels for the ticks of `step`: plain numbers, or scaled by a shared 10^exponent (a multiple
// of 3) where a plain label would be longer than 7 characters.
void LabelAxis(Axis& axis, const Step& step) {
  double largest = 0;
  for (double t : axis.ticks) largest = std::max(largest, std::abs(t));
  size_t longest = 0;
  for (double t : axis.ticks)
    longest = std::max(longest, FixedText(t, DecimalsFor(step.k, 0)).size());
  axis.exponent = 0;
  if (longest > 7 && largest > 0)
    axis.exponent = 3 * static_cast<int>(std::floor(std::log10(largest) / 3));
  for (double t : axis.ticks)
    axis.labels.push_back(
        FixedText(t / PowerOfTen(axis.exponent), DecimalsFor(step.k, axis.exponent)));
}

// The page point of data (x, y) in a panel.
PagePoint ToPage(const Panel& p, double x, double y) {
  const Box& a = p.area;
  const DataRange& xr = p.x_axis.range;
  const DataRange& yr = p.y_axis.range;
  return {a.left + (x - xr.min) / (xr.max - xr.min) * (a.right - a.left),
          a.bottom - (y - yr.min) / (yr.max - yr.min) * (a.bottom - a.top)};
}

// A page y kept within one area height of the area, so that a steep curve stays drawable.
double Clamped(const Box& a, double y) {
  const double h = a.bottom - a.top;
  return std::clamp(y, a.top - h, a.bottom + h);
}

// The X values the curve is sampled at: two a device pixel across the range, the data's ends
// among them so that the dashed pieces meet the solid one there.
std::vector<double> SampleXs(DataRange xr, DataRange data, double width_pixels) {
  const int n = std::max(200, static_cast<int>(std::ceil(width_pixels * 2)));
  std::vector<double> xs;
  for (int i = 0; i <= n; ++i) xs.push_back(xr.min + (xr.max - xr.min) * i / n);
  for (double end : {data.min, data.max})
    if (end > xr.min && end < xr.max) xs.push_back(end);
  std::sort(xs.begin(), xs.end());
  return xs;
}

struct Sizes {
  double tick, axis_title, title, legend, pad, scale;
};

Sizes SizesFor(const ReportPlotStyle& style) {
  const double s = std::clamp(std::min(style.width / 576, style.height / 432), 0.6, 2.0);
  return {10 * s, 11 * s, 13 * s, 9 * s, 8 * s, s};
}

// The Y range that shows the points, and the curve and its bands over the X axis.
DataRange DefaultYRange(const ReportPlotData& data, const ReportPlotStyle& style, DataRange xs) {
  std::vector<double> values = data.y;
  if (data.curve && !data.x.empty())
    for (int i = 0; i <= 100; ++i) {
      const CurveAt c = data.curve(xs.min + (xs.max - xs.min) * i / 100);
      values.push_back(c.y);
      const bool conf = style.bands == PlotBands::kConfidence || style.bands == PlotBands::kBoth;
      const bool pred = style.bands == PlotBands::kPrediction || style.bands == PlotBands::kBoth;
      if (conf && c.confidence) values.insert(values.end(), {c.confidence->min, c.confidence->max});
      if (pred && c.prediction) values.insert(values.end(), {c.prediction->min, c.prediction->max});
    }
  std::erase_if(values, [](double v) { return !std::isfinite(v); });
  return RangeWithMargin(values);
}

// The widest of the labels of an axis.
double WidestLabel(const Axis& axis, double size, const TextWidth& width) {
  double w = 0;
  for (const std::string& l : axis.labels) w = std::max(w, width(l, size));
  return w;
}

// The points of one panel, as markers or as a density layer; those `outlier` marks (when it
// holds a flag a point) always as outlier markers of their own.
void PlacePoints(Panel& panel, const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<bool>& outlier) {
  const auto is_outlier = [&](size_t i) { return i < outlier.size() && outlier[i]; };
  for (size_t i = 0; i < x.size(); ++i)
    if (is_outlier(i)) panel.outlier_markers.push_back(ToPage(panel, x[i], y[i]));
  if (x.size() <= kMostMarkers) {
    for (size_t i = 0; i < x.size(); ++i)
      if (!is_outlier(i)) panel.markers.push_back(ToPage(panel, x[i], y[i]));
    return;
  }
  DensityLayer& d = panel.density;
  d.cell = 2;
  d.columns = static_cast<int>(std::ceil((panel.area.right - panel.area.left) / d.cell));
  d.rows = static_cast<int>(std::ceil((panel.area.bottom - panel.area.top) / d.cell));
  d.counts.assign(static_cast<size_t>(d.columns) * d.rows, 0);
  for (size_t i = 0; i < x.size(); ++i) {
    const PagePoint p = ToPage(panel, x[i], y[i]);
    if (!panel.area.Contains(p) || is_outlier(i)) continue;
    const int c = std::min(d.columns - 1, static_cast<int>((p.x - panel.area.left) / d.cell));
    const int r = std::min(d.rows - 1, static_cast<int>((p.y - panel.area.top) / d.cell));
    ++d.counts[static_cast<size_t>(r) * d.columns + c];
  }
}

// The curve, its bands, over the main panel's X range.
void PlaceCurve(Panel& panel, const ReportPlotData& data, const ReportPlotStyle& style,
                DataRange data_x) {
  if (!data.curve) return;
  const bool conf = style.bands == PlotBands::kConfidence || style.bands == PlotBands::kBoth;
  const bool pred = style.bands == PlotBands::kPrediction || style.bands == PlotBands::kBoth;
  const Box& a = panel.area;
  const double pixels = (a.right - a.left) * style.dpi / 72;
  for (double x : SampleXs(panel.x_axis.range, data_x, pixels)) {
    const CurveAt c = data.curve(x);
    if (!std::isfinite(c.y)) continue;
    const bool beyond = x < data_x.min || x > data_x.max;
    PagePoint p = ToPage(panel, x, c.y);
    p.y = Clamped(a, p.y);
    if (panel.curve.empty() || panel.curve.back().beyond_data != beyond) {
      // Pieces meet at the data's end, which is a sample: a dashed piece ends there and the
      // solid one ends there.
      CurvePiece piece{{}, beyond};
      if (!panel.curve.empty()) {
        if (beyond)
          piece.points.push_back(panel.curve.back().points.back());
        else
          panel.curve.back().points.push_back(p);
      }
      panel.curve.push_back(piece);
    }
    panel.curve.back().points.push_back(p);
    auto add = [&](const std::optional<DataRange>& band, std::vector<PagePoint>& upper,
                   std::vector<PagePoint>& lower) {
      if (!band || !std::isfinite(band->min) || !std::isfinite(band->max)) return;
      upper.push_back({p.x, Clamped(a, ToPage(panel, x, band->max).y)});
      lower.push_back({p.x, Clamped(a, ToPage(panel, x, band->min).y)});
    };
    if (conf) add(c.confidence, panel.band_upper, panel.band_lower);
    if (pred) add(c.prediction, panel.prediction_upper, panel.prediction_lower);
  }
}

// Tick labels, the shared power of ten, for one panel's axes.
void LabelPanel(const Panel& panel, const Sizes& sizes, std::vector<PlacedText>& texts) {
  const Box& a = panel.area;
  if (panel.x_labels) {
    for (size_t i = 0; i < panel.x_axis.ticks.size(); ++i)
      texts.push_back({panel.x_axis.labels[i],
                       {ToPage(panel, panel.x_axis.ticks[i], 0).x, a.bottom + kTickLength + 2},
                       Align::kCentre,
                       Align::kStart,
                       sizes.tick});
    if (panel.x_axis.exponent != 0)
      texts.push_back({PowerOfTenText(panel.x_axis.exponent),
                       {a.right, a.bottom + kTickLength + 4 + sizes.tick * 1.2},
                       Align::kEnd,
                       Align::kStart,
                       sizes.tick,
                       false,
                       PlacedText::kExponent});
  }
  for (size_t i = 0; i < panel.y_axis.ticks.size(); ++i)
    texts.push_back({panel.y_axis.labels[i],
                     {a.left - kTickLength - 3, ToPage(panel, 0, panel.y_axis.ticks[i]).y},
                     Align::kEnd,
                     Align::kCentre,
                     sizes.tick});
  if (panel.y_axis.exponent != 0)
    texts.push_back({PowerOfTenText(panel.y_axis.exponent),
                     {a.left, a.top - 3},
                     Align::kStart,
                     Align::kEnd,
                     sizes.tick,
                     false,
                     PlacedText::kExponent});
}

// The legend in the corner of the main panel that hides the fewest points; `marked`, where not
// empty, is a last line that follows a sample outlier mark.
void PlaceLegend(ReportLayout& layout, std::vector<std::string> lines, const std::string& marked,
                 const Sizes& sizes, const TextWidth& width) {
  if (!marked.empty()) lines.push_back(marked);
  if (lines.empty()) return;
  const double mark_room = sizes.legend * 1.3;
  double w = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    w = std::max(w, width(lines[i], sizes.legend) +
                        (!marked.empty() && i + 1 == lines.size() ? mark_room : 0));
  const double line = sizes.legend * 1.35;
  const double inset = sizes.legend * 0.6;
  w += 2 * inset;
  const double h = lines.size() * line + 2 * inset - (line - sizes.legend * 1.15);
  const Box& a = layout.main.area;
  const double m = 6;
  const Box corners[] = {{a.left + m, a.top + m, a.left + m + w, a.top + m + h},
                         {a.right - m - w, a.top + m, a.right - m, a.top + m + h},
                         {a.left + m, a.bottom - m - h, a.left + m + w, a.bottom - m},
                         {a.right - m - w, a.bottom - m - h, a.right - m, a.bottom - m}};
  auto hidden = [&](const Box& b) {
    long n = 0;
    for (const PagePoint& p : layout.main.markers) n += b.Contains(p);
    for (const CurvePiece& piece : layout.main.curve)
      for (const PagePoint& p : piece.points) n += b.Contains(p);
    return n;
  };
  const Box* best = &corners[0];
  for (const Box& b : corners)
    if (hidden(b) < hidden(*best)) best = &b;
  layout.legend_box = *best;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool mark = !marked.empty() && i + 1 == lines.size();
    const PagePoint at{best->left + inset, best->top + inset + i * line};
    if (mark)
      layout.legend_outlier_mark = PagePoint{at.x + mark_room * 0.4, at.y + sizes.legend * 0.55};
    layout.texts.push_back({lines[i],
                            {at.x + (mark ? mark_room : 0), at.y},
                            Align::kStart,
                            Align::kStart,
                            sizes.legend,
                            false,
                            PlacedText::kLegend});
  }
}

}  // namespace

std::vector<double> RoundTicks(DataRange range, int fewest, int most) {
  if (!(range.max > range.min)) return {};
  const Step s = ChooseStep(range, fewest, most);
  std::vector<double> ticks;
  for (long i = s.first; i <= s.last; ++i) ticks.push_back(TickValue(i, s.mantissa, s.k));
  return ticks;
}

Axis AxisOver(DataRange range, int fewest, int most) {
  Axis axis;
  axis.range = range;
  if (!(range.max > range.min)) return axis;
  const Step s = ChooseStep(range, fewest, most);
  for (long i = s.first; i <= s.last; ++i) axis.ticks.push_back(TickValue(i, s.mantissa, s.k));
  LabelAxis(axis, s);
  return axis;
}

DataRange RangeWithMargin(const std::vector<double>& values) {
  if (values.empty()) return {0, 1};
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  if (*hi > *lo) {
    const double margin = 0.05 * (*hi - *lo);
    return {*lo - margin, *hi + margin};
  }
  const double half = *lo == 0 ? 1 : std::abs(*lo) * 0.1;
  return {*lo - half, *lo + half};
}

// The title and its size such that it fits `available` points: smaller type first, down to
// 60 % of the full size, then the text cut at a character and ended with an ellipsis, so a
// long title is never clipped at the picture's edges.
std::pair<std::string, double> FittedTitle(const std::string& title, double size, double available,
                                           const TextWidth& width) {
  const double full = width(title, size);
  if (full <= available) return {title, size};
  const double smaller = std::max(size * 0.6, size * available / full);
  if (width(title, smaller) <= available) return {title, smaller};
  std::string cut = title;
  while (!cut.empty() && width(cut + "…", smaller) > available) {
    cut.pop_back();
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
  }
  return {cut + "…", smaller};
}

std::string PowerOfTenText(int exponent) {
  static const char* const kDigits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = "× 10";
  if (exponent < 0) text += "⁻";
  for (char c : std::to_string(std::abs(exponent))) text += kDigits[c - '0'];
  return text;
}

ReportLayout LayOut(const ReportPlotData& data, const ReportPlotStyle& style,
                    const TextWidth& width) {
  const Sizes sizes = SizesFor(style);
  ReportLayout layout;
  layout.width = style.width;
  layout.height = style.height;
  layout.horizontal_grid = style.horizontal_grid;
  layout.vertical_grid = style.vertical_grid;
  layout.scale = sizes.scale;

  const DataRange data_x = RangeWithMargin(data.x);
  DataRange data_span{data_x.min, data_x.max};
  if (!data.x.empty()) {
    const auto [lo, hi] = std::minmax_element(data.x.begin(), data.x.end());
    data_span = {*lo, *hi};
  }
  const DataRange xr = style.x_range ? *style.x_range : data_x;
  const DataRange yr = style.y_range ? *style.y_range : DefaultYRange(data, style, xr);
  Panel& main = layout.main;
  main.x_axis = AxisOver(xr);
  main.y_axis = AxisOver(yr);

  std::vector<double> residuals;
  if (style.residuals) {
    for (size_t i = 0; i < data.x.size(); ++i)
      residuals.push_back((data.y[i] - (data.curve ? data.curve(data.x[i]).y : 0)) *
                          (i < data.residual_factor.size() ? data.residual_factor[i] : 1.0));
    double largest = 0;
    for (double r : residuals)
      if (std::isfinite(r)) largest = std::max(largest, std::abs(r));
    const double half = largest > 0 ? largest * 1.15 : 1;
    Panel below;
    below.x_axis = main.x_axis;
    below.y_axis = AxisOver({-half, half}, 3, 6);
    layout.residuals = below;
    main.x_labels = false;
  }

  // Margins that hold the measured labels and titles.
  double label_width = WidestLabel(main.y_axis, sizes.tick, width);
  if (layout.residuals)
    label_width = std::max(label_width, WidestLabel(layout.residuals->y_axis, sizes.tick, width));
  const double left = sizes.pad + sizes.axis_title * 1.3 + label_width + kTickLength + 6;
  const bool exponent_above =
      main.y_axis.exponent != 0 || (layout.residuals && layout.residuals->y_axis.exponent != 0);
  const double top = sizes.pad + (data.title.empty() ? 0 : sizes.title * 1.6) +
                     (exponent_above ? sizes.tick * 1.3 : sizes.tick * 0.5);
  const double bottom =
      style.height - (sizes.pad + sizes.axis_title * 1.3 + sizes.tick * 1.3 + kTickLength + 6);
  const double right = style.width - sizes.pad - width("0", sizes.tick);
  if (layout.residuals) {
    const double gap = sizes.tick * 0.8;
    const double split = top + (bottom - top) * 0.72;
    main.area = {left, top, right, split - gap / 2};
    layout.residuals->area = {left, split + gap / 2, right, bottom};
  } else {
    main.area = {left, top, right, bottom};
  }

  PlacePoints(main, data.x, data.y, data.outlier);
  PlaceCurve(main, data, style, data_span);
  if (layout.residuals) {
    Panel& below = *layout.residuals;
    PlacePoints(below, data.x, residuals, data.outlier);
    below.zero_line = ToPage(below, 0, 0).y;
  }

  LabelPanel(main, sizes, layout.texts);
  if (layout.residuals) LabelPanel(*layout.residuals, sizes, layout.texts);
  const Box& last = layout.residuals ? layout.residuals->area : main.area;
  layout.texts.push_back({data.x_title,
                          {(left + right) / 2, style.height - sizes.pad},
                          Align::kCentre,
                          Align::kEnd,
                          sizes.axis_title,
                          false,
                          PlacedText::kAxisTitle});
  layout.texts.push_back({data.y_title,
                          {sizes.pad, (main.area.top + main.area.bottom) / 2},
                          Align::kCentre,
                          Align::kStart,
                          sizes.axis_title,
                          true,
                          PlacedText::kAxisTitle});
  if (layout.residuals)
    layout.texts.push_back({data.residual_title.empty() ? "residual" : data.residual_title,
                            {sizes.pad, (last.top + last.bottom) / 2},
                            Align::kCentre,
                            Align::kStart,
                            sizes.axis_title,
                            true,
                            PlacedText::kAxisTitle});
  if (!data.title.empty()) {
    const auto [title, size] =
        FittedTitle(data.title, sizes.title, style.width - 2 * sizes.pad, width);
    layout.texts.push_back({title,
                            {style.width / 2, sizes.pad},
                            Align::kCentre,
                            Align::kStart,
                            size,
                            false,
                            PlacedText::kTitle});
  }
  const bool outliers =
      std::find(data.outlier.begin(), data.outlier.end(), true) != data.outlier.end();
  PlaceLegend(layout, data.legend, outliers ? data.outlier_legend : "", sizes, width);
  return layout;
}
