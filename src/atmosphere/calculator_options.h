// The calculator's commands as options: one option per command, its value read with the
// entry's number rules and an optional unit, then checked and applied by the command table
// exactly as the screen does it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "airdata/atmosphere_state.h"
#include "airdata/quantity_units.h"
#include "numbers/refusal.h"

struct CalculatorOption {
  std::string_view name;          // without the dashes: "hc", "ve-mach"
  char key;                       // the command it runs
  char choice;                    // the answer of the command's last question (I: 'N' or 'S'), or 0
  Dimension dimension;            // of its (first) value
  std::string_view default_unit;  // the unit of a bare number ("" for a pure number)
  std::string_view value_name;    // "VALUE", "VE,MACH", or "" for a flag
  std::string_view help;          // what it sets
};

// Every option, in the order of the screen's commands.
std::span<const CalculatorOption> CalculatorOptions();
// The option of this name (without dashes), or nullptr.
const CalculatorOption* FindCalculatorOption(std::string_view name);

// A value split into its number and its unit, both trimmed: "250 kt" -> "250", "kt".
struct ValueText {
  std::string_view number;
  std::string_view unit;
};
ValueText SplitValue(std::string_view value);

// Applies `option` with `value` to `state` as the screen would (unit, check, action, the
// refusal of figures the screen cannot show). `default_unit` is the unit of a bare number
// (the option's own unless a table header names another). A refusal gives why, and where of two
// numbers the one refused ("VE", "MACH"), never the value itself, which the caller names; a
// refused value leaves `state` as it was.
Outcome<> ApplyOption(AtmosphereState& state, const CalculatorOption& option,
                      std::string_view value, std::string_view default_unit);

// The value of `option` (its first number) in the model's unit, read with the entry's number
// rules and units but not checked against the screen's state: the flight-condition facts of
// --model isa. A refusal gives why.
Outcome<Real> ReadOptionValue(const CalculatorOption& option, std::string_view value);

// Both numbers of `option` in the model's units (the second 0 unless it takes two), read with
// the entry's number rules and units and checked by the entries' own checks against the
// start-up state (a total temperature's is left to the condition). A refusal gives why, and
// where of two numbers the one refused.
Outcome<std::array<Real, 2>> ReadOptionValues(const CalculatorOption& option,
                                              std::string_view value,
                                              std::string_view default_unit);

// A refusal of ApplyOption as the batch messages give it: "VE must be more than 0".
std::string ReasonText(const Refusal& refusal);

// The state the calculator starts with, recomputed.
AtmosphereState StartState();
