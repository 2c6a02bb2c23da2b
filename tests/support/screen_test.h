// Test harness for dialogs and programs: a console on a screen model, fed by a scripted
// keyboard and a clock that only counts. Screens are compared as whole rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "runtime/program_end.h"
#include "testing/scripted_keyboard.h"
#include "text/text_screen.h"

class ScreenHarness {
 public:
  ScreenHarness() : console(screen, keyboard, clock) { Run() = RunState{}; }

  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  Console console;

  void Type(std::string_view script) { keyboard.Type(script); }

  // Runs `body` until it returns or ends the program (a halt, or the script running out).
  // Returns how it ended (nullopt when it returned).
  std::optional<ProgramEnd> Play(const std::function<void()>& body);

  // Rows 1..25 without trailing blanks.
  std::vector<std::string> Rows() const;
  std::string Row(int row) const { return screen.RowText(row); }
  // The rows from `first` to the last non-empty row, for compact expectations.
  std::vector<std::string> RowsFrom(int first, int last = TextScreen::kRows) const;
  // All non-empty rows joined by "\n", for messages.
  std::string Dump() const;
  // Bells written since the last call.
  int Bells() { return screen.TakeBells(); }
};

// Expects the screen rows `first`.. to be exactly `expected` (and every later row empty).
#define EXPECT_ROWS(harness, first, ...) \
  EXPECT_EQ((harness).RowsFrom(first), (std::vector<std::string>{__VA_ARGS__})) << (harness).Dump()
