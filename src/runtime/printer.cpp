// The printer: opened without waiting for a reader, written with bounded waits.
#include "runtime/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>

#include "runtime/planted_link.h"

Outcome<> Printer::Print(const std::string& job) {
  if (const Outcome<> link = RefusePlantedLink(path_); !link) return link;
  // A name that was no link when judged must not become one before the open.
  struct stat st;
  const bool was_link = lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  const int fd =
      OpenForWriting(path_, O_WRONLY | O_CREAT | O_APPEND | (was_link ? 0 : O_NOFOLLOW), 0644);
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
