// curvada-fit's options for the report's form: --digits (significant digits) and --normalised
// (the curve fitter's normalised coefficients in the report).
#pragma once

#include <optional>
#include <string>

#include "numbers/refusal.h"

namespace CLI {
class App;
}

// What the options ask of the report.
struct ReportChoice {
  std::optional<int> digits;  // --digits N, 1 to 17; empty: 10 in text, round trip elsewhere
  bool normalised = false;    // --normalised
};

// The options' text as typed, until it is read into a ReportChoice.
struct ReportOptionText {
  std::string digits;
  bool normalised = false;
};

// Declares the options on `app`, their values going into `text`.
void AddReportOptions(CLI::App& app, ReportOptionText& text);

// The options into `choice`; a usage error names the option and why.
Outcome<> ReadReportOptions(const ReportOptionText& text, ReportChoice& choice);
