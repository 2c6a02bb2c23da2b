// curvada-fit: options, input, the fit (of the order asked, or of the order the selection
// recommends), then the output files and one report. Nothing reaches `out`, and no output file
// is left, unless the whole run succeeded.
#include "fitcli/curvada_fit.h"

#include "fit/report_fit.h"
#include "fit/order_selection.h"
#include "fitcli/batch_report.h"
#include "fitcli/fit_engines.h"
#include "fitcli/fit_input.h"
#include "fitcli/fit_options.h"
#include "fitcli/fit_outputs.h"
#include "text/message_text.h"

namespace {

constexpr char kProgram[] = "curvada-fit: ";

int Refuse(std::string& err, const std::string& where, const std::string& what, int status = 1) {
  err = kProgram + (where.empty() ? "" : where + ": ") + what + "\n";
  return status;
}

// The option of an output that names an input (or the other output), or empty.
std::string OutputOverInput(const FitOptions& options) {
  const struct {
    const char* option;
    const std::string& name;
  } outputs[] = {{"--plot", options.plot}, {"--save", options.save}};
  for (const auto& o : outputs) {
    if (o.name.empty()) continue;
    const bool over_input =
        options.file == "-" ? IsStandardInput(o.name) : SameFile(options.file, o.name);
    if (over_input)
      return std::string(o.option) + ": " + ShortSafeText(o.name) +
             " is the input file itself: give another output file";
  }
  if (!options.plot.empty() && !options.save.empty() &&
      (options.plot == options.save || SameFile(options.plot, options.save)))
    return "--save: " + ShortSafeText(options.save) + " is the --plot file too";
  return "";
}

}  // namespace

int RunCurvadaFit(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const Outcome<FitCommand> command = ParseFitOptions(args);
  if (!command) return Refuse(err, "", command.refusal().Text(), 2);
  if (!command->options) {
    out = command->output;
    return 0;
  }
  const FitOptions& options = *command->options;
  const std::string source =
      options.file == "-" ? std::string("standard input") : ShortSafeText(options.file);

  const std::string clash = OutputOverInput(options);
  if (!clash.empty()) return Refuse(err, "", clash);

  const Outcome<std::string> text = ReadInputFile(options.file);
  if (!text) return Refuse(err, source, "cannot be read: " + text.refusal().why);
  const Outcome<FitInput> read = PointsOfText(*text, options.columns);
  if (!read) return Refuse(err, source, read.refusal().Text());
  const FitInput& input = *read;

  const size_t n = input.x.size();
  const int distinct = DistinctValues(input.x, kReportMaxOrder + 2);
  int most = 0;
  if (options.order) {
    most = *options.order;
    if (static_cast<long>(n) < most + 1 || distinct < most + 1)
      return Refuse(err, source,
                    "order " + std::to_string(most) + " needs at least " +
                        std::to_string(most + 1) + " points with different X values; there " +
                        (distinct == 1 ? "is " : "are ") + std::to_string(distinct));
  } else {
    most = MostSelectableOrder(n, distinct);
    if (most < 1)
      return Refuse(err, source,
                    "too few points to choose an order: at least 4, with 2 different X values "
                    "(or give --order)");
  }

  ReportFit batch(input.x, input.y, most);
  BatchReport report;
  report.source = source;
  report.description = input.description;
  int order = most;
  if (!options.order) {
    if (!batch.Factored())
      return Refuse(err, source, "the X values are too close together for a fit of order 1");
    report.selection = SelectOrder(batch);
    order = report.selection->recommended;
  }
  std::string error;
  std::optional<ReportFitResult> fit = batch.Fit(order, options.level, error);
  if (!fit) return Refuse(err, source, error);
  report.fit = std::move(*fit);
  for (double x : options.at) {
    ValueAt v = EvaluateAt(report.fit.model, x);
    if (!std::isfinite(v.y))
      return Refuse(err, "--at",
                    ShortestText(x) + ": the fitted value is beyond the double's range");
    report.at.push_back(v);
  }
  // The curve fitter's own fit of the same points: the normalised figures, the plot's curve
  // and the data file's fit block.
  const std::string header = !input.header.empty() ? input.header
                             : options.file == "-" ? std::string("standard input")
                                                   : options.file;
  const ClassicFit classic = FitAsTheCurveFitter(input.x, input.y, order, header);
  if (classic.data)
    report.normalised = &*classic.data;
  else
    report.normalised_why = classic.why_not;

  std::vector<OutputFile> outputs;
  if (!options.plot.empty()) {
    std::optional<std::string> bytes =
        PlotFileBytes(options, input.x, input.y, classic, report.fit.model, error);
    if (!bytes) return Refuse(err, "--plot", error);
    outputs.push_back({options.plot, std::move(*bytes)});
  }
  if (!options.save.empty()) {
    std::optional<std::string> bytes = SaveFileBytes(classic, n, error);
    if (!bytes) return Refuse(err, "--save", error);
    outputs.push_back({options.save, std::move(*bytes)});
  }
  if (!WriteOutputs(outputs, error)) return Refuse(err, "", error);

  report.with_points = options.points;
  report.x = input.x;
  report.y = input.y;
  switch (options.format) {
    case OutputFormat::kText:
      out = TextReport(report);
      break;
    case OutputFormat::kCsv:
      out = CsvReport(report);
      break;
    case OutputFormat::kJson:
      out = JsonReport(report);
      break;
  }
  return 0;
}
