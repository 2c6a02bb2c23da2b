// curvada-fit's options through CLI11, numbers through the programs' own number reading.
#include "fitcli/fit_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "fitcli/message_text.h"
#include "numbers/number_reading.h"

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

// A usage error: one line, host text rendered safely.
ParsedCommandLine UsageError(const std::string& what) {
  ParsedCommandLine out;
  out.status = 2;
  out.message = what;
  return out;
}

std::optional<Real> ReadNumber(const std::string& text) {
  return ParseReal(text, kDoubleRange);
}

}  // namespace

ParsedCommandLine ParseFitOptions(const std::vector<std::string>& args) {
  CLI::App app(kDescription, "curvada-fit");
  app.set_version_flag("--version", std::string("curvada-fit ") + CURVADA_VERSION);
  std::string file, x, y, order = "auto", level, format = "text";
  std::vector<std::string> at;
  bool points = false;
  app.add_option("FILE", file, "the data: a column file, a data file, or - for standard input")
      ->required();
  app.add_option("--x", x,
                 "the X column: a header name or a number from 1 (default: the "
                 "first numeric column)");
  app.add_option("--y", y, "the F(X) column (default: the next numeric column)");
  app.add_option("--order", order,
                 "the polynomial's order, 1 to 14, or auto (default): "
                 "the lowest AICc of every order the points allow");
  app.add_option("--level", level, "the confidence level in percent (default 95)");
  app.add_option("--at", at,
                 "the fitted value with its confidence and prediction "
                 "intervals at X (may be repeated)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--points", points, "the table of X, F(X), fitted value and residual");
  app.add_option("--format", format, "text (default), csv or json");

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    ParsedCommandLine out;
    out.output = app.help();
    return out;
  } catch (const CLI::CallForVersion&) {
    ParsedCommandLine out;
    out.output = std::string("curvada-fit ") + CURVADA_VERSION + "\n";
    return out;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    return UsageError(ShortSafeText(what) + " (see --help)");
  }

  FitOptions options;
  options.file = file;
  options.columns = {x, y};
  options.points = points;
  if (order != "auto") {
    std::optional<int16_t> n = ParseInteger(order);
    if (!n || order[0] == '$' || *n < 1 || *n > 14)
      return UsageError("--order: " + Quoted(order) + " is not 1 to 14 or auto");
    options.order = *n;
  }
  if (!level.empty()) {
    std::optional<Real> v = ReadNumber(level);
    if (!v || !(*v > 0 && *v < 100))
      return UsageError("--level: " + Quoted(level) + " is not a percentage above 0 and below 100");
    options.level = *v;
  }
  for (const std::string& text : at) {
    std::optional<Real> v = ReadNumber(text);
    if (!v) return UsageError("--at: " + Quoted(text) + " is not a number");
    options.at.push_back(*v);
  }
  if (format == "text")
    options.format = OutputFormat::kText;
  else if (format == "csv")
    options.format = OutputFormat::kCsv;
  else if (format == "json")
    options.format = OutputFormat::kJson;
  else
    return UsageError("--format: " + Quoted(format) + " is not text, csv or json");
  ParsedCommandLine out;
  out.options = std::move(options);
  return out;
}
