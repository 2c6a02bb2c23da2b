// The terminal presenter: the only place that touches the real terminal.
//
// It puts the terminal in raw mode (libtermkey) on the alternate screen, decodes keys into PC
// codes, presents the screen models when the program waits, rings the bell, follows window
// resizes (a window smaller than 80 x 25 shows one line asking for more room; a window one row
// short is first asked to grow by that row) and gives the terminal back as it found it on
// every way out, its size included.
#pragma once

#include <termios.h>
#include <termkey.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "terminal/key_sequence_guard.h"
#include "terminal/screen_renderer.h"
#include "text/text_screen.h"

// Draws what the console cannot: the graphics screen while a plot is shown. Present() returns
// the bytes that bring the terminal up to date (empty when nothing changed).
class GraphicsPresenter {
 public:
  virtual ~GraphicsPresenter() = default;
  virtual bool Active() const = 0;
  virtual std::string Present(bool full_redraw) = 0;
  // Bytes that remove any image from the terminal (sent when graphics mode ends or the
  // program ends).
  virtual std::string Clear() = 0;
  // Milliseconds until a frame held back by a rate limit may be sent (-1: none is held).
  virtual int HeldBackMs() const { return -1; }
};

class Terminal : public Keyboard, public Display, public Clock {
 public:
  // nullptr when standard input and output are not a usable terminal (none at all, or one that
  // declares itself "dumb").
  static std::unique_ptr<Terminal> Open(const TextScreen& screen);
  ~Terminal() override;

  // Gives the terminal back: main screen, cursor, modes. `last_screen` (lines of text) is then
  // printed on the main screen. Safe to call more than once.
  void Close(const std::string& last_screen = {});

  // The terminal reports 8 colours or more.
  bool ColourCapable() const { return colours_ >= 8; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int InputFd() const { return in_fd_; }
  int OutputFd() const { return out_fd_; }

  // Writes bytes straight to the terminal (graphics queries and images).
  void Send(const std::string& bytes);
  // Waits up to `timeout_ms` for bytes that are not keys (query answers); returns them.
  std::string ReadReply(int timeout_ms, const std::string& until);
  // Gives back keys that a read of replies took: they are read as if they came now.
  void PushKeys(std::string_view bytes);

  void SetGraphicsPresenter(GraphicsPresenter* graphics) { graphics_ = graphics; }
  // False (--no-mouse): the mouse stays the terminal's even where a dialog asks for it.
  void SetMouseAllowed(bool allowed) { mouse_allowed_ = allowed; }

  bool KeyAvailable() override;
  int ReadKey() override;
  void WaitForKey() override;
  // Asks the terminal for mouse reports (SGR form) or stops them; the reports that come while
  // asked are passed on as mouse codes, every other one is read and dropped.
  void ReportMouse(bool on) override;
  void Refresh() override;
  void Sleep(int milliseconds) override;

 private:
  explicit Terminal(const TextScreen& screen);
  bool Start();
  // Adds the PC codes of a decoded key to the pending ones.
  void TakeKey(const TermKeyKey& k);
  void Pump(int timeout_ms);
  // Reads what the terminal sent and passes it through the guard; false at the input's end.
  bool ReadInput();
  // Gives the decoder as many of the guarded bytes as its buffer takes.
  void FeedDecoder();
  void HandleSignals();
  void UpdateSize();
  // After a size was read: a terminal of 24 rows and 80 columns or more is asked for 25 rows;
  // when that size arrives soon after, it is the answer, and the size before is given back at
  // the end (a size the user makes later is theirs).
  void FollowSize(int old_rows, int old_columns, bool first);
  void PresentGraphics();
  void SleepFor(int milliseconds);

  const TextScreen& screen_;
  TermKey* tk_ = nullptr;
  int in_fd_ = 0, out_fd_ = 1;
  int colours_ = 0;
  int columns_ = 80, rows_ = 25;
  bool too_small_shown_ = false;
  bool in_tmux_ = false;
  // The size asked for (0 rows: none is awaited), the size it was asked from, and the size to
  // give back at the end (0 rows: the program changed none).
  int asked_rows_ = 0, asked_columns_ = 0;
  int64_t asked_at_ms_ = 0;
  int asked_from_rows_ = 0, asked_from_columns_ = 0;
  int restore_rows_ = 0, restore_columns_ = 0;
  bool closed_ = false;
  bool graphics_was_active_ = false;
  bool mouse_allowed_ = true;
  bool mouse_on_ = false;  // the terminal was asked for mouse reports
  ScreenRenderer renderer_;
  GraphicsPresenter* graphics_ = nullptr;
  std::deque<int> pending_;
  KeySequenceGuard guard_;
  std::string to_decoder_;  // guarded bytes the decoder's buffer had no room for yet
};

// The text of the screen's rows, from the first to the last that is not empty, one line each:
// what stays on the main screen when a program ends.
std::string LastScreenText(const TextScreen& screen);

// What terminfo gives for the terminal on `fd`.
struct TerminalInfo {
  int colours = 0;                 // 0 when unknown
  bool back_colour_erase = false;  // an erase fills with the current background (bce)
  std::string keypad_on;           // the keypad mode the key reader turns on; "" when none
  std::string keypad_off;          // ends it
};
TerminalInfo ReadTerminalInfo(int fd);
// The colours of a terminal terminfo has no entry for (foot, WezTerm and the like, where their
// entries are not installed): 256 where COLORTERM or the name says it has colours, else 0.
int ColoursOfUnknownTerminal(const char* term, const char* colorterm);

// Async-signal-safe: gives the terminal back (modes and main screen) from a fault handler.
void EmergencyRestoreTerminal();
