// A keyboard that plays a script of keys, and a clock that only counts: the test doubles of
// the console's devices. When the script runs out the program ends as if the terminal had
// gone away, so a dialog that waits for more keys than the script holds cannot hang a test.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

// Key codes of a script: plain characters stand for themselves; {Enter}, {Esc}, {Bksp},
// {Tab}, {Up}, {Down}, {Left}, {Right}, {CtrlLeft}, {CtrlRight}, {Home}, {End}, {PgUp},
// {PgDn}, {Ins}, {Del}, {F1}..{F10} and {CtrlC} name keys; "{{" is a "{". Mouse events name
// their text cell: {Click 40 12} (the left button pressed and released there), {Press 40 12},
// {Release 40 12}, {WheelUp 40 12}, {WheelDown 40 12}.
std::vector<int> KeyScript(std::string_view script);

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view script) { Type(script); }

  void Type(std::string_view script);
  void TypeCodes(const std::vector<int>& codes);
  bool Empty() const { return keys_.empty(); }
  // How many times the program looked for a key in vain before the script counts as spent.
  void SetIdleLimit(int checks) { idle_limit_ = checks; }

  bool KeyAvailable() override;
  int ReadKey() override;
  void WaitForKey() override;
  // As a terminal does, mouse events in the script reach the program only while it asks for
  // them; the others are passed over.
  void ReportMouse(bool on) override { mouse_on_ = on; }
  bool MouseReporting() const { return mouse_on_; }

 private:
  void EndOfScript();
  void SkipUnaskedMouse();
  bool mouse_on_ = false;
  std::deque<int> keys_;
  int idle_ = 0;
  int idle_limit_ = 10000;
};

class ManualClock : public Clock {
 public:
  void Sleep(int milliseconds) override { elapsed_ms_ += milliseconds; }
  long ElapsedMs() const { return elapsed_ms_; }

 private:
  long elapsed_ms_ = 0;
};
