// The weight options: one weight column at most, and a new point's uncertainty only where the
// points have theirs; an uncertainty is a positive number.
#include "fitcli/weight_options.h"

#include <CLI/CLI.hpp>

#include "numbers/number_reading.h"
#include "text/message_text.h"

// Only declares the three options. Their text stays unchecked until ReadWeightOptions reads it,
// which needs the command line to have been parsed into `text` first.
void AddWeightOptions(CLI::App& app, WeightOptionText& text) {
  app.add_option("--weights", text.weights,
                 "the column of relative weights w (variance proportional to 1/w; the covariance "
                 "is scaled by the residual variance), by header name or number");
  app.add_option("--sigma", text.sigma,
                 "the column of each F(X)'s absolute standard uncertainty (weights 1/sigma^2; "
                 "the covariance is not rescaled; adds chi-squared), by header name or number");
  app.add_option("--at-sigma", text.at_sigma,
                 "with --sigma: the standard uncertainty of a new point, for prediction "
                 "intervals (without it they are n/a)");
}

Outcome<> ReadWeightOptions(const WeightOptionText& text, WeightChoice& choice) {
  // Both columns given is refused before either is read, so `choice` is never half set in this
  // case.
  if (text.weights && text.sigma)
    return Refusal{"--weights", "", "goes with --sigma no more than one weight column"};
  // After the test above, at most one of the two tuples gets past the check that follows. The loop
  // therefore sets kind and column at most once; with neither option, `choice` keeps what it held.
  for (const auto& [given, kind, name] :
       {std::tuple{&text.weights, WeightKind::kRelative, "--weights"},
        std::tuple{&text.sigma, WeightKind::kSigma, "--sigma"}}) {
    if (!*given) continue;
    // An empty value, as in --sigma "", is refused rather than taken as no weights.
    if (given->value().empty()) return Refusal{name, "", "names no column"};
    choice.kind = kind;
    choice.column = given->value();
  }
  if (text.at_sigma) {
    // This depends on the kind the loop just set, so --at-sigma with --weights, or with no weight
    // option, is refused.
    if (choice.kind != WeightKind::kSigma) return Refusal{"--at-sigma", "", "only with --sigma"};
    const std::optional<Real> s = ParseReal(*text.at_sigma, kDoubleRange);
    // The negated comparison also refuses NaN, along with zero and negatives: "0" and "-1" fail,
    // while "0.5" gives 0.5.
    if (!s || !(*s > 0))
      return Refusal{"--at-sigma", "", Quoted(*text.at_sigma) + " is not a positive number"};
    choice.at_sigma = *s;
  }
  return Accepted();
}

const char* WeightOptionName(WeightKind kind) {
  // Any kind but kSigma, kNone included, is named "weights".
  return kind == WeightKind::kSigma ? "sigma" : "weights";
}
