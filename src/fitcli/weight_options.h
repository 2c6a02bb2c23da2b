// curvada-fit's weight options: --weights COL (relative weights, the variance of F(X) taken as
// proportional to 1/w) or --sigma COL (each F(X)'s absolute standard uncertainty), never both,
// and --at-sigma S (a new point's uncertainty, for prediction intervals under --sigma). The
// column is named as --x names one: a header name or a number from 1.
#pragma once

#include <optional>
#include <string>

#include "fit/report_fit.h"
#include "numbers/refusal.h"

namespace CLI {
class App;
}

struct WeightChoice {
  WeightKind kind = WeightKind::kNone;
  std::string column;              // as typed; empty without weights
  std::optional<double> at_sigma;  // --at-sigma, with --sigma only
};

// The options' text as typed, until it is read into a WeightChoice.
struct WeightOptionText {
  std::optional<std::string> weights, sigma, at_sigma;
};

// Declares the options on `app`, their values going into `text`.
void AddWeightOptions(CLI::App& app, WeightOptionText& text);

// The options into `choice`; a usage error names the option and why.
Outcome<> ReadWeightOptions(const WeightOptionText& text, WeightChoice& choice);

// The option that names the weight column ("weights" or "sigma"), for messages.
const char* WeightOptionName(WeightKind kind);
