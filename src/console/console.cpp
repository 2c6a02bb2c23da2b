// The console.
#include "console/console.h"

#include <atomic>

#include "runtime/program_end.h"
#include "text/cp437.h"

namespace {
// Atomic because the SIGINT handler sets it while the console reads it; CheckBreakPending consumes
// it with exchange, so one signal halts at most once.
std::atomic<bool> g_break_requested{false};
}

void NoteBreakRequest() {
  g_break_requested = true;
}

Console::Console(TextScreen& screen, Keyboard& keyboard, Clock& clock, Display* display)
    : screen_(screen), keyboard_(keyboard), clock_(clock), display_(display) {}

// The check short-circuits: with break checking off the flag is not consumed, so a SIGINT noted
// meanwhile halts at the first check after checking is turned on.
void Console::CheckBreakPending() {
  if (check_break_ && g_break_requested.exchange(false)) Halt(255);
}

// The position is taken before writing, and the cell is read back after, so the graphics screen
// draws what the text model stored there; BEL, BS, LF and CR only move or sound, and an unset
// foreground (below 0) is drawn as 7.
void Console::WriteChar(char32_t ch) {
  const int col = screen_.CursorColumn(), row = screen_.CursorRow();
  screen_.Write(ch);
  if (graphics_ && ch != 7 && ch != 8 && ch != 10 && ch != 13) {
    const Cell& cell = screen_.At(col, row);
    graphics_->DrawChar(col, row, cell.ch, cell.fg < 0 ? 7 : cell.fg);
  }
}

void Console::Write(std::string_view text) {
  CheckBreakPending();
  // Bytes below 128 pass as they are; the rest are code page 437 characters and are mapped to
  // Unicode.
  for (unsigned char b : text) WriteChar(b < 128 ? char32_t{b} : Cp437ToUnicode(b));
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::Write(std::u32string_view text) {
  CheckBreakPending();
  for (char32_t ch : text) WriteChar(ch);
}

void Console::WriteLn(std::u32string_view text) {
  Write(text);
  Write("\r\n");
}

bool Console::KeyWaiting() {
  CheckBreakPending();
  if (display_) display_->Refresh();
  return keyboard_.KeyAvailable();
}

int Console::NextKey() {
  for (;;) {
    CheckBreakPending();
    // The hook runs before the refresh, so whatever it changes is on the device before the wait.
    if (wait_hook_) wait_hook_();
    if (display_) display_->Refresh();
    int code = keyboard_.ReadKey();
    // Ctrl-Break halts with 255 only while checking is on; otherwise it reaches the caller as code
    // 3.
    if (code != key::kCtrlBreak) return code;
    if (check_break_) Halt(255);
    return 3;  // without break checking Ctrl-C is an ordinary control key
  }
}

int Console::ReadKey() {
  return NextKey();
}

int Console::ReadWholeKey() {
  const int code = NextKey();
  // The scan code after the zero is read and dropped, so the caller sees only kExtended.
  if (code == key::kExtended) NextKey();
  return code;
}

void Console::WaitForKey() {
  CheckBreakPending();
  if (wait_hook_) wait_hook_();
  if (display_) display_->Refresh();
  keyboard_.WaitForKey();
}

void Console::Delay(int milliseconds) {
  CheckBreakPending();
  if (display_) display_->Refresh();
  clock_.Sleep(milliseconds);
}

void Console::EraseTypedCharacter() {
  if (ColumnInWindow() > 1) {
    Write("\b \b");
    return;
  }
  // A typed line that wrapped: its character before the cursor ends the row above (a
  // backspace at the first column would stay there, and the screen would show text the
  // answer no longer holds).
  if (RowInWindow() == 1) return;
  // At the first column the character to erase is in the last column of the row above: the cursor
  // moves there and that row is cleared from it.
  MoveCursor(screen_.WindowRight() - screen_.WindowLeft() + 1, RowInWindow() - 1);
  ClearToLineEnd();
}

std::string Console::ReadLine(size_t max_length) {
  std::string line;
  for (;;) {
    int code = ReadWholeKey();
    if (code == key::kExtended) {
      // an extended key: ignored
    } else if (code == key::kEnter) {
      Write("\r\n");
      return line;
    } else if (code == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseTypedCharacter();
      }
    } else if (code == key::kEsc) {
      for (; !line.empty(); line.pop_back()) EraseTypedCharacter();
    } else if (code >= 32 && code != 127 && code < 256 && line.size() < max_length) {
      line.push_back(static_cast<char>(code));
      Write(std::string_view(&line.back(), 1));
    }
  }
}
