// curvada-fit's options for the report's form: --digits (significant digits), --normalised
// (the curve fitter's normalised coefficients in the report), --covariance (the coefficients'
// covariance and correlation matrices in the text report) and --csv-table (the one table that
// --format csv writes).
#pragma once

#include <optional>
#include <string>

#include "numbers/refusal.h"

namespace CLI {
class App;
}

// The tables --format csv can write, one a run.
enum class CsvTable {
  kCoefficients,
  kSummary,
  kSelection,
  kPoints,
  kAt,
  kCovariance,
  kSolve,
  kLackOfFit
};

// What the options ask of the report.
struct ReportChoice {
  std::optional<int> digits;  // --digits N, 1 to 17; empty: 10 in text, round trip elsewhere
  bool normalised = false;    // --normalised
  CsvTable csv_table = CsvTable::kCoefficients;
  bool csv_table_given = false;  // --csv-table was given
  bool covariance = false;       // --covariance
};

// The options' text as typed, until it is read into a ReportChoice.
struct ReportOptionText {
  std::string digits, csv_table;
  bool normalised = false;
  bool covariance = false;
};

// Declares the options on `app`, their values going into `text`.
void AddReportOptions(CLI::App& app, ReportOptionText& text);

// The options into `choice`; a usage error names the option and why.
Outcome<> ReadReportOptions(const ReportOptionText& text, ReportChoice& choice);
