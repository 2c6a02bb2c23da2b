// The printer.
#include "common/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opens the file anew for each job, creating it with mode 0644 and appending, and writes until
// every byte is out.
bool Printer::Print(const std::string& job, std::string& error) {
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "Printer error: " + path_ + ": " + std::strerror(errno);
    return false;
  }
  const char* data = job.data();
  size_t left = job.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    // An interrupted write is retried; a write of zero bytes is reported as ENOSPC, since errno
    // then says nothing.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "Printer error: " + path_ + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // A failed close fails the job too.
  if (close(fd) != 0) {
    error = "Printer error: " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
