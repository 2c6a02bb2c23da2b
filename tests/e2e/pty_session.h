// End-to-end harness: a built program in a pseudo-terminal of 80 x 25, read through a real
// terminal emulator (libvterm), typed at through the keys a terminal sends.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PtyOptions {
  std::vector<std::string> args;
  std::string cwd;  // empty: the test's current directory
  std::string term = "xterm-256color";
  std::vector<std::string> env;  // extra NAME=value entries
  int rows = 25, columns = 80;
  // When set, the terminal names this font when asked (xterm's OSC 50 query), as xterm does
  // where font operations are allowed; libvterm itself answers no font query.
  std::string font_reply;
};

class PtySession {
 public:
  explicit PtySession(const std::string& program, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads what the program sends until it has been quiet for `quiet_ms` (at most `max_ms`).
  void Pump(int quiet_ms = 100, int max_ms = 3000);
  // Pumps until `text` appears on the screen; false after `timeout_ms`.
  bool WaitForText(std::string_view text, int timeout_ms = 5000);
  // Reads until the program's output (since ClearOutput) holds `bytes`.
  bool WaitForOutput(std::string_view bytes, int timeout_ms = 5000);
  // Types a key script (the scripted keyboard's syntax: "K{Enter}1.5{Enter}{PgDn}{CtrlC}"),
  // as a terminal sends those keys, then pumps. Mouse events ("{Click 40 12}", "{WheelDown
  // 40 12}") go through the emulator's mouse, which reports them only when the program asked.
  void Type(std::string_view script);
  void SendBytes(std::string_view bytes);
  void Signal(int sig);
  void Resize(int rows, int columns);
  // Closes the master side, as a terminal window that is closed.
  void Hangup();
  // Waits for the program to end and returns its exit status (128 + signal when killed by
  // one), or -1 after `timeout_ms`.
  int WaitExit(int timeout_ms = 5000);

  std::string Row(int row) const;  // 1-based, trailing blanks trimmed
  std::vector<std::string> Rows() const;
  std::string ScreenText() const;  // all rows, for messages
  bool ScreenContains(std::string_view text) const;
  // The character of a cell (a blank for an empty one).
  char32_t Char(int column, int row) const;
  // Terminal colour index of the cell's foreground/background, -1 for the default colour.
  int Foreground(int column, int row) const;
  int Background(int column, int row) const;
  bool Reverse(int column, int row) const;
  bool Blink(int column, int row) const;
  // True while the program has asked for mouse reports.
  bool MouseReporting() const { return mouse_mode_ != VTERM_PROP_MOUSE_NONE; }

  bool AltScreen() const { return alt_screen_; }
  // The window title the program's output set (empty when none did).
  const std::string& Title() const { return title_; }
  bool CursorVisible() const { return cursor_visible_; }
  // True while the cursor keys are in application mode (xterm's DECCKM, which the key reader
  // turns on): then an arrow key sends ESC O A, which a shell's programs do not expect.
  bool ApplicationCursorKeys() const {
    const size_t on = output_.rfind("\x1b[?1h"), off = output_.rfind("\x1b[?1l");
    return on != std::string::npos && (off == std::string::npos || off < on);
  }
  // The pseudo-terminal's modes as the program left them.
  bool CanonicalEcho() const;
  // Every byte the program sent, for byte counts.
  const std::string& Output() const { return output_; }
  void ClearOutput() { output_.clear(); }
  pid_t Pid() const { return pid_; }

 private:
  static int OnTermProp(VTermProp prop, VTermValue* val, void* user);
  static void OnOutput(const char* s, size_t len, void* user);
  // Reads until `done` holds, the time is up or the program has gone.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms);
  bool ReadOnce(int timeout_ms);
  void Mouse(int code);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  bool eof_ = false;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  std::string title_;
  int rows_, columns_;
  std::string font_reply_;
  std::string output_;
};
