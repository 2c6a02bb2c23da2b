// The printer: opened without waiting for a reader, written with bounded waits.
#include "runtime/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

Outcome<> Printer::Print(const std::string& job) {
  const int fd = OpenForWriting(path_, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return Refusal{path_, "", WriteErrorText(errno)};
  if (isatty(fd)) {
    // A report written into the screen the program draws on would garble it.
    close(fd);
    return Refusal{path_, "", "it is a terminal"};
  }
  int err = 0;
  bool written = WriteAll(fd, job, -1, err, wait_ms_);
  if (close(fd) != 0 && written) {
    err = errno;
    written = false;
  }
  if (!written) return Refusal{path_, "", WriteErrorText(err)};
  return Accepted();
}
