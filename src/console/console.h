// The console: the text screen, the keyboard and delays, as the programs use them.
//
// Dialogs talk only to this object. It writes through the TextScreen model (and, while a plot
// is on the screen, into the graphics screen at the same character cells), reads keys from a
// Keyboard, and asks the Display to bring the device up to date whenever the program waits.
// With break checking on, Ctrl-C read from the keyboard, or SIGINT, ends the program with
// exit code 255.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "text/graphics_text.h"
#include "text/text_screen.h"

class Console {
 public:
  Console(TextScreen& screen, Keyboard& keyboard, Clock& clock, Display* display = nullptr);

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }

  // Text screen operations (window-relative positions from 1).
  void SetTextMode(TextMode mode) { screen_.SetTextMode(mode); }
  TextMode LastMode() const { return screen_.LastMode(); }
  void Window(int left, int top, int right, int bottom) {
    screen_.Window(left, top, right, bottom);
  }
  void ClearWindow() { screen_.ClearWindow(); }
  void ClearToLineEnd() { screen_.ClearToLineEnd(); }
  void DeleteLine() { screen_.DeleteLine(); }
  void MoveCursor(int column, int row) { screen_.MoveCursor(column, row); }
  int ColumnInWindow() const { return screen_.ColumnInWindow(); }
  int RowInWindow() const { return screen_.RowInWindow(); }
  void SetTextColour(int colour) { screen_.SetTextColour(colour); }
  void SetTextBackground(int colour) { screen_.SetTextBackground(colour); }

  // Program text in code page 437.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  // Text from files, already decoded.
  void Write(std::u32string_view text);
  void WriteLn(std::u32string_view text);
  // Two BEL characters.
  void Beep() { Write("\a\a"); }

  // Keys.
  bool KeyWaiting();
  // The next code as the keyboard gives it: an extended key is 0, then its scan code.
  int ReadKey();
  // The next key whole: an extended key answers key::kExtended and its scan code is read with
  // it (which questions read keys this way: console/answer_keys.h).
  int ReadWholeKey();
  void WaitForKey();
  // Mouse events (key::IsMouse codes) among the keys while on; see Keyboard::ReportMouse.
  void ReportMouse(bool on) { keyboard_.ReportMouse(on); }
  void Delay(int milliseconds);
  void SetCheckBreak(bool on) { check_break_ = on; }
  bool CheckBreak() const { return check_break_; }

  // A line typed at the console: echoed as typed, Backspace deletes the last character, Esc
  // clears the line, Enter ends it and moves to the next line. At most `max_length` characters
  // (further ones are ignored); extended and other control keys are ignored. Code page 437.
  std::string ReadLine(size_t max_length = 126);

  // Runs whenever the program is about to wait for a key (the curve fitter keeps its rescue
  // copy current there).
  void SetWaitHook(std::function<void()> hook) { wait_hook_ = std::move(hook); }

  // While set, written characters are also drawn into the graphics screen.
  void SetGraphicsText(GraphicsText* sink) { graphics_ = sink; }
  GraphicsText* GraphicsTextSink() const { return graphics_; }

 private:
  void WriteChar(char32_t ch);
  // Takes the last typed character of a line off the screen, also across a wrapped row.
  void EraseTypedCharacter();
  void CheckBreakPending();
  int NextKey();

  TextScreen& screen_;
  Keyboard& keyboard_;
  Clock& clock_;
  Display* display_;
  GraphicsText* graphics_ = nullptr;
  std::function<void()> wait_hook_;
  bool check_break_ = false;
};

// Set by the SIGINT handler; the console turns it into Ctrl-Break.
void NoteBreakRequest();
