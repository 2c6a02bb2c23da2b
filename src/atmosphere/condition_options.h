// The quantity options (and a table row's cells) as facts about one flight condition: each
// read with its units and the screen's checks, then solved at once by SolveCondition, whatever
// their order. The screen and --steps keep the replay of commands.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "airdata/atmosphere_state.h"
#include "airdata/flight_condition.h"
#include "atmosphere/calculator_options.h"

// One option given: the option, its text and the unit of a bare number.
struct GivenOption {
  const CalculatorOption* option;  // nullptr for a fact read already (--dewpoint, --rh)
  std::string_view value;
  std::string_view default_unit;
  std::optional<ConditionFact> fact = std::nullopt;
};

// The condition, or why not with the options involved (indices into the list given).
struct ConditionOutcome {
  bool solved = false;
  AtmosphereState state;
  std::optional<HumidAir> humid;
  Isa1976Point point;  // the 1976 properties, with --model isa
  std::vector<size_t> involved;
  std::string why;  // "VE must be more than 0", "are two facts of one kind (a speed)"
};

// Whether an option is a fact of a condition (every quantity option but --reset).
bool IsConditionFact(const CalculatorOption& option);

// The report's keys of the quantities an option gives ("Hc"; "Ve", "Mach" for ve-mach).
std::vector<std::string_view> GivenQuantities(const CalculatorOption& option);

// The condition of the options on `model`; on the two-layer model checked as the screen would
// show it.
ConditionOutcome SolveGiven(std::span<const GivenOption> given, ModelChoice model = {});
