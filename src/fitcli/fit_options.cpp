// curvada-fit's options through CLI11, numbers through the programs' own number reading.
#include "fitcli/fit_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "fit/order_selection.h"
#include "fit/report_fit.h"
#include "fitcli/at_options.h"
#include "fitcli/constraint_options.h"
#include "fitcli/input_options.h"
#include "fitcli/report_options.h"
#include "numbers/number_reading.h"
#include "plot/plot_scales.h"
#include "text/cp437.h"
#include "text/message_text.h"

#ifndef CURVADA_VERSION
#define CURVADA_VERSION "0"
#endif

namespace {

constexpr char kDescription[] =
    "Fits a least-squares polynomial to the points of FILE (\"-\" reads standard input) and\n"
    "reports the coefficients in the data's own units (a0 + a1 x + ... + ak x^k) with their\n"
    "standard errors and confidence intervals, R-squared, the residual standard deviation and\n"
    "the condition number of the system solved. FILE is a column file (comma, semicolon, tab or\n"
    "blank separated, an optional header line of names, # comment lines) or the data file that\n"
    "curvada saves. Exit status: 0 done, 1 input refused or no result, 2 usage error.";

// A usage error of `option`: host text in `why` is rendered safely.
Refusal UsageError(std::string option, std::string why) {
  return {std::move(option), "", std::move(why)};
}

std::optional<Real> ReadNumber(const std::string& text) {
  return ParseReal(text, kDoubleRange);
}

// The title as the plot draws it: code page 437, a character it lacks shown as "?", at most
// kPlotTitleLength characters as the Graph command takes them.
std::string PlotTitle(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size() && out.size() < kPlotTitleLength;) {
    char32_t ch = 0;
    const int n = Utf8SequenceAt(utf8, i, ch);
    const int code = n > 0 ? UnicodeToCp437(ch) : -1;
    out.push_back(code > 0 ? static_cast<char>(code) : '?');
    i += n > 0 ? static_cast<size_t>(n) : 1;
  }
  return out;
}

// The characters of a title as the plot counts them: a UTF-8 sequence or a byte that is none.
size_t TitleCharacters(const std::string& utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size(); ++count) {
    char32_t ch = 0;
    const int n = Utf8SequenceAt(utf8, i, ch);
    i += n > 0 ? static_cast<size_t>(n) : 1;
  }
  return count;
}

// The plot options (--plot, --title, --grid, --dense, --scales) into `options`.
Outcome<> ReadPlotOptions(const std::string& plot, const std::optional<std::string>& title,
                          const std::string& grid, bool dense,
                          const std::vector<std::string>& scales, FitOptions& options) {
  if (plot.empty()) {
    if (title || !grid.empty() || dense || !scales.empty())
      return UsageError(title           ? "--title"
                        : !grid.empty() ? "--grid"
                        : dense         ? "--dense"
                                        : "--scales",
                        "only with --plot");
    return Accepted();
  }
  // The name's ending is checked with the style (plot_options.cpp).
  options.plot = plot;
  PlotSettings& settings = options.plot_settings;
  if (title) settings.PlotTitle = PlotTitle(*title);
  if (!grid.empty()) {
    if (grid != "none" && grid != "horz" && grid != "vert" && grid != "both")
      return UsageError("--grid", Quoted(grid) + " is not none, horz, vert or both");
    settings.HorzGrid = grid == "horz" || grid == "both";
    settings.VertGrid = grid == "vert" || grid == "both";
  }
  settings.DenseGrid = dense;
  if (!scales.empty()) {
    Real ends[4];
    for (int i = 0; i < 4; ++i) {
      std::optional<Real> v = ReadNumber(scales[i]);
      // The plot's pixel arithmetic is 16-bit: the Graph command takes no other ends either.
      if (!v || !InScaleLimits(*v))
        return UsageError("--scales",
                          Quoted(scales[i]) + " is not a number within -32767 to 32767");
      ends[i] = *v;
    }
    if (!(ends[0] < ends[1]) || !(ends[2] < ends[3]))
      return UsageError("--scales", "MINX must be below MAXX and MINY below MAXY");
    options.scales = PlotScales{ends[0], ends[1], ends[2], ends[3]};
  }
  return Accepted();
}

// Refused when --csv-table goes without --format csv, or names a table this run has not.
Outcome<> CheckCsvTable(const FitOptions& options) {
  const ReportChoice& report = options.report;
  if (!report.csv_table_given) return Accepted();
  if (options.format != OutputFormat::kCsv)
    return UsageError("--csv-table", "only with --format csv");
  if (report.csv_table == CsvTable::kSelection && options.order)
    return UsageError("--csv-table", "selection only with --order auto");
  if (report.csv_table == CsvTable::kAt && options.at.empty() && options.at_file.empty())
    return UsageError("--csv-table", "at only with --at or --at-file");
  if (report.csv_table == CsvTable::kSolve && options.solve.empty())
    return UsageError("--csv-table", "solve only with --solve");
  return Accepted();
}

// Refused where --robust goes with what it cannot: the order selection (a robust fit has no
// likelihood), constraints, and the curve fitter's unweighted fit (--save, --style classic).
Outcome<> CheckRobust(const FitOptions& options) {
  if (!options.order)
    return UsageError("--robust",
                      "needs --order: a robust fit has no likelihood to choose an "
                      "order by");
  if (!options.constraints.empty())
    return UsageError("--robust", "does not take --fix or --through");
  if (!options.save.empty())
    return UsageError("--save",
                      "the curve fitter's data file holds an unweighted fit: not with "
                      "--robust");
  if (!options.plot.empty() && options.report_plot.style == PlotStyle::kClassic)
    return UsageError("--style",
                      "classic draws the curve fitter's unweighted fit: not with "
                      "--robust");
  return Accepted();
}

// The weight options into `options`, the column into its column choice. Refused where an
// output cannot show a weighted fit (the curve fitter's, of --save and --style classic, is
// unweighted) or a prediction band has no new point's uncertainty.
Outcome<> ReadWeights(const WeightOptionText& text, FitOptions& options) {
  WeightChoice& weights = options.weights;
  if (Outcome<> read = ReadWeightOptions(text, weights); !read) return read.refusal();
  if (weights.robust) return CheckRobust(options);
  if (weights.kind == WeightKind::kNone) return Accepted();
  const std::string name = std::string("--") + WeightOptionName(weights.kind);
  options.columns.weight = weights.column;
  options.columns.weight_option = WeightOptionName(weights.kind);
  if (!options.save.empty())
    return UsageError("--save",
                      "the curve fitter's data file holds an unweighted fit: not with " + name);
  if (!options.plot.empty() && options.report_plot.style == PlotStyle::kClassic)
    return UsageError("--style",
                      "classic draws the curve fitter's unweighted fit: not with " + name);
  const PlotBands bands = options.report_plot.bands;
  if (!options.plot.empty() && weights.kind == WeightKind::kSigma && !weights.at_sigma &&
      (bands == PlotBands::kPrediction || bands == PlotBands::kBoth))
    return UsageError("--bands",
                      "a prediction band under --sigma needs --at-sigma, the "
                      "uncertainty of a new point");
  return Accepted();
}

}  // namespace

Outcome<FitCommand> ParseFitOptions(const std::vector<std::string>& args) {
  CLI::App app(kDescription, "curvada-fit");
  app.set_version_flag("--version", std::string("curvada-fit ") + CURVADA_VERSION);
  std::string file, x, y, order = "auto", level, format = "text";
  std::vector<std::string> at;
  bool points = false;
  app.add_option("FILE", file, "the data: a column file, a data file, or - for standard input")
      ->required();
  app.add_option("--x", x,
                 "the X column: a header name or a number from 1 (default: the "
                 "first numeric column, or the next when the first counts the points)");
  app.add_option("--y", y, "the F(X) column (default: the next numeric column)");
  InputOptionText input_text;
  AddInputOptions(app, input_text);
  app.add_option("--order", order,
                 "the polynomial's order, 1 to 14, or auto (default): "
                 "the lowest AICc of every order the points allow");
  app.add_option("--level", level, "the confidence level in percent (default 95)");
  app.add_option("--at", at,
                 "the fitted value with its confidence and prediction intervals at X, or at "
                 "COUNT values from START to STOP with START:STOP:COUNT (may be repeated)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  std::string at_file;
  app.add_option("--at-file", at_file,
                 "the same at every X of FILE's first numeric column (a column file)");
  app.add_flag("--points", points,
               "the table of X, F(X), fitted value and residual with each point's leverage, "
               "standardised and studentised residual and Cook's distance, and a lack-of-fit test "
               "where X values repeat");
  std::vector<std::string> fix, through;
  app.add_option("--fix", fix,
                 "hold the coefficient of x^POWER at VALUE, POWER=VALUE (--fix 0=0: through the "
                 "origin; may be repeated)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--through", through, "make the curve pass through the point X0,Y0")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  std::vector<std::string> solve;
  app.add_option("--solve", solve,
                 "the X values in the points' X range where the fitted curve equals Y, each with "
                 "an interval for X from the prediction band (may be repeated)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  WeightOptionText weight_text;
  AddWeightOptions(app, weight_text);
  app.add_option("--format", format, "text (default), csv or json");
  ReportOptionText report_text;
  AddReportOptions(app, report_text);
  std::string plot, grid, save;
  std::optional<std::string> title;
  std::vector<std::string> scales;
  bool dense = false;
  app.add_option("--plot", plot,
                 "draw the points, the fitted curve and its band into OUT.png, OUT.svg or "
                 "OUT.pdf (--style classic: the Graph command's 640 x 350 picture)");
  app.add_option("--title", title, "the plot's title (--style classic: at most 60 characters)");
  app.add_option("--grid", grid,
                 "the plot's grid lines: none, horz, vert or both (default: both; --style "
                 "classic: none)");
  app.add_flag("--dense", dense, "--style classic: grid lines at every tick, not every fourth");
  app.add_option("--scales", scales,
                 "--style classic: the plot's ranges MINX MAXX MINY MAXY, within -32767 to "
                 "32767 (default: from the points)")
      ->expected(4);
  PlotOptionTexts plot_texts;
  AddPlotOptions(app, plot_texts);
  app.add_option("--save", save,
                 "write the points and the fit as curvada's data file OUT.dat (at most 300 "
                 "points, means not 0)");

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return FitCommand{{}, app.help()};
  } catch (const CLI::CallForVersion&) {
    return FitCommand{{}, std::string("curvada-fit ") + CURVADA_VERSION + "\n"};
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    return UsageError("", ShortSafeText(what) + " (see --help)");
  }

  FitOptions options;
  options.file = file;
  options.columns.x = x;
  options.columns.y = y;
  if (Outcome<> input = ReadInputOptions(input_text, options.columns); !input)
    return input.refusal();
  if (Outcome<> report = ReadReportOptions(report_text, options.report); !report)
    return report.refusal();
  options.points = points;
  if (order != "auto") {
    std::optional<int16_t> n = ParseInteger(order);
    if (!n || order[0] == '$' || *n < 1 || *n > 14)
      return UsageError("--order", Quoted(order) + " is not 1 to 14 or auto");
    options.order = *n;
  }
  if (!level.empty()) {
    std::optional<Real> v = ReadNumber(level);
    if (!v || !(*v > 0 && *v < 100))
      return UsageError("--level", Quoted(level) + " is not a percentage above 0 and below 100");
    if (!LevelHasQuantile(*v))
      return UsageError("--level", Quoted(level) + " is too close to 0 or 100 for a t quantile");
    options.level = *v;
  }
  for (const std::string& text : at)
    if (Outcome<> read = ReadAtText(text, options.at); !read) return read.refusal();
  Outcome<std::vector<FitConstraint>> constraints = ReadConstraints(fix, through);
  if (!constraints) return constraints.refusal();
  options.constraints = std::move(*constraints);
  if (options.order && *options.order < LowestConstrainedOrder(options.constraints))
    return UsageError(fix.empty() ? "--through" : "--fix",
                      "order " + std::to_string(*options.order) +
                          " leaves no coefficient free under these constraints");
  options.at_file = at_file;
  for (const std::string& text : solve) {
    const std::optional<Real> v = ReadNumber(text);
    if (!v) return UsageError("--solve", Quoted(text) + " is not a number");
    options.solve.push_back(*v);
  }
  const std::optional<OutputFormat> output_format = OutputFormatNamed(format);
  if (!output_format) return UsageError("--format", Quoted(format) + " is not text, csv or json");
  options.format = *output_format;
  if (Outcome<> table = CheckCsvTable(options); !table) return table.refusal();
  const Outcome<> plot_read = ReadPlotOptions(plot, title, grid, dense, scales, options);
  if (!plot_read) return plot_read.refusal();
  Outcome<ReportPlotOptions> report_plot =
      ReadReportPlotOptions(plot_texts, {plot, title, grid, dense, !scales.empty()});
  if (!report_plot) return report_plot.refusal();
  options.report_plot = std::move(*report_plot);
  // The classic plot's title line holds kPlotTitleLength characters: a longer title is refused
  // there rather than cut without a word (the report plot fits its title to its width).
  if (title && options.report_plot.style == PlotStyle::kClassic &&
      TitleCharacters(*title) > kPlotTitleLength)
    return UsageError("--title", Quoted(*title) + " is longer than " +
                                     std::to_string(kPlotTitleLength) +
                                     " characters (--style classic)");
  options.save = save;
  // The data file's fit block is the curve fitter's fit as L makes it: its normalised
  // coefficients with their errors on n - k - 1 degrees of freedom and the correlation
  // coefficient about the mean. A constrained fit has other degrees of freedom, a held
  // coefficient no error and R^2 about the value it fixes: the block cannot say so, and F reads
  // back the points only, so L would refit them without the constraints.
  if (!save.empty() && !options.constraints.empty())
    return UsageError("--save",
                      "curvada's data file holds the curve fitter's own fit, which takes no "
                      "constraints (leave out --fix and --through)");
  if (Outcome<> weights = ReadWeights(weight_text, options); !weights) return weights.refusal();
  return FitCommand{std::move(options), ""};
}
