// The calculator program: start-up, the command loop and the commands it runs.
#pragma once

#include <string>

#include "airdata/atmosphere_state.h"
#include "console/answer_keys.h"
#include "console/console.h"

// The console, the quantities and the screen bookkeeping of one run.
struct Calculator {
  Console& console;
  AtmosphereState& state;
  int TopRow = 1;      // where the calculator screen starts
  int PromptRow = 24;  // the command prompt and every question and entry
  std::string PromptText;
};

// Start-up (notice, start values, the first screen), then the command loop, which ends only by
// ending the program.
[[noreturn]] void StartCalculator(Calculator& calc);
[[noreturn]] void CalculatorLoop(Calculator& calc);

// The command of an upper-cased command key: its questions, its entries and its action on the
// state. Q, Enter and Esc have none.
void RunCalculatorCommand(Calculator& calc, int key);

// Column 1 of the prompt row, cleared to its end.
void ClearPromptRow(Calculator& calc);
