// curvada-fit: options, input, the fit (of the order asked, or of the order the selection
// recommends), then the output files and one report. Each step accepts or refuses, and a
// refusal is the run's one line on standard error: nothing reaches `out`, and no output file is
// left, unless the whole run succeeded.
#include "fitcli/curvada_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "fit/inverse_prediction.h"
#include "fit/order_selection.h"
#include "fit/report_fit.h"
#include "fitcli/at_options.h"
#include "fitcli/batch_report.h"
#include "fitcli/fit_engines.h"
#include "fitcli/fit_input.h"
#include "fitcli/fit_options.h"
#include "fitcli/fit_outputs.h"
#include "fitcli/point_figures.h"
#include "fitcli/progress_line.h"
#include "runtime/exception_reason.h"
#include "text/message_text.h"

namespace {

constexpr char kCannotWriteOutput[] = "curvada-fit: standard output cannot be written\n";

// The line on standard error for a refusal: "curvada-fit: what, where: why".
std::string ErrorLine(const Refusal& refusal) {
  return "curvada-fit: " + refusal.Text() + "\n";
}

// The input's name as messages and the report give it.
std::string SourceName(const FitOptions& options) {
  return options.file == "-" ? std::string("standard input") : ShortSafeText(options.file);
}

// Refused (what the output's option) when an output names an input or the other output.
Outcome<> CheckOutputNames(const FitOptions& options) {
  const struct {
    const char* option;
    const std::string& name;
  } outputs[] = {{"--plot", options.plot}, {"--save", options.save}};
  for (const auto& o : outputs) {
    if (o.name.empty()) continue;
    const bool over_input =
        options.file == "-" ? IsStandardInput(o.name) : SameFile(options.file, o.name);
    if (over_input)
      return Refusal{o.option, "",
                     ShortSafeText(o.name) + " is the input file itself: give another output file"};
  }
  if (!options.plot.empty() && !options.save.empty() &&
      (options.plot == options.save || SameFile(options.plot, options.save)))
    return Refusal{"--save", "", ShortSafeText(options.save) + " is the --plot file too"};
  return Accepted();
}

// Points held in memory before the input spools: CURVADA_FIT_MEMORY_POINTS when it is a positive
// whole number (the manual page names it), else kMemoryPoints.
size_t MemoryPoints() {
  const char* text = std::getenv("CURVADA_FIT_MEMORY_POINTS");
  if (text == nullptr) return kMemoryPoints;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && n > 0 ? static_cast<size_t>(n) : kMemoryPoints;
}

// The points of the input. Refused (what the source) when it cannot be read or holds none.
Outcome<FitInput> ReadPoints(const FitOptions& options, const std::string& source,
                             ProgressLine& progress) {
  InputReading reading;
  reading.memory_points = MemoryPoints();
  reading.progress = [&progress](size_t rows) { progress.Read(rows); };
  return ReadFitInput(options.file, options.columns, source, reading);
}

// The option that needs every point in memory (the point table, the plots, the screens' fit),
// refused when the input spooled: those list or draw each point and keep a stated limit.
Outcome<> CheckPointsHeld(const FitOptions& options, const FitInput& input) {
  if (input.points.InMemory()) return Accepted();
  const char* option =
      options.points                                     ? "--points"
      : options.report.csv_table == CsvTable::kPoints    ? "--csv-table points"
      : !options.plot.empty()                            ? "--plot"
      : !options.save.empty()                            ? "--save"
      : options.report.normalised                        ? "--normalised"
      : options.weights.robust                           ? "--robust"
      : options.report.csv_table == CsvTable::kLackOfFit ? "--csv-table lack_of_fit"
      : !options.order && !options.constraints.empty()   ? "--order auto with --fix or --through"
                                                         : nullptr;
  if (option == nullptr) return Accepted();
  return Refusal{option, "",
                 "takes at most " + std::to_string(MemoryPoints()) + " points and the input has " +
                     std::to_string(input.points.Size()) +
                     " (the fit and its report take any number)"};
}

// The most order the report fit's sums carry: the order asked, or the most a selection may
// choose. Refused when the points cannot carry it.
Outcome<int> MostOrder(const FitOptions& options, const FitInput& input,
                       const std::string& source) {
  const size_t n = input.points.Size();
  const int distinct = DistinctValues(input.points, kReportMaxOrder + 2);
  if (!options.order) {
    const int most = MostSelectableOrder(n, distinct);
    if (most < 1)
      return Refusal{source, "",
                     "too few points to choose an order: at least 4, with 2 different X values "
                     "(or give --order)"};
    const int lowest = LowestConstrainedOrder(options.constraints);
    if (most < lowest)
      return Refusal{source, "",
                     "the constraints need order " + std::to_string(lowest) +
                         " at least, and the points allow a selection up to order " +
                         std::to_string(most)};
    return most;
  }
  const int order = *options.order;
  if (static_cast<long>(n) < order + 1 || distinct < order + 1)
    return Refusal{source, "",
                   "order " + std::to_string(order) + " needs at least " +
                       std::to_string(order + 1) + " points with different X values; there " +
                       (distinct == 1 ? "is " : "are ") + std::to_string(distinct)};
  return order;
}

// The run's order: the one asked, or the one the selection of `fit` (of the points `input`,
// under the constraints) recommends (the selection goes into the report). Refused when a
// selection finds not even order 1 carried, or the constraints' lowest order, or a fit under
// the constraints is.
Outcome<int> ChooseOrder(const FitOptions& options, const ReportFit& fit, const FitInput& input,
                         const std::string& source, BatchReport& report) {
  if (options.order) return *options.order;
  if (!fit.Factored())
    return Refusal{source, "", "the X values are too close together for a fit of order 1"};
  const int lowest = LowestConstrainedOrder(options.constraints);
  if (fit.MaxOrder() < lowest) return Refusal{source, "", fit.WhyNotCarried(lowest)};
  Outcome<OrderSelection> selection = SelectOrder(fit, options.constraints, input.x(), input.y());
  if (!selection) return Refusal{source, "", selection.refusal().why};
  report.selection = std::move(*selection);
  return report.selection->recommended;
}

// The X values to evaluate at: those of --at, then those of --at-file. Refused (what the
// file's name) when the file cannot be read or holds no X.
Outcome<std::vector<Real>> AtValues(const FitOptions& options) {
  std::vector<Real> at = options.at;
  if (options.at_file.empty()) return at;
  const std::string name = ShortSafeText(options.at_file);
  const Outcome<std::string> text = ReadInputFile(options.at_file);
  if (!text) return Refusal{"--at-file", "", name + " cannot be read: " + text.refusal().why};
  const Outcome<std::vector<Real>> values = XValuesOfText(*text);
  if (!values) return Refusal{"--at-file", "", name + ": " + values.refusal().Text()};
  at.insert(at.end(), values->begin(), values->end());
  return at;
}

// The report fit of `order` (the robust fit of the input's points with --robust) and the values
// `at` asks for, into the report. Refused when the fit is, or when a value asked for is beyond
// the double's range.
Outcome<> FitForReport(const FitOptions& options, const ReportFit& fit, const FitInput& input,
                       int order, const std::vector<Real>& at, const std::string& source,
                       BatchReport& report) {
  if (options.weights.robust) {
    Outcome<RobustFitResult> robust =
        RobustFit(input.x(), input.y(), order, options.level, *options.weights.robust);
    if (!robust) return Refusal{source, "", robust.refusal().why};
    report.fit = std::move(robust->fit);
    report.robust = options.weights.robust;
    report.robust_weights = std::move(robust->weights);
    report.robust_scale = robust->scale;
    report.robust_steps = robust->steps;
  } else {
    Outcome<ReportFitResult> fitted = fit.Fit(order, options.level, options.constraints);
    if (!fitted) return Refusal{source, "", fitted.refusal().why};
    report.fit = std::move(*fitted);
  }
  for (double x : at) {
    ValueAt v = EvaluateAt(report.fit.model, x);
    if (!std::isfinite(v.y))
      return Refusal{"--at", "",
                     ShortestText(x) + ": the fitted value is beyond the double's range"};
    report.at.push_back(v);
  }
  return Accepted();
}

// The X of each Y --solve asks for, in the points' X range. Refused where the curve is flat at
// that Y: every X gives it, none is the answer.
Outcome<std::vector<InverseResult>> SolvedValues(const FitOptions& options,
                                                 const FittedModel& model, double x_min,
                                                 double x_max) {
  std::vector<InverseResult> solved;
  for (double y : options.solve) {
    solved.push_back(SolveForX(model, y, x_min, x_max));
    if (solved.back().everywhere)
      return Refusal{
          "--solve", "",
          ShortestText(y) + ": the fitted curve is flat at that value: every X gives it"};
  }
  return solved;
}

// True when an output asks for the screens' fit: --normalised, --save and the plot of the
// Graph command.
bool ScreenFitAsked(const FitOptions& options) {
  const bool classic_plot =
      !options.plot.empty() && options.report_plot.style == PlotStyle::kClassic;
  return options.report.normalised || !options.save.empty() || classic_plot;
}

// The screens' fit of the points with the run's order, under the input's header line (or its
// name), for the outputs it owns (fit_engines.h); refused ("not asked for") when none asks.
Outcome<DataSet> ScreenFitFor(const FitOptions& options, const FitInput& input, int order) {
  if (!ScreenFitAsked(options)) return Refusal{"", "", "not asked for"};
  const std::string header = !input.header.empty() ? input.header
                             : options.file == "-" ? std::string("standard input")
                                                   : options.file;
  return ScreenFitOfPoints(input.x(), input.y(), order, header);
}

// The files --plot and --save ask for, each built whole, then staged together (put in place
// only when the whole run succeeded). Refused when one cannot be built or written.
Outcome<std::vector<StagedReplacement>> StageOutputFiles(const FitOptions& options,
                                                         const FitInput& input,
                                                         const Outcome<DataSet>& screen_fit,
                                                         const BatchReport& report) {
  const ReportFitResult& fit = report.fit;
  std::vector<OutputFile> outputs;
  if (!options.plot.empty()) {
    // Under constraints the classic plot draws the report fit's curve: the screens' fit takes
    // none.
    const Outcome<DataSet> unconstrained =
        options.constraints.empty() ? screen_fit : Outcome<DataSet>(Refusal{"", "", "constrained"});
    Outcome<std::string> bytes =
        options.report_plot.style == PlotStyle::kClassic
            ? PlotFileBytes(options, input.x(), input.y(), unconstrained, fit.model)
            : ReportPlotBytes(options, input, fit,
                              {report.robust_weights, report.robust == RobustMethod::kBisquare});
    if (!bytes) return bytes.refusal();
    outputs.push_back({options.plot, std::move(*bytes)});
  }
  if (!options.save.empty()) {
    Outcome<std::string> bytes = SaveFileBytes(screen_fit, input.points.Size());
    if (!bytes) return bytes.refusal();
    outputs.push_back({options.save, std::move(*bytes)});
  }
  return StageOutputs(std::move(outputs));
}

// The report in the format asked for.
std::string FormatReport(OutputFormat format, const BatchReport& report) {
  switch (format) {
    case OutputFormat::kCsv:
      return CsvReport(report);
    case OutputFormat::kJson:
      return JsonReport(report);
    case OutputFormat::kText:
      break;
  }
  return TextReport(report);
}

// What a run made: the report and its output files, staged.
struct FitRun {
  std::string report;
  std::vector<StagedReplacement> outputs;
  // Notes on figures left out (not finite), for standard error where the report has no room
  // for them (CSV, JSON); the text report carries its own.
  std::vector<std::string> notes;
};

// The run once the options are read: the report and staged outputs, or the refusal that ended
// it.
Outcome<FitRun> FitAndReport(const FitOptions& options, ProgressLine& progress) {
  if (Outcome<> names = CheckOutputNames(options); !names) return names.refusal();
  const std::string source = SourceName(options);
  const Outcome<FitInput> input = ReadPoints(options, source, progress);
  if (!input) return input.refusal();
  progress.Fitting(input->points.Size());
  if (Outcome<> held = CheckPointsHeld(options, *input); !held) return held.refusal();
  const Outcome<int> most = MostOrder(options, *input, source);
  if (!most) return most.refusal();
  const Outcome<std::vector<Real>> at = AtValues(options);
  if (!at) return at.refusal();

  // The weights are the store's third field.
  const PointWeights weights{options.weights.kind, {}, options.weights.at_sigma};
  const ReportFit fit(input->points, *most, weights);
  BatchReport report;
  report.source = source;
  report.description = input->description;
  report.index_note = input->index_note;
  report.skipped = input->skipped;
  report.x_name = input->x_name;
  report.y_name = input->y_name;
  report.weight_column = input->w_column;
  report.weight_name = input->w_name;
  report.at_sigma = options.weights.at_sigma;
  const Outcome<int> order = ChooseOrder(options, fit, *input, source, report);
  if (!order) return order.refusal();
  if (Outcome<> fitted = FitForReport(options, fit, *input, *order, *at, source, report); !fitted)
    return fitted.refusal();
  Outcome<std::vector<InverseResult>> solved =
      SolvedValues(options, report.fit.model, fit.XMin(), fit.XMax());
  if (!solved) return solved.refusal();
  report.solved = std::move(*solved);

  const Outcome<DataSet> screen_fit = ScreenFitFor(options, *input, *order);
  Outcome<std::vector<StagedReplacement>> outputs =
      StageOutputFiles(options, *input, screen_fit, report);
  if (!outputs) return outputs.refusal();

  if (screen_fit && !options.constraints.empty())
    report.normalised_why = "the curve fitter's fit takes no constraints";
  else if (screen_fit && (weights.kind != WeightKind::kNone || options.weights.robust))
    report.normalised_why = "the curve fitter's fit takes no weights";
  else if (screen_fit)
    report.normalised_why = ScreenFitFault(*screen_fit, input->x(), input->y(), report.fit.model);
  else
    report.normalised_why = ScreenFitReason(screen_fit.refusal());
  if (screen_fit && report.normalised_why.empty()) report.normalised = &*screen_fit;
  report.normalised_asked = options.report.normalised;
  report.covariance_asked = options.report.covariance;
  report.constraints = options.constraints;
  report.digits = options.report.digits;
  report.csv_table = options.report.csv_table;
  report.largest = LargestResidualOf(fit, report.fit.model);
  report.x_min = fit.XMin();
  report.x_max = fit.XMax();
  report.with_points = options.points;
  if (input->points.InMemory()) {
    report.x = input->x();
    report.y = input->y();
    report.scaled_weights = fit.ScaledWeights();
  }
  report.user_weight_exponent = fit.UserWeightExponent();
  std::vector<std::string> notes;
  if (options.format != OutputFormat::kText) notes = NonFiniteNotes(report, options.format);
  return FitRun{FormatReport(options.format, report), std::move(*outputs), std::move(notes)};
}

// The options read, or a usage refusal; an exception while reading them is one too.
Outcome<FitCommand> GuardedOptions(const std::vector<std::string>& args) {
  try {
    return ParseFitOptions(args);
  } catch (...) {
    return Refusal{"options", "", CurrentExceptionReason()};
  }
}

// The run's report; an exception raised by a library or the allocator is a refusal like any.
Outcome<FitRun> GuardedReport(const FitOptions& options, ProgressLine& progress) {
  try {
    return FitAndReport(options, progress);
  } catch (...) {
    return Refusal{SourceName(options), "", CurrentExceptionReason()};
  }
}

}  // namespace

int RunCurvadaFit(const std::vector<std::string>& args, std::string& out, std::string& err) {
  return RunCurvadaFit(args, err, [&out](const std::string& report) {
    out += report;
    return true;
  });
}

int RunCurvadaFit(const std::vector<std::string>& args, std::string& err,
                  const std::function<bool(const std::string&)>& write_out,
                  const std::function<void(std::string_view)>& terminal) {
  const Outcome<FitCommand> command = GuardedOptions(args);
  if (!command) {
    err = ErrorLine(command.refusal());
    return 2;
  }
  if (!command->options) {
    if (!write_out(command->output)) {
      err = kCannotWriteOutput;
      return 1;
    }
    return 0;
  }
  ProgressLine progress(terminal);
  Outcome<FitRun> run = GuardedReport(*command->options, progress);
  progress.Clear();
  if (!run) {
    err = ErrorLine(run.refusal());
    return 1;
  }
  // The output files go in place only after the report reached standard output: a run that
  // fails there leaves none behind (their staged copies are removed).
  if (!write_out(run->report)) {
    err = kCannotWriteOutput;
    return 1;
  }
  if (Outcome<> put = CommitOutputs(run->outputs); !put) {
    err = ErrorLine(put.refusal());
    return 1;
  }
  for (const std::string& note : run->notes) err += "curvada-fit: note: " + note + "\n";
  return 0;
}
