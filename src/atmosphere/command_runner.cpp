// The screen's runner of the command table: every question and entry is asked on the prompt
// row; a refused answer rings twice and is asked again, so a command always ends accepted.
#include <string>
#include <string_view>

#include "atmosphere/calculator_commands.h"
#include "atmosphere/calculator_loop.h"
#include "atmosphere/get_number.h"

namespace {

// One key of `answers`; any other key rings twice and the question is asked again.
char AskUnit(Calculator& calc, std::string_view question, std::string_view answers) {
  for (;;) {
    ClearPromptRow(calc);
    calc.console.Write(question);
    const int key = UpperKey(ReadAnswerKey(calc.console));
    if (key > 0 && answers.find(static_cast<char>(key)) != std::string_view::npos) {
      ClearPromptRow(calc);
      return static_cast<char>(key);
    }
    calc.console.Beep();
  }
}

// The answer keys of a unit question: the units of the command's first number.
std::string UnitAnswers(const CalculatorCommand& command) {
  std::string answers;
  for (const EntryUnit& unit : command.entries.front().units) answers += unit.answer;
  return answers;
}

// Numbers are typed until the entry's check takes one; each refusal rings twice. Returns
// the number in the model's unit.
Real TypeEntry(Calculator& calc, const CommandEntry& entry, char unit_answer) {
  const EntryUnit& unit = UnitOf(entry, unit_answer);
  for (;;) {
    ClearPromptRow(calc);
    calc.PromptText = std::string(unit.prompt);
    const Real typed = GetNumber(calc.console, 1, calc.PromptRow, calc.PromptText);
    const Real internal = unit.to_internal(typed);
    if (entry.check(typed, internal, calc.state)) return internal;
    calc.console.Beep();
  }
}

}  // namespace

void RunCalculatorCommand(Calculator& calc, int key) {
  const CalculatorCommand* command = FindCalculatorCommand(key);
  if (command == nullptr) return;  // Q, Enter and Esc: the loop redraws and ends the program
  CommandAnswers answers;
  if (!command->unit_question.empty())
    answers.unit = AskUnit(calc, command->unit_question, UnitAnswers(*command));
  // A set of numbers the model cannot take as a whole is typed again from the first one.
  for (;;) {
    for (size_t i = 0; i < command->entries.size(); ++i)
      answers.value[i] = TypeEntry(calc, command->entries[i], answers.unit);
    if (!command->choice_question.empty())
      answers.choice = AskUnit(calc, command->choice_question, command->choice_answers);
    if (ApplyIfShowable(calc.state, *command, answers)) return;
    calc.console.Beep();
  }
}
