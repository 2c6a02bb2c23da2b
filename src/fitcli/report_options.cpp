// The report options: --digits is a whole number of significant digits from 1 to 17, the most
// that any double needs to read back as itself; --csv-table names one table.
#include "fitcli/report_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>

#include "fitcli/report_numbers.h"
#include "numbers/number_reading.h"
#include "text/message_text.h"

// Only binds the options; their values stay raw text until ReadReportOptions, which must run after
// the app has parsed the command line.
void AddReportOptions(CLI::App& app, ReportOptionText& text) {
  app.add_option("--digits", text.digits,
                 "significant digits of the numbers, 1 to 17 (default: 10 in the text report, "
                 "the shortest text that reads back in csv and json)");
  app.add_flag("--normalised", text.normalised,
               "add the curve fitter's normalised coefficients (X/Xavg, F/Favg) as the "
               "interactive program's fit report shows them");
  app.add_option("--csv-table", text.csv_table,
                 "the one table --format csv writes: coefficients (default), summary (one row "
                 "of the fit's figures), selection (--order auto), points, at (--at), "
                 "covariance (of the coefficients), solve (--solve) or lack_of_fit");
  app.add_flag("--covariance", text.covariance,
               "add the coefficients' covariance and correlation matrices to the text report");
}

Outcome<> ReadReportOptions(const ReportOptionText& text, ReportChoice& choice) {
  // Empty text means --digits was not given: choice.digits stays empty, so the text report falls
  // back to 10 digits and CSV or JSON to the shortest text that reads back.
  if (!text.digits.empty()) {
    std::optional<int16_t> n = ParseInteger(text.digits);
    // Refused when unreadable, when it starts with '$', or outside 1 to kMostDigits: "0" and "18"
    // both read as integers but fail the range.
    if (!n || text.digits[0] == '$' || *n < 1 || *n > kMostDigits)
      return Refusal{"--digits", "", Quoted(text.digits) + " is not 1 to 17"};
    choice.digits = *n;
  }
  choice.normalised = text.normalised;
  choice.covariance = text.covariance;
  // Without --csv-table, csv_table keeps its default kCoefficients and csv_table_given stays
  // false, so a caller can tell the default from an explicit choice.
  if (!text.csv_table.empty()) {
    const struct {
      const char* name;
      CsvTable table;
    } tables[] = {{"coefficients", CsvTable::kCoefficients},
                  {"summary", CsvTable::kSummary},
                  {"selection", CsvTable::kSelection},
                  {"points", CsvTable::kPoints},
                  {"at", CsvTable::kAt},
                  {"covariance", CsvTable::kCovariance},
                  {"solve", CsvTable::kSolve},
                  {"lack_of_fit", CsvTable::kLackOfFit}};
    // The whole text must match a name exactly, case included: "Points" matches none and is
    // refused with the list of names.
    const auto* found = std::find_if(std::begin(tables), std::end(tables),
                                     [&](const auto& t) { return text.csv_table == t.name; });
    if (found == std::end(tables))
      return Refusal{"--csv-table", "",
                     Quoted(text.csv_table) +
                         " is not coefficients, summary, selection, points, at, covariance, "
                         "solve or lack_of_fit"};
    // A refusal above leaves choice.digits, normalised and covariance already set.
    choice.csv_table = found->table;
    choice.csv_table_given = true;
  }
  return Accepted();
}
