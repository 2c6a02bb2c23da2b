// The printer: opened without waiting for a reader, written with bounded waits. A job that
// cannot be appended whole to a regular file is taken back: the file returns to its old length,
// so the printer's file never ends in half a report.
#include "runtime/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/file_descriptor.h"
#include "runtime/planted_link.h"

namespace {

// `done` as it is; when it is false, `err` takes errno.
bool Noted(bool done, int& err) {
  if (!done) err = errno;
  return done;
}

// The file back to `size` bytes, the length it had before the job; false when it cannot be.
bool TakeBack(int fd, off_t size) {
  return ftruncate(fd, size) == 0;
}

}  // namespace

Outcome<> Printer::Print(const std::string& job) {
  if (const Outcome<> link = RefusePlantedLink(path_); !link) return link;
  // A name that was no link when judged must not become one before the open.
  struct stat st;
  const bool existed = lstat(path_.c_str(), &st) == 0;
  const bool was_link = existed && S_ISLNK(st.st_mode);
  Fd fd(OpenForWriting(path_, O_WRONLY | O_CREAT | O_APPEND | (was_link ? 0 : O_NOFOLLOW), 0644));
  if (!fd.Open()) return Refusal{path_, "", WriteErrorText(errno)};
  if (isatty(*fd)) {
    // A report written into the screen the program draws on would garble it.
    return Refusal{path_, "", "it is a terminal"};
  }
  if (fstat(*fd, &st) != 0) return Refusal{path_, "", WriteErrorText(errno)};
  const bool regular = S_ISREG(st.st_mode);
  int err = 0;
  // A regular file is synced before the job counts as printed, so that a failure still finds
  // the descriptor open to take the job back.
  bool written = WriteAll(*fd, job, -1, err, wait_ms_) && (!regular || Noted(fsync(*fd) == 0, err));
  if (!written && regular) TakeBack(*fd, st.st_size);
  if (!written && regular && !existed) unlink(path_.c_str());  // the job made it: none was there
  if (written && !fd.Close()) {
    err = errno;
    written = false;
  }
  if (written) return Accepted();
  return Refusal{path_, "", WriteErrorText(err)};
}
