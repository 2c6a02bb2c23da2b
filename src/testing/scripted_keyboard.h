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
// {PgDn}, {Ins}, {Del}, {F1}..{F10} and {CtrlC} name keys; "{{" is a "{".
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

 private:
  void EndOfScript();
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
