/*
 * Runs a program under a pseudo-terminal and feeds everything it writes into a libvterm emulator,
 * so tests can read the screen cell by cell. The constructor builds the emulator and then forks
 * the child with forkpty. ReadOnce is the one place that drains the master: it appends to output_
 * and writes the same bytes into the emulator, and Pump, WaitUntil and WaitExit all loop over it.
 * Keys go to the master either as raw bytes or through the emulator's keyboard and mouse calls,
 * whose encoded bytes come back through OnOutput onto the same master. Terminal properties such as
 * the alternate screen, cursor visibility and mouse mode reach the session's fields through
 * OnTermProp.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "console/keyboard.h"
#include "testing/scripted_keyboard.h"
#include "text/cp437.h"

namespace {

// A steady clock, so deadlines do not move when the wall clock is changed.
long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Maps the scan code that follows key::kExtended to a libvterm key and sets mod for the Ctrl
// arrows. F1 to F10 become function keys 1 to 10, e.g. kF1 + 2 gives VTERM_KEY_FUNCTION(3). Any
// other code gives VTERM_KEY_NONE, which Type drops.
VTermKey ExtendedKey(int scan, VTermModifier& mod) {
  mod = VTERM_MOD_NONE;
  switch (scan) {
    case key::kUp:
      return VTERM_KEY_UP;
    case key::kDown:
      return VTERM_KEY_DOWN;
    case key::kLeft:
      return VTERM_KEY_LEFT;
    case key::kRight:
      return VTERM_KEY_RIGHT;
    case key::kCtrlLeft:
      mod = VTERM_MOD_CTRL;
      return VTERM_KEY_LEFT;
    case key::kCtrlRight:
      mod = VTERM_MOD_CTRL;
      return VTERM_KEY_RIGHT;
    case key::kHome:
      return VTERM_KEY_HOME;
    case key::kEnd:
      return VTERM_KEY_END;
    case key::kPgUp:
      return VTERM_KEY_PAGEUP;
    case key::kPgDn:
      return VTERM_KEY_PAGEDOWN;
    case key::kIns:
      return VTERM_KEY_INS;
    case key::kDel:
      return VTERM_KEY_DEL;
    default:
      if (scan >= key::kF1 && scan < key::kF1 + 10)
        return static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - key::kF1 + 1));
      return VTERM_KEY_NONE;
  }
}

}  // namespace

PtySession::PtySession(const std::string& program, PtyOptions options)
    : rows_(options.rows), columns_(options.columns), font_reply_(options.font_reply) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtySession::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps this pointer, so the struct must outlive every session. All sessions share it,
  // since only settermprop is set and each session arrives through the user pointer.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &PtySession::OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this the emulator would not track alternate-screen switches, and AltScreen() could not
  // follow them.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(columns_);
  // The child gets the slave as its controlling terminal, already sized rows_ x columns_, so the
  // program sees the right size from its first query.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // 126 for a failed chdir and 127 for a failed exec, so WaitExit tells the two apart.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    setenv("TERM", options.term.c_str(), 1);
    // The child's view of its terminal then comes from options.term and options.env, not from the
    // terminal running the tests. options.env is applied after this, so it can set any of these
    // names again.
    for (const char* name : {"COLORTERM", "TERM_PROGRAM", "LC_TERMINAL", "VTE_VERSION",
                             "KONSOLE_VERSION", "TMUX", "KITTY_WINDOW_ID", "WEZTERM_EXECUTABLE"})
      unsetenv(name);
    // putenv keeps the pointer it is given, so each entry needs its own copy that lives until
    // execv.
    for (const std::string& e : options.env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    // options is this constructor's own by-value copy, so these buffers stay valid until execv.
    for (std::string& a : options.args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Non-blocking, so SendBytes sees EAGAIN when the pty is full instead of hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// Kills and reaps a child that WaitExit has not reaped, so no process outlives the test.
PtySession::~PtySession() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

int PtySession::OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<PtySession*>(user);
  if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
  if (prop == VTERM_PROP_MOUSE) self->mouse_mode_ = val->number;
  if (prop == VTERM_PROP_TITLE && val->string != nullptr) self->title_ = val->string;
  return 1;
}

// Bytes the emulator produces, such as keys, mouse reports and answers to queries, are written to
// the master as if typed. After Hangup, master_ is -1 and they are dropped.
void PtySession::OnOutput(const char* s, size_t len, void* user) {
  auto* self = static_cast<PtySession*>(user);
  if (self->master_ >= 0) {
    ssize_t n = write(self->master_, s, len);
    (void)n;
  }
}

// Returns true only when bytes were read. A timeout, EAGAIN or EINTR returns false with eof_
// unchanged, while end of file or any other error sets eof_ for good.
bool PtySession::ReadOnce(int timeout_ms) {
  if (eof_ || master_ < 0) return false;
  struct pollfd pfd {
    master_, POLLIN, 0
  };
  if (poll(&pfd, 1, timeout_ms) <= 0) return false;
  // A larger burst is taken over several calls.
  char buffer[65536];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    // The font is named before the emulator answers what follows the query (the device
    // attributes), as a terminal answers in order.
    if (!font_reply_.empty() &&
        std::string_view(buffer, static_cast<size_t>(n)).find("\x1b]50;?\x07") !=
            std::string_view::npos)
      SendBytes("\x1b]50;" + font_reply_ + "\x07");
    // output_ keeps every raw byte, escape sequences included, for byte-level searches such as
    // WaitForOutput.
    output_.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    return true;
  }
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) eof_ = true;
  return false;
}

// Reads until quiet_ms pass with nothing new or max_ms have passed in all. For example, Pump(80,
// 200) after an Esc waits for 80 ms of silence, but never past 200 ms.
void PtySession::Pump(int quiet_ms, int max_ms) {
  const long end = NowMs() + max_ms;
  while (NowMs() < end) {
    if (!ReadOnce(quiet_ms)) return;
  }
}

// Polls in 20 ms steps. After end of file it checks done once more, so text from the last read
// still counts.
bool PtySession::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  const long end = NowMs() + timeout_ms;
  while (!done()) {
    if (NowMs() >= end) return false;
    if (!ReadOnce(20) && eof_) return done();
  }
  return true;
}

bool PtySession::WaitForText(std::string_view text, int timeout_ms) {
  return WaitUntil([&] { return ScreenContains(text); }, timeout_ms);
}

bool PtySession::WaitForOutput(std::string_view bytes, int timeout_ms) {
  return WaitUntil([&] { return output_.find(bytes) != std::string::npos; }, timeout_ms);
}

// When the pty is full, the session reads the child's output for up to 10 ms so a child blocked on
// writing can move on and take more input. A zero write or any other error ends the send quietly.
void PtySession::SendBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      ReadOnce(10);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Moves the emulator's pointer to the 0-based cell and then presses a button. libvterm encodes the
// report in the mode the program asked for and passes it through OnOutput. Buttons 4 and 5 are the
// wheel, which gets no release.
void PtySession::Mouse(int code) {
  const key::MouseEvent event = key::MouseOf(code);
  vterm_mouse_move(vt_, event.row - 1, event.column - 1, VTERM_MOD_NONE);
  switch (event.action) {
    case key::MouseAction::kPress:
      return vterm_mouse_button(vt_, 1, true, VTERM_MOD_NONE);
    case key::MouseAction::kRelease:
      return vterm_mouse_button(vt_, 1, false, VTERM_MOD_NONE);
    case key::MouseAction::kWheelUp:
      return vterm_mouse_button(vt_, 4, true, VTERM_MOD_NONE);
    case key::MouseAction::kWheelDown:
      return vterm_mouse_button(vt_, 5, true, VTERM_MOD_NONE);
  }
}

// KeyScript turns the script into key codes. An extended code takes the following code as its scan
// code.
void PtySession::Type(std::string_view script) {
  std::vector<int> codes = KeyScript(script);
  for (size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (key::IsMouse(code)) {
      Mouse(code);
    } else if (code == key::kExtended && i + 1 < codes.size()) {
      VTermModifier mod;
      VTermKey k = ExtendedKey(codes[++i], mod);
      if (k != VTERM_KEY_NONE) vterm_keyboard_key(vt_, k, mod);
    } else if (code == key::kCtrlBreak) {
      SendBytes("\x03");
    } else if (code == key::kEsc) {
      SendBytes("\x1b");
      // A lone Esc is told from the start of a key sequence by a pause.
      Pump(80, 200);
    } else if (code == key::kBackspace) {
      SendBytes("\x7f");
    } else if (code == key::kEnter) {
      SendBytes("\r");
    } else {
      // Codes below 128 are sent as themselves. Higher codes are taken as code page 437 bytes and
      // sent as their Unicode character in UTF-8.
      SendBytes(ToUtf8(code < 128 ? static_cast<char32_t>(code)
                                  : Cp437ToUnicode(static_cast<unsigned char>(code))));
    }
  }
  // The screen then holds the program's answer to the whole script before the caller looks.
  Pump();
}

void PtySession::Signal(int sig) {
  kill(pid_, sig);
}

// The emulator is resized before the window size is set on the master, which makes the kernel send
// SIGWINCH to the child, so the redraw lands on a grid of the new size.
void PtySession::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &ws);
  Pump();
}

// With master_ at -1 and eof_ set, later reads return at once and later emulator output is
// dropped.
void PtySession::Hangup() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  eof_ = true;
}

// Polls waitpid without blocking and reads meanwhile, so a child writing to a full pty can still
// finish. Death by signal gives 128 + the signal, e.g. SIGTERM gives 143. A timeout returns -1
// without reaping, and a later call returns the stored status.
int PtySession::WaitExit(int timeout_ms) {
  const long end = NowMs() + timeout_ms;
  while (!exited_) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (NowMs() >= end) return -1;
    if (!ReadOnce(10)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Drains what the child wrote before exiting until 50 ms pass quietly.
  while (ReadOnce(50)) {
  }
  return status_;
}

// The row is 1-based, and an empty cell counts as a space. A wide character skips its continuation
// cells so it appears once. Trailing spaces are cut, so a blank row gives "".
std::string PtySession::Row(int row) const {
  std::string text;
  for (int col = 0; col < columns_; ++col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    char32_t ch = cell.chars[0] ? static_cast<char32_t>(cell.chars[0]) : U' ';
    text += ToUtf8(ch);
    if (cell.width > 1) col += cell.width - 1;
  }
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::vector<std::string> PtySession::Rows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= rows_; ++r) rows.push_back(Row(r));
  return rows;
}

// Rows are joined by newlines, so ScreenContains matches within one row, and text spanning rows
// must include the "\n".
std::string PtySession::ScreenText() const {
  std::string text;
  for (int r = 1; r <= rows_; ++r) text += Row(r) + "\n";
  return text;
}

bool PtySession::ScreenContains(std::string_view text) const {
  return ScreenText().find(text) != std::string::npos;
}

// Only the cell's first code point is returned, and an empty cell reads as a space.
char32_t PtySession::Char(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.chars[0] ? static_cast<char32_t>(cell.chars[0]) : U' ';
}

// Returns -1 for the default colour or a colour not given by palette index, else the index, e.g.
// 11 for the yellow labels.
int PtySession::Foreground(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  return cell.fg.indexed.idx;
}

int PtySession::Background(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)) return -1;
  return cell.bg.indexed.idx;
}

bool PtySession::Reverse(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.reverse;
}

bool PtySession::Blink(int column, int row) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.blink;
}

// Reads the line settings through the master. True only when both canonical input and echo are on,
// and false once the master is closed or the call fails.
bool PtySession::CanonicalEcho() const {
  struct termios t {};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}
