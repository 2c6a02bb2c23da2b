// Bounded writes.
#include "runtime/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

namespace {

// SIGPIPE and SIGXFSZ held back while it lives: the write sees EPIPE or EFBIG instead, and a
// signal the write raised is taken away again, so it never reaches the program.
class HoldWriteSignals {
 public:
  HoldWriteSignals() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGPIPE);
    sigaddset(&held_, SIGXFSZ);
    sigpending(&pending_before_);
    pthread_sigmask(SIG_BLOCK, &held_, &previous_);
  }
  ~HoldWriteSignals() {
    sigset_t pending;
    sigpending(&pending);
    for (int sig : {SIGPIPE, SIGXFSZ}) {
      if (sigismember(&pending, sig) && !sigismember(&pending_before_, sig)) {
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        const timespec now{};
        sigtimedwait(&one, nullptr, &now);
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HoldWriteSignals(const HoldWriteSignals&) = delete;
  HoldWriteSignals& operator=(const HoldWriteSignals&) = delete;

 private:
  sigset_t held_, previous_, pending_before_;
};

long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int OpenForWriting(const std::string& path, int flags, mode_t mode) {
  return open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
}

bool WriteAll(int fd, std::string_view data, off_t offset, int& err, int wait_ms) {
  HoldWriteSignals hold;
  long deadline = NowMs() + wait_ms;
  while (!data.empty()) {
    const ssize_t n = offset < 0 ? write(fd, data.data(), data.size())
                                 : pwrite(fd, data.data(), data.size(), offset);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      if (offset >= 0) offset += n;
      deadline = NowMs() + wait_ms;  // the wait is for progress, not for the whole
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const long left = deadline - NowMs();
      if (left <= 0) {
        err = ETIMEDOUT;
        return false;
      }
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(left));  // a signal or an error shows in the next write
      continue;
    }
    err = n < 0 ? errno : ENOSPC;
    return false;
  }
  return true;
}

std::string WriteErrorText(int err) {
  switch (err) {
    case ENXIO:
      return "no program reads from it";
    case ETIMEDOUT:
      return "the program reading it stopped reading";
    case EPIPE:
      return "the program reading it has ended";
    default:
      return std::strerror(err);
  }
}
