// curvada-fit: options, input, the fit (of the order asked, or of the order the selection
// recommends), then one report. Nothing reaches `out` unless the whole run succeeded.
#include "fitcli/curvada_fit.h"

#include "fit/batch_fit.h"
#include "fit/order_selection.h"
#include "fitcli/batch_report.h"
#include "fitcli/fit_input.h"
#include "fitcli/fit_options.h"
#include "fitcli/message_text.h"

namespace {

constexpr char kProgram[] = "curvada-fit: ";

int Refuse(std::string& err, const std::string& where, const std::string& what, int status = 1) {
  err = kProgram + (where.empty() ? "" : where + ": ") + what + "\n";
  return status;
}

}  // namespace

int RunCurvadaFit(const std::vector<std::string>& args, std::string& out, std::string& err) {
  ParsedCommandLine command = ParseFitOptions(args);
  if (!command.options) {
    if (command.status != 0) return Refuse(err, "", command.message, command.status);
    out = command.output;
    return 0;
  }
  const FitOptions& options = *command.options;
  const std::string source =
      options.file == "-" ? std::string("standard input") : ShortSafeText(options.file);

  std::string error;
  std::optional<std::string> text = ReadWholeFile(options.file, error);
  if (!text) return Refuse(err, source, "cannot be read: " + error);
  FitInputResult read = PointsOfText(*text, options.columns);
  if (!read.input) return Refuse(err, source, read.error);
  const FitInput& input = *read.input;

  const size_t n = input.x.size();
  const int distinct = DistinctValues(input.x, kBatchMaxOrder + 2);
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

  BatchFit batch(input.x, input.y, most);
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
  std::optional<BatchFitResult> fit = batch.Fit(order, options.level, error);
  if (!fit) return Refuse(err, source, error);
  report.fit = std::move(*fit);
  for (double x : options.at) {
    ValueAt v = EvaluateAt(report.fit.model, x);
    if (!std::isfinite(v.y))
      return Refuse(err, "--at",
                    ShortestText(x) + ": the fitted value is beyond the double's range");
    report.at.push_back(v);
  }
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
