// The report plot's options: sizes in points, ranges as MIN:MAX, every number through the
// programs' own number reading, every bad value a usage error naming its option.
#include "fitcli/plot_options.h"

#include <CLI/CLI.hpp>
#include <cctype>

#include "numbers/number_reading.h"
#include "text/message_text.h"

namespace {

Refusal UsageError(std::string option, std::string why) {
  return {std::move(option), "", std::move(why)};
}

// A name's ending, compared without case.
bool EndsWith(const std::string& name, const std::string& ending) {
  // Only the name's characters are lowered, so `ending` must be given in lower case: "Plot.SVG"
  // matches ".svg". The size check comes first so the index below cannot wrap, and each char goes
  // through unsigned char because std::tolower is undefined for negative values.
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ending.size() + i])) !=
        ending[i])
      return false;
  return true;
}

// Every number of these options goes through the programs' own reader, limited to kDoubleRange; an
// empty result means the text is no number.
std::optional<double> ReadNumber(const std::string& text) {
  return ParseReal(text, kDoubleRange);
}

// "A<sep>B" as two numbers; empty when it is not.
std::optional<std::pair<double, double>> NumberPair(const std::string& text, char sep) {
  // The split is at the first `sep`, so everything after it, including any further separator, is
  // left for the second number's reading.
  const size_t at = text.find(sep);
  if (at == std::string::npos) return std::nullopt;
  const std::optional<double> a = ReadNumber(text.substr(0, at));
  const std::optional<double> b = ReadNumber(text.substr(at + 1));
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

Outcome<DataRange> ReadRange(const std::string& option, const std::string& text) {
  const auto pair = NumberPair(text, ':');
  if (!pair) return UsageError(option, Quoted(text) + " is not MIN:MAX");
  // The negated comparison refuses equal bounds such as "3:3", and also a NaN bound if the reader
  // ever gives one.
  if (!(pair->first < pair->second))
    return UsageError(option, Quoted(text) + ": MIN must be below MAX");
  return DataRange{pair->first, pair->second};
}

// The largest page side cairo's surfaces take, in points (and PNG pixels).
constexpr double kLargestSide = 14400;

// Options not given keep the defaults of ReportPlotOptions (576x432 points, 100 dpi). Each side is
// checked in negated form so that a NaN fails as well.
Outcome<> ReadSizes(const PlotOptionTexts& texts, ReportPlotOptions& o) {
  if (!texts.size.empty()) {
    const auto pair = NumberPair(texts.size, 'x');
    if (!pair || !(pair->first >= 36 && pair->first <= kLargestSide) ||
        !(pair->second >= 36 && pair->second <= kLargestSide))
      return UsageError("--size", Quoted(texts.size) + " is not WxH in points, each 36 to 14400");
    o.width = pair->first;
    o.height = pair->second;
  }
  if (!texts.dpi.empty()) {
    const std::optional<double> dpi = ReadNumber(texts.dpi);
    if (!dpi || !(*dpi >= 10 && *dpi <= 1200))
      return UsageError("--dpi", Quoted(texts.dpi) + " is not 10 to 1200");
    o.dpi = *dpi;
  }
  // Points become pixels as points * dpi / 72. The defaults give 800 x 600 = 480,000 pixels. This
  // check reads o.format, so it only holds once ReadStyleAndFormat has run.
  if (o.format == PageFormat::kPng && o.width * o.dpi / 72 * o.height * o.dpi / 72 > 1e8)
    return UsageError("--dpi", "the PNG would have more than 100 million pixels");
  return Accepted();
}

Outcome<> ReadStyleAndFormat(const PlotOptionTexts& texts, const std::string& plot,
                             ReportPlotOptions& o) {
  // An empty --style means the report style.
  if (!texts.style.empty() && texts.style != "report" && texts.style != "classic")
    return UsageError("--style", Quoted(texts.style) + " is not report or classic");
  o.style = texts.style == "classic" ? PlotStyle::kClassic : PlotStyle::kReport;
  // The format comes only from --plot's ending, without case. A name ending in .png leaves the
  // default kPng, and any other ending is refused.
  if (EndsWith(plot, ".svg"))
    o.format = PageFormat::kSvg;
  else if (EndsWith(plot, ".pdf"))
    o.format = PageFormat::kPdf;
  else if (!EndsWith(plot, ".png"))
    return UsageError("--plot", Quoted(plot) + " does not end in .png, .svg or .pdf");
  if (o.style == PlotStyle::kClassic && o.format == PageFormat::kPdf)
    return UsageError("--plot", "--style classic draws PNG or SVG, not PDF");
  return Accepted();
}

// With no --bands, `bands` keeps the caller's value. A given value must match one of the four
// names exactly, with case.
Outcome<> ReadBands(const std::string& text, PlotBands& bands) {
  if (text.empty()) return Accepted();
  const std::pair<const char*, PlotBands> names[] = {{"confidence", PlotBands::kConfidence},
                                                     {"prediction", PlotBands::kPrediction},
                                                     {"both", PlotBands::kBoth},
                                                     {"none", PlotBands::kNone}};
  for (const auto& [name, value] : names)
    if (text == name) {
      bands = value;
      return Accepted();
    }
  return UsageError("--bands", Quoted(text) + " is not confidence, prediction, both or none");
}

// The option of the other style given with `style`, or nullptr.
const char* OtherStylesOption(PlotStyle style, const PlotOptionTexts& t,
                              const ClassicPlotTexts& c) {
  // For the report style, only --dense and --scales belong to the other style. For classic, the
  // report-only options are tried in a fixed order and the first one given is named. --title and
  // --grid serve both styles, so they appear in neither list.
  if (style == PlotStyle::kReport) return c.dense ? "--dense" : c.scales ? "--scales" : nullptr;
  if (!t.size.empty()) return "--size";
  if (!t.dpi.empty()) return "--dpi";
  if (t.x_title) return "--xlabel";
  if (t.y_title) return "--ylabel";
  if (!t.bands.empty()) return "--bands";
  if (!t.x_range.empty()) return "--xrange";
  if (!t.y_range.empty()) return "--yrange";
  if (t.residuals) return "--residuals";
  return nullptr;
}

// The first plot option given, for the refusal of one without --plot.
const char* AnyPlotOption(const PlotOptionTexts& t, const ClassicPlotTexts& c) {
  // Shared and classic options are checked here; the classic branch of OtherStylesOption then
  // covers every report-only option, so any plot option given is found.
  if (c.title) return "--title";
  if (!c.grid.empty()) return "--grid";
  if (c.dense) return "--dense";
  if (c.scales) return "--scales";
  if (!t.style.empty()) return "--style";
  return OtherStylesOption(PlotStyle::kClassic, t, c);
}

}  // namespace

// Values are taken as text, so ReadReportPlotOptions can check them and name the option in each
// error. The titles are optional, so an absent title can be told from a given one.
void AddPlotOptions(CLI::App& app, PlotOptionTexts& texts) {
  app.add_option("--style", texts.style,
                 "the plot's style: report (default) or classic, the Graph command's picture "
                 "(PNG or SVG only)");
  app.add_option("--size", texts.size, "the report plot's size WxH in points (default 576x432)");
  app.add_option("--dpi", texts.dpi, "the report plot's pixels per inch in PNG (default 100)");
  app.add_option("--xlabel", texts.x_title, "the X axis title (default: the X column's name)");
  app.add_option("--ylabel", texts.y_title, "the Y axis title (default: the F(X) column's name)");
  app.add_option("--bands", texts.bands,
                 "the bands about the curve at --level: confidence (default, shaded), "
                 "prediction (dashed), both or none");
  app.add_option("--xrange", texts.x_range, "the X axis MIN:MAX (default: the data's)");
  app.add_option("--yrange", texts.y_range, "the Y axis MIN:MAX (default: the data's)");
  app.add_flag("--residuals", texts.residuals, "a panel of the residuals below the plot");
}

Outcome<ReportPlotOptions> ReadReportPlotOptions(const PlotOptionTexts& texts,
                                                 const ClassicPlotTexts& classic) {
  ReportPlotOptions o;
  // Without --plot, the first plot option given is refused. If there is none, the defaults come
  // back unchanged.
  if (classic.plot.empty()) {
    if (const char* option = AnyPlotOption(texts, classic))
      return UsageError(option, "only with --plot");
    return o;
  }
  // Style and format are read first: the checks between the styles and ReadSizes's pixel limit
  // both depend on them.
  if (Outcome<> read = ReadStyleAndFormat(texts, classic.plot, o); !read) return read.refusal();
  if (const char* other = OtherStylesOption(o.style, texts, classic))
    return UsageError(other, o.style == PlotStyle::kReport ? "only with --style classic"
                                                           : "not with --style classic");
  // For the classic style only `style` and `format` are set here; every other field keeps its
  // default.
  if (o.style == PlotStyle::kClassic) return o;
  if (Outcome<> read = ReadSizes(texts, o); !read) return read.refusal();
  if (Outcome<> read = ReadBands(texts.bands, o.bands); !read) return read.refusal();
  if (!texts.x_range.empty()) {
    Outcome<DataRange> r = ReadRange("--xrange", texts.x_range);
    if (!r) return r.refusal();
    o.x_range = *r;
  }
  if (!texts.y_range.empty()) {
    Outcome<DataRange> r = ReadRange("--yrange", texts.y_range);
    if (!r) return r.refusal();
    o.y_range = *r;
  }
  // --grid none removes the grid; horz or vert keeps one direction.
  if (!classic.grid.empty()) {
    // When --grid is given, each direction stays on only for its own name or "both". When it is
    // absent, both stay on by default.
    o.grid_h = classic.grid == "horz" || classic.grid == "both";
    o.grid_v = classic.grid == "vert" || classic.grid == "both";
  }
  o.title = classic.title;
  o.x_title = texts.x_title;
  o.y_title = texts.y_title;
  o.residuals = texts.residuals;
  return o;
}
