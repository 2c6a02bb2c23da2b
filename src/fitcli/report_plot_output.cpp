// --plot in the report style: the points as read, the report fit's curve with its intervals
// (EvaluateAt), the fit's equation, R², n and order in the legend, axis titles from the
// columns' names or --xlabel/--ylabel.
#include <cmath>
#include <cstdio>

#include "fitcli/fit_outputs.h"
#include "reportplot/report_drawing.h"
#include "reportplot/report_layout.h"
#include "text/message_text.h"

namespace {

// `value` to 4 significant digits, the way a report prints a coefficient: "3.934 × 10⁻⁵"
// where printf would write "3.934e-05".
std::string Rounded(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  std::string s = text;
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  return s.substr(0, e) + " " + PowerOfTenText(std::stoi(s.substr(e + 1)));
}

const char* const kSuperscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};

std::string PowerOfX(int k) {
  if (k == 0) return "";
  std::string s = "x";
  if (k > 1)
    for (char c : std::to_string(k)) s += kSuperscripts[c - '0'];
  return s;
}

// "y = a0 + a1 x + a2 x²", four terms a line.
std::vector<std::string> EquationLines(const ReportFitResult& fit) {
  std::vector<std::string> lines{"y = "};
  for (const CoefficientEstimate& c : fit.coefficients) {
    std::string term = Rounded(std::abs(c.estimate)) + (c.power > 0 ? " " : "") + PowerOfX(c.power);
    const bool negative = c.estimate < 0;
    if (c.power == 0)
      term = (negative ? "−" : "") + term;
    else
      term = (negative ? " − " : " + ") + term;
    if (c.power > 0 && c.power % 4 == 0) lines.push_back("    ");
    lines.back() += term;
  }
  return lines;
}

// R² with enough decimals to tell it from 1.
std::string RSquaredText(const Figure& r2) {
  if (!r2) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, *r2 >= 0.99995 && *r2 < 1 ? "%.6f" : "%.4f", *r2);
  return text;
}

// The name inside one part of the input's description ("column 2 \"P (kPa)\""), empty when
// the column has none.
std::string QuotedName(const std::string& part) {
  const size_t open = part.find('"');
  const size_t close = part.rfind('"');
  if (open == std::string::npos || close <= open) return "";
  return part.substr(open + 1, close - open - 1);
}

}  // namespace

std::string FitLegendLine(const ReportFitResult& fit) {
  std::string r2 = "R² = ";
  if (fit.r_squared_about) r2 = "R² about y = " + Rounded(*fit.r_squared_about) + ": ";
  return r2 + RSquaredText(fit.r_squared) + "   n = " + std::to_string(fit.points) + "   order " +
         std::to_string(fit.order);
}

namespace {

PlotBands BandsShown(const ReportPlotOptions& o) {
  return o.bands;
}

std::string LevelText(double level) {
  return ShortestText(level) + " %";
}

// The residual panel's factors and title under weights: sqrt(w) r for relative weights, r / sigma
// for uncertainties, so that every residual is on the scale of a point of weight 1.
void WeighResiduals(WeightKind kind, const FitInput& input, ReportPlotData& data) {
  if (kind == WeightKind::kNone || input.w().size() != input.x().size()) return;
  for (double w : input.w())
    data.residual_factor.push_back(kind == WeightKind::kRelative ? std::sqrt(w) : 1 / w);
  data.residual_title = kind == WeightKind::kRelative ? "√w × residual" : "residual / σ";
}

}  // namespace

AxisTitles AxisTitlesOf(const FitInput& input, const ReportPlotOptions& options) {
  AxisTitles titles{"X", "F(X)"};
  const std::string& d = input.description;
  const size_t y_at = d.find(", F(X): ");
  if (d.rfind("X: ", 0) == 0 && y_at != std::string::npos) {
    const std::string x = QuotedName(d.substr(3, y_at - 3));
    const std::string y = QuotedName(d.substr(y_at + 8));
    if (!x.empty()) titles.x = x;
    if (!y.empty()) titles.y = y;
  }
  if (options.x_title) titles.x = ShortSafeText(*options.x_title);
  if (options.y_title) titles.y = ShortSafeText(*options.y_title);
  return titles;
}

Outcome<std::string> ReportPlotBytes(const FitOptions& options, const FitInput& input,
                                     const ReportFitResult& fit, const RobustMarks& robust) {
  const ReportPlotOptions& o = options.report_plot;
  ReportPlotData data;
  data.x.assign(input.x().begin(), input.x().end());
  data.y.assign(input.y().begin(), input.y().end());
  const FittedModel& model = fit.model;
  data.curve = [&model](double x) {
    const ValueAt v = EvaluateAt(model, x);
    CurveAt c{v.y, {}, {}};
    if (v.confidence) c.confidence = DataRange{v.confidence->low, v.confidence->high};
    if (v.prediction) c.prediction = DataRange{v.prediction->low, v.prediction->high};
    return c;
  };
  WeighResiduals(options.weights.kind, input, data);
  if (robust.zero_is_outlier) {
    for (double w : robust.weights) data.outlier.push_back(w == 0);
    data.outlier_legend = "outlier: weight 0 in the bisquare fit";
  }
  const AxisTitles titles = AxisTitlesOf(input, o);
  data.x_title = titles.x;
  data.y_title = titles.y;
  if (o.title) data.title = ShortSafeText(*o.title);
  data.legend = EquationLines(fit);
  data.legend.push_back(FitLegendLine(fit));
  if (options.weights.kind == WeightKind::kRelative) data.legend.push_back("weighted: relative w");
  if (options.weights.kind == WeightKind::kSigma) data.legend.push_back("weighted: 1/σ²");
  if (options.weights.robust)
    data.legend.push_back(*options.weights.robust == RobustMethod::kHuber
                              ? "robust: Huber, H1 errors"
                              : "robust: bisquare, H1 errors");
  const PlotBands bands = BandsShown(o);
  if (fit.dof > 0 && (bands == PlotBands::kConfidence || bands == PlotBands::kBoth))
    data.legend.push_back("shaded: " + LevelText(options.level) + " confidence band");
  if (fit.dof > 0 && (bands == PlotBands::kPrediction || bands == PlotBands::kBoth))
    data.legend.push_back("dashed: " + LevelText(options.level) + " prediction band");

  ReportPlotStyle style;
  style.width = o.width;
  style.height = o.height;
  style.dpi = o.dpi;
  style.horizontal_grid = o.grid_h;
  style.vertical_grid = o.grid_v;
  style.bands = bands;
  style.level = options.level;
  style.x_range = o.x_range;
  style.y_range = o.y_range;
  style.residuals = o.residuals;
  const ReportLayout layout = LayOut(data, style, MeasuredTextWidth);
  Outcome<std::string> bytes = DrawReportPlot(layout, o.format, o.dpi);
  if (!bytes) return Refusal{"--plot", "", bytes.refusal().why};
  return bytes;
}
