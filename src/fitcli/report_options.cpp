// The report options: --digits is a whole number of significant digits from 1 to 17, the most
// that any double needs to read back as itself.
#include "fitcli/report_options.h"

#include <CLI/CLI.hpp>

#include "fitcli/report_numbers.h"
#include "numbers/number_reading.h"
#include "text/message_text.h"

void AddReportOptions(CLI::App& app, ReportOptionText& text) {
  app.add_option("--digits", text.digits,
                 "significant digits of the numbers, 1 to 17 (default: 10 in the text report, "
                 "the shortest text that reads back in csv and json)");
  app.add_flag("--normalised", text.normalised,
               "add the curve fitter's normalised coefficients (X/Xavg, F/Favg) as the "
               "interactive program's fit report shows them");
}

Outcome<> ReadReportOptions(const ReportOptionText& text, ReportChoice& choice) {
  if (!text.digits.empty()) {
    std::optional<int16_t> n = ParseInteger(text.digits);
    if (!n || text.digits[0] == '$' || *n < 1 || *n > kMostDigits)
      return Refusal{"--digits", "", Quoted(text.digits) + " is not 1 to 17"};
    choice.digits = *n;
  }
  choice.normalised = text.normalised;
  return Accepted();
}
