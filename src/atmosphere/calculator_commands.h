// The calculator's commands as one table: for each command key its unit question, the
// numbers it takes (prompt and conversion per unit, acceptance check), an optional question
// after the numbers, and its action on the state. Nothing here touches a console: the screen
// (command_runner.cpp) and the options and table rows (calculator_options.cpp) both run these
// entries.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "airdata/atmosphere_state.h"
#include "numbers/refusal.h"

// One unit a number can be typed in: the answer key that picks it at the unit question (0
// when the command asks none), the entry prompt and the conversion into the model's unit.
struct EntryUnit {
  char answer = 0;
  std::string_view prompt;
  std::string_view symbol = "";  // the unit's symbol in quantity_units.h ("" for a pure number)
  Real (*to_internal)(Real typed) = nullptr;
};

// Whether a number is accepted; a refusal gives only why ("must be 0 or more"). `typed` is the
// number in the unit chosen (the ranges of the temperatures are in that unit), `internal` the
// same value in the model's unit, `present` the state before the command.
using EntryCheck = Outcome<> (*)(Real typed, Real internal, const AtmosphereState& present);

// One number a command takes.
struct CommandEntry {
  std::span<const EntryUnit> units;  // one unit with answer 0 when no unit question is asked
  EntryCheck check;
};

// What was answered and typed for one command: the unit answer, the answer of the question
// after the numbers, and the numbers in the model's units.
struct CommandAnswers {
  char unit = 0;
  char choice = 0;
  std::array<Real, 2> value{};
};

struct CalculatorCommand {
  char key = 0;
  std::string_view unit_question = "";  // "" when none; the answers are the first entry's units
  std::span<const CommandEntry> entries = {};
  std::string_view choice_question = "";  // "" when none
  std::string_view choice_answers = "";
  void (*action)(AtmosphereState& state, const CommandAnswers& answers) = nullptr;
};

// The command of an upper-cased key, or nullptr (Q, Enter and Esc have none).
const CalculatorCommand* FindCalculatorCommand(int key);

// The unit of `entry` picked by the unit answer.
const EntryUnit& UnitOf(const CommandEntry& entry, char unit_answer);

// The reason given when a command would lead to figures the screen cannot show.
inline constexpr char kUnshowable[] = "leads the model beyond the figures the calculator can show";

// Carries out the command's action on a copy of `state` and recomputes it; the copy replaces
// `state` only when every figure it gives can be shown. Returns whether it did.
bool ApplyIfShowable(AtmosphereState& state, const CalculatorCommand& command,
                     const CommandAnswers& answers);
