// Start-up and the command loop.
#include "atmosphere/calculator_loop.h"

#include "airdata/atmosphere_model.h"
#include "atmosphere/calculator_screen.h"
#include "runtime/program_end.h"

namespace {

// The range 'A'..'S' includes 'Q'; Enter and Esc are accepted too, so these keys redraw the screen
// before EndsProgram halts.
bool IsCommandKey(int key) {
  return (key >= 'A' && key <= 'S') || key == 'Z' || key == key::kEnter || key == key::kEsc;
}

bool EndsProgram(int key) {
  return key == 'Q' || key == key::kEnter || key == key::kEsc;
}

}  // namespace

void ClearPromptRow(Calculator& calc) {
  calc.console.MoveCursor(1, calc.PromptRow);
  calc.console.ClearToLineEnd();
}

void StartCalculator(Calculator& calc) {
  Console& c = calc.console;
  AtmosphereState& s = calc.state;
  c.SetCheckBreak(true);
  ShowNotice(c);
  ReadAnswerKey(c);
  s.TRF = 1;
  c.ClearWindow();
  s.Hc = 0;
  s.Vc = 0;
  s.StdAtmosphere = true;
  s.Dtemp = 0;
  c.ClearWindow();
  calc.TopRow = c.RowInWindow();
  // The derived figures must exist before the first ShowScreen. PromptRow is taken as the line
  // just below the screen.
  Recompute(s);
  ShowScreen(c, s);
  c.WriteLn();
  calc.PromptRow = c.RowInWindow();
  CalculatorLoop(calc);
}

void CalculatorLoop(Calculator& calc) {
  Console& c = calc.console;
  for (;;) {
    c.Write("Enter Variable to Change [A..S] : ");
    const int key = UpperKey(ReadAnswerKey(c));
    if (!IsCommandKey(key)) {
      c.Beep();
      ClearPromptRow(calc);
      continue;
    }
    c.WriteLn();
    c.MoveCursor(1, calc.PromptRow);
    RunCalculatorCommand(calc, key);
    // Everything is recomputed after each command and redrawn from TopRow, so the screen always
    // shows the new inputs.
    Recompute(calc.state);
    c.MoveCursor(1, calc.TopRow);
    ShowScreen(c, calc.state);
    ClearPromptRow(calc);
    // The ending keys still pass through RunCalculatorCommand and the redraw; the program halts
    // only after that.
    if (EndsProgram(key)) {
      ClearPromptRow(calc);
      Halt(0);
    }
  }
}
