// curvada-fit's options for reading a column file as it was exported: --skip, --separator,
// --missing and --decimal-comma override the reader's guesses (dataset/column_file.h).
#pragma once

#include <string>

#include "dataset/column_file.h"
#include "numbers/refusal.h"

namespace CLI {
class App;
}

// The options' text as typed, until it is read into a ColumnChoice.
struct InputOptionText {
  std::string skip, separator, missing;
  bool decimal_comma = false;
};

// Declares the options on `app`, their values going into `text`.
void AddInputOptions(CLI::App& app, InputOptionText& text);

// The options into `choice`; a usage error names the option and why.
Outcome<> ReadInputOptions(const InputOptionText& text, ColumnChoice& choice);
