// Reading --fix and --through: two numbers split at the one '=' or ',' each, by the programs'
// own number reading.
#include "fitcli/constraint_options.h"

#include <optional>
#include <utility>

#include "numbers/number_reading.h"
#include "text/message_text.h"

namespace {

// The two sides of `text` split at its only `separator`, or nothing.
std::optional<std::pair<std::string, std::string>> Sides(const std::string& text, char separator) {
  // Finds the first separator and refuses a second one: "3=2.5" gives {"3", "2.5"}, "1=2=3" gives
  // nothing, and "=5" gives an empty first side.
  const size_t at = text.find(separator);
  if (at == std::string::npos || text.find(separator, at + 1) != std::string::npos)
    return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

Outcome<std::vector<FitConstraint>> ReadConstraints(const std::vector<std::string>& fix,
                                                    const std::vector<std::string>& through) {
  std::vector<FitConstraint> out;
  for (const std::string& text : fix) {
    const auto sides = Sides(text, '=');
    const Refusal refused{"--fix", "",
                          Quoted(text) + " is not POWER=VALUE (a power from 0 to " +
                              std::to_string(kReportMaxOrder) + " and a number)"};
    if (!sides) return refused;
    const std::optional<int16_t> power = ParseInteger(sides->first);
    const std::optional<Real> value = ParseReal(sides->second, kDoubleRange);
    // A power is refused when it is not an integer, when it starts with '$' (even where
    // ParseInteger reads it), when it lies outside 0..kReportMaxOrder, or when its value is not a
    // number.
    if (!power || sides->first[0] == '$' || *power < 0 || *power > kReportMaxOrder || !value)
      return refused;
    // A duplicate is looked for only among the --fix entries already read; --through points are
    // not compared here.
    for (const FitConstraint& c : out)
      if (c.power == *power)
        return Refusal{"--fix", "", "x^" + std::to_string(*power) + " is fixed twice"};
    // A fixed coefficient carries its power and 0 in the X slot, whereas a --through point below
    // has no power.
    out.push_back({static_cast<int>(*power), 0, *value});
  }
  for (const std::string& text : through) {
    const auto sides = Sides(text, ',');
    // When the text has no single comma, both sides are empty, so it draws the same refusal as a
    // side that is not a number.
    const std::optional<Real> x = sides ? ParseReal(sides->first, kDoubleRange) : std::nullopt;
    const std::optional<Real> y = sides ? ParseReal(sides->second, kDoubleRange) : std::nullopt;
    if (!x || !y) return Refusal{"--through", "", Quoted(text) + " is not X0,Y0 (two numbers)"};
    out.push_back({std::nullopt, *x, *y});
  }
  // Every --fix constraint comes before every --through one, each group in the order the options
  // were given.
  return out;
}
