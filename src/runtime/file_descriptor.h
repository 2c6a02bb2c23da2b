// A file descriptor owned by one scope (or handed on whole to another): closed on every way out,
// and a close that fails (the system could not write back what it held) can still be seen where
// it matters.
#pragma once

#include <unistd.h>

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }
  int operator*() const { return fd_; }
  // Closing reports what the system could not write back before.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};
