// The terminal presenter.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "console/console.h"
#include "runtime/fault_handler.h"
#include "runtime/program_end.h"
#include "terminal/escape_sequences.h"
#include "terminal/terminal_keys.h"
#include "terminal/too_small_notice.h"

namespace {

// The alternate screen without autowrap (a character in the last column must not scroll) and a
// steady block cursor, cleared; leaving undoes each, and turns mouse reports off in case they
// were on.
const std::string kEnterSequence = std::string(esc::kAltScreenOn) + esc::kAutowrapOff +
                                   esc::kSteadyBlockCursor + esc::kReset + esc::kHome +
                                   esc::kClearScreen;
const std::string kLeaveSequence = std::string(esc::kMouseReportingOff) + esc::kReset +
                                   esc::kShowCursor + esc::kDefaultCursorShape + esc::kAutowrapOn +
                                   esc::kAltScreenOff;
constexpr int kEscWaitMs = 25;
// A terminal that grows on request does so at once; a size that comes later is the user's.
constexpr int64_t kResizeAnswerMs = 2000;

int64_t MonotonicMs() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What a signal handler needs to give the terminal back and take it again, prepared in
// advance: the leave sequence with the end of the keypad mode the key reader turned on (an
// arrow key would otherwise reach the next program in application form, ESC O A), and the
// enter sequence with that keypad mode.
int g_restore_fd = -1;
char g_emergency_leave[128];
size_t g_emergency_leave_size = 0;
char g_resume[128];
size_t g_resume_size = 0;
struct termios g_saved_termios;
struct termios g_raw_termios;
volatile sig_atomic_t g_have_saved = 0;
// The request that gives the terminal back the size the program asked it to leave; written
// before its length is set, so a handler sees either none or all of it.
char g_size_restore[32];
volatile sig_atomic_t g_size_restore_size = 0;

// The handlers set a flag and write a byte here: a wait for keys polls this pipe too, so a
// signal that lands between the flags' check and the wait still wakes it.
int g_wake[2] = {-1, -1};

void Wake() {
  if (g_wake[1] < 0) return;
  const int saved_errno = errno;
  const char byte = 0;
  (void)!write(g_wake[1], &byte, 1);  // a full pipe already holds a wake-up
  errno = saved_errno;
}

volatile sig_atomic_t g_winch = 0;
volatile sig_atomic_t g_cont = 0;
volatile sig_atomic_t g_end_signal = 0;
volatile sig_atomic_t g_interrupt = 0;

void WriteRaw(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Async-signal-safe (sigaction only): also used inside the stop handler.
void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void OnEndSignal(int sig) {
  if (g_end_signal != 0) {
    // A second request while the first is still being served: leave at once.
    EmergencyRestoreTerminal();
    _exit(128 + sig);
  }
  g_end_signal = sig;
  Wake();
}

void OnWinch(int) {
  g_winch = 1;
  Wake();
}
void OnCont(int) {
  g_cont = 1;
  Wake();
}

// A stop from outside (Ctrl-Z is a key in raw mode): give the shell its terminal back, stop,
// and take the terminal again when continued (SIGCONT redraws).
void OnStop(int) {
  const int saved_errno = errno;
  EmergencyRestoreTerminal();
  Install(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued: the terminal is taken again at once, before the rest of an interrupted frame
  // goes out; the screen is then drawn whole (g_cont).
  if (g_restore_fd >= 0) {
    tcsetattr(g_restore_fd, TCSANOW, &g_raw_termios);
    WriteRaw(g_restore_fd, g_resume, g_resume_size);
  }
  sigprocmask(SIG_BLOCK, &stop, nullptr);  // as it was inside the handler
  Install(SIGTSTP, OnStop);
  g_cont = 1;
  Wake();
  errno = saved_errno;
}
void OnInterrupt(int) {
  NoteBreakRequest();
  g_interrupt = 1;
  Wake();
}

void Prepare(const std::string& sequence, char* buffer, size_t capacity, size_t& size) {
  size = std::min(sequence.size(), capacity);
  std::memcpy(buffer, sequence.data(), size);
}

}  // namespace

void EmergencyRestoreTerminal() {
  if (g_restore_fd < 0) return;
  WriteRaw(g_restore_fd, g_emergency_leave, g_emergency_leave_size);
  WriteRaw(g_restore_fd, g_size_restore, static_cast<size_t>(g_size_restore_size));
  if (g_have_saved) tcsetattr(g_restore_fd, TCSANOW, &g_saved_termios);
}

std::string LastScreenText(const TextScreen& screen) {
  int last = 0;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    if (!screen.RowText(row).empty()) last = row;
  }
  std::string text;
  for (int row = 1; row <= last; ++row) text += screen.RowText(row) + "\n";
  return text;
}

Terminal::Terminal(const TextScreen& screen) : screen_(screen) {}

std::unique_ptr<Terminal> Terminal::Open(const TextScreen& screen) {
  if (!isatty(0) || !isatty(1)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) return nullptr;
  std::unique_ptr<Terminal> terminal(new Terminal(screen));
  if (!terminal->Start()) return nullptr;
  return terminal;
}

bool Terminal::Start() {
  if (tcgetattr(in_fd_, &g_saved_termios) != 0) return false;
  g_have_saved = 1;
  g_restore_fd = out_fd_;
  const TerminalInfo info = ReadTerminalInfo(out_fd_);
  colours_ = info.colours;
  Prepare(kLeaveSequence + info.keypad_off, g_emergency_leave, sizeof g_emergency_leave,
          g_emergency_leave_size);
  Prepare(kEnterSequence + info.keypad_on, g_resume, sizeof g_resume, g_resume_size);
  renderer_.SetColour(ColourCapable());
  // NO_COLOR changes how the screen looks, nothing else: the colour display and what goes
  // with it stay.
  const char* no_colour = std::getenv("NO_COLOR");
  renderer_.SetNoColour(no_colour != nullptr && *no_colour != 0);
  renderer_.SetBackColourErase(info.back_colour_erase);
  tk_ = termkey_new(in_fd_, TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_UTF8);
  if (tk_ == nullptr) return false;
  termkey_set_waittime(tk_, kEscWaitMs);
  tcgetattr(in_fd_, &g_raw_termios);

  if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  // SIGTERM, SIGHUP and every other signal whose default quietly ends the process (those
  // the parent chose to ignore stay ignored).
  Install(SIGTERM, OnEndSignal);
  Install(SIGHUP, OnEndSignal);
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO}) {
    struct sigaction inherited {};
    if (sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
      Install(sig, OnEndSignal);
  }
  Install(SIGWINCH, OnWinch);
  Install(SIGCONT, OnCont);
  Install(SIGTSTP, OnStop);
  Install(SIGINT, OnInterrupt);
  // A fault report gives the terminal back before it writes a word.
  SetFaultRestoreHook(EmergencyRestoreTerminal);
  // A write past a file-size limit or to a closed pipe is an error to report, not an end.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);

  const char* tmux = std::getenv("TMUX");
  in_tmux_ = tmux != nullptr && *tmux != 0;
  UpdateSize();
  WriteRaw(out_fd_, kEnterSequence.data(), kEnterSequence.size());
  FollowSize(0, 0, true);
  return true;
}

Terminal::~Terminal() {
  Close();
}

void Terminal::Close(const std::string& last_screen) {
  if (closed_) return;
  closed_ = true;
  std::string out;
  if (graphics_) out += graphics_->Clear();
  out += kLeaveSequence;
  if (restore_rows_ > 0) out += esc::ResizeText(restore_rows_, restore_columns_);
  g_size_restore_size = 0;
  Send(out);
  if (tk_) termkey_destroy(tk_);  // gives back the terminal modes
  tk_ = nullptr;
  tcsetattr(in_fd_, TCSANOW, &g_saved_termios);
  g_restore_fd = -1;
  Send(last_screen);
}

void Terminal::Send(const std::string& bytes) {
  WriteRaw(out_fd_, bytes.data(), bytes.size());
}

void Terminal::UpdateSize() {
  struct winsize ws {};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
}

// xterm's default window and a 25-row terminal under tmux's status line are one row short;
// xterm and others grow on request where window operations are allowed. The answer is the new
// size (SIGWINCH); a terminal that does not grow leaves the notice up.
void Terminal::FollowSize(int old_rows, int old_columns, bool first) {
  if (!first && rows_ == old_rows && columns_ == old_columns) return;
  if (asked_rows_ > 0) {
    if (rows_ == asked_rows_ && columns_ == asked_columns_ &&
        MonotonicMs() - asked_at_ms_ <= kResizeAnswerMs) {
      restore_rows_ = asked_from_rows_;
      restore_columns_ = asked_from_columns_;
      const std::string back = esc::ResizeText(restore_rows_, restore_columns_);
      g_size_restore_size = 0;
      const size_t size = std::min(back.size(), sizeof g_size_restore);
      std::memcpy(g_size_restore, back.data(), size);
      g_size_restore_size = static_cast<sig_atomic_t>(size);
    }
    asked_rows_ = 0;
  } else if (restore_rows_ > 0) {
    // The user resized the window since: that size is theirs to keep.
    restore_rows_ = 0;
    g_size_restore_size = 0;
  }
  if (rows_ == TextScreen::kRows - 1 && columns_ >= TextScreen::kColumns) {
    asked_rows_ = TextScreen::kRows;
    asked_columns_ = columns_;
    asked_from_rows_ = rows_;
    asked_from_columns_ = columns_;
    asked_at_ms_ = MonotonicMs();
    Send(esc::ResizeText(asked_rows_, asked_columns_));
  }
}

void Terminal::HandleSignals() {
  if (int sig = g_end_signal; sig != 0) throw ProgramEnd{EndKind::kSignal, sig};
  if (g_interrupt) {
    // SIGINT is Ctrl-Break: it must also wake a wait for a key.
    g_interrupt = 0;
    pending_.push_back(key::kCtrlBreak);
  }
  if (g_cont) {
    g_cont = 0;
    tcsetattr(in_fd_, TCSANOW, &g_raw_termios);
    WriteRaw(out_fd_, g_resume, g_resume_size);
    // The stop gave the mouse back to the shell; the dialog that asked for it still waits.
    if (mouse_on_) Send(esc::kMouseReportingOn);
    renderer_.Invalidate();
    g_winch = 1;
  }
  if (g_winch) {
    g_winch = 0;
    const int old_rows = rows_, old_columns = columns_;
    UpdateSize();
    FollowSize(old_rows, old_columns, false);
    renderer_.Invalidate();
    too_small_shown_ = false;
    graphics_was_active_ = false;  // a resized terminal may have dropped the picture
    Refresh();
    PresentGraphics();
  }
}

void Terminal::Refresh() {
  if (closed_) return;
  if (g_cont) HandleSignals();  // continued after a stop: nothing is drawn on a stale screen
  if (int sig = g_end_signal; sig != 0) throw ProgramEnd{EndKind::kSignal, sig};
  std::string out;
  if (columns_ < TextScreen::kColumns || rows_ < TextScreen::kRows) {
    if (!too_small_shown_) {
      out = std::string(esc::kReset) + esc::kHome + esc::kClearScreen + esc::kHideCursor;
      const std::vector<std::string> lines = TooSmallNotice(columns_, rows_, in_tmux_);
      for (size_t i = 0; i < lines.size(); ++i)
        out += (i == 0 ? "" : esc::CursorTo(static_cast<int>(i) + 1, 1)) + lines[i];
      if (graphics_) out = graphics_->Clear() + out;
      graphics_was_active_ = false;
      too_small_shown_ = true;
      renderer_.Invalidate();
    }
  } else {
    if (graphics_ && graphics_->Active()) {
      // The picture itself is sent by PresentGraphics where it stays a while.
      renderer_.Invalidate();
    } else {
      if (graphics_was_active_) out = graphics_->Clear();
      graphics_was_active_ = false;
      out += renderer_.Render(screen_);
    }
  }
  // Bells ring whatever the size; the model only counts them.
  int bells = const_cast<TextScreen&>(screen_).TakeBells();
  out.append(static_cast<size_t>(std::min(bells, 2)), '\a');
  if (!out.empty()) Send(out);
}

// The graphics screen is sent only before a sleep or a wait for a key, where the picture stays
// a while, never at a mere check for a key, which may catch a passing state such as the dark
// phase of a flashing cursor.
void Terminal::PresentGraphics() {
  if (closed_ || !graphics_ || !graphics_->Active()) return;
  if (columns_ < TextScreen::kColumns || rows_ < TextScreen::kRows) return;
  const std::string out = graphics_->Present(!graphics_was_active_);
  graphics_was_active_ = true;
  if (!out.empty()) Send(out);
}

void Terminal::ReportMouse(bool on) {
  on = on && mouse_allowed_;
  if (on == mouse_on_ || closed_) return;
  mouse_on_ = on;
  Send(on ? esc::kMouseReportingOn : esc::kMouseReportingOff);
  // Events read before the end are the asking dialog's only.
  if (!on) std::erase_if(pending_, key::IsMouse);
}

void Terminal::TakeKey(const TermKeyKey& k) {
  if (k.type == TERMKEY_TYPE_MOUSE) {
    // A report is never keys; it counts only while asked for and while the screen shows whole.
    const bool shown = columns_ >= TextScreen::kColumns && rows_ >= TextScreen::kRows;
    if (std::optional<int> code = MouseCodeOf(tk_, k); code && mouse_on_ && shown)
      pending_.push_back(*code);
    return;
  }
  std::vector<int> codes;
  AppendPcCodes(tk_, k, codes);
  pending_.insert(pending_.end(), codes.begin(), codes.end());
  // A character the PC's keyboard could not type (none in code page 437) is not taken, and
  // the bell says so: a name typed with it must not change without a word.
  if (codes.empty() && k.type == TERMKEY_TYPE_UNICODE && k.modifiers == 0) Send("\a");
}

void Terminal::FeedDecoder() {
  if (to_decoder_.empty()) return;
  const size_t taken = termkey_push_bytes(tk_, to_decoder_.data(), to_decoder_.size());
  to_decoder_.erase(0, taken);
}

bool Terminal::ReadInput() {
  char buffer[512];
  const ssize_t got = read(in_fd_, buffer, sizeof buffer);
  if (got == 0) return false;
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  guard_.Feed(std::string_view(buffer, static_cast<size_t>(got)), to_decoder_);
  return true;
}

// Key input never ends the program: the guard keeps every sequence the decoder holds shorter
// than its buffer, and a buffer that is full all the same gives up its first key by force.
void Terminal::Pump(int timeout_ms) {
  TermKeyKey k;
  for (;;) {
    HandleSignals();
    FeedDecoder();
    TermKeyResult r = termkey_getkey(tk_, &k);
    if (r == TERMKEY_RES_KEY) {
      TakeKey(k);
      continue;  // take every key that is already decoded
    }
    if (r == TERMKEY_RES_AGAIN && termkey_get_buffer_remaining(tk_) == 0 &&
        termkey_getkey_force(tk_, &k) == TERMKEY_RES_KEY) {
      TakeKey(k);
      continue;
    }
    if (!pending_.empty()) return;
    struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const struct pollfd& pfd = fds[0];
    int wait = r == TERMKEY_RES_AGAIN || guard_.Holding() ? kEscWaitMs : timeout_ms;
    int n = poll(fds, g_wake[0] >= 0 ? 2 : 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ProgramEnd{EndKind::kEndOfInput, 0};
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(g_wake[0], drain, sizeof drain) > 0) {
      }
      continue;  // the signals are handled at the top
    }
    if (n == 0) {
      if (guard_.Holding()) {
        // The sequence stopped coming: what is held goes to the decoder, read as it stands.
        // Nothing may stay behind in the decoder to join the next bytes.
        guard_.Flush(to_decoder_);
        FeedDecoder();
        while (termkey_getkey_force(tk_, &k) == TERMKEY_RES_KEY) TakeKey(k);
        continue;
      }
      if (r == TERMKEY_RES_AGAIN && termkey_getkey_force(tk_, &k) == TERMKEY_RES_KEY) {
        TakeKey(k);
        continue;
      }
      return;  // timed out
    }
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL) && !(pfd.revents & POLLIN))
      throw ProgramEnd{EndKind::kEndOfInput, 0};
    if (!ReadInput()) throw ProgramEnd{EndKind::kEndOfInput, 0};
  }
}

bool Terminal::KeyAvailable() {
  if (pending_.empty()) Pump(0);
  return !pending_.empty();
}

void Terminal::WaitForKey() {
  while (pending_.empty()) {
    PresentGraphics();
    Pump(graphics_ && graphics_->Active() ? graphics_->HeldBackMs() : -1);
    Refresh();
  }
}

int Terminal::ReadKey() {
  WaitForKey();
  int code = pending_.front();
  pending_.pop_front();
  return code;
}

void Terminal::Sleep(int milliseconds) {
  PresentGraphics();
  const int held = graphics_ && graphics_->Active() ? graphics_->HeldBackMs() : -1;
  if (held >= 0 && held < milliseconds) {
    SleepFor(held);
    PresentGraphics();
    milliseconds -= held;
  }
  SleepFor(milliseconds);
}

void Terminal::SleepFor(int milliseconds) {
  struct timespec left {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) HandleSignals();
  HandleSignals();
}

void Terminal::PushKeys(std::string_view bytes) {
  guard_.Feed(bytes, to_decoder_);
  FeedDecoder();
}

std::string Terminal::ReadReply(int timeout_ms, const std::string& until) {
  std::string reply;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= timeout_ms) break;
    struct pollfd pfd {
      in_fd_, POLLIN, 0
    };
    int n = poll(&pfd, 1, static_cast<int>(timeout_ms - spent));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buffer[256];
    ssize_t got = read(in_fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    reply.append(buffer, static_cast<size_t>(got));
    if (!until.empty() && reply.find(until) != std::string::npos) break;
  }
  return reply;
}
