// Whole text files.
#include "common/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "common/cp437.h"
#include "common/number_reading.h"
#include "common/safe_text.h"

namespace {

constexpr size_t kEndOfFileWindow = 128;

bool Fail(std::string& error, int err) {
  error = std::strerror(err);
  return false;
}

// A file descriptor closed on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open() const { return fd_ >= 0; }
  int operator*() const { return fd_; }
  // Closing reports what the system could not write back before.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

// `done` as it is; when it is false, `err` takes errno.
bool Noted(bool done, int& err) {
  if (!done) err = errno;
  return done;
}

// Writes all of `data` at `offset` (or at the file position when offset < 0).
bool WriteAll(int fd, std::string_view data, off_t offset, int& err) {
  while (!data.empty()) {
    ssize_t n = offset < 0 ? write(fd, data.data(), data.size())
                           : pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
    if (offset >= 0) offset += n;
  }
  return true;
}

// A file-size limit must turn into a write error (EFBIG) instead of a signal that ends the
// program with the user's data.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
  ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, previous_); }

 private:
  void (*previous_)(int);
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A device or pipe: written where it is. O_NONBLOCK keeps a pipe without a reader from
// holding the program at open.
bool WriteInPlace(const std::string& path, std::string_view content, SaveMode mode,
                  std::string& error) {
  const int flags =
      O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (mode == SaveMode::kAppend ? O_APPEND : 0);
  Fd fd(open(path.c_str(), flags));
  if (!fd.Open()) {
    if (errno != ENXIO) return Fail(error, errno);
    error = "no program reads from it";
    return false;
  }
  if (isatty(*fd)) {
    error = "it is a terminal";
    return false;
  }
  fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  int err = 0;
  return (WriteAll(*fd, content, -1, err) && Noted(fd.Close(), err)) || Fail(error, err);
}

bool CreateNew(const std::string& path, std::string_view content, std::string& error) {
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.Open()) return Fail(error, errno);
  int err = 0;
  if (WriteAll(*fd, content, -1, err) && Noted(fd.Close(), err)) return true;
  unlink(path.c_str());
  return Fail(error, err);
}

bool ReplaceRegular(const std::string& path, const struct stat& old, std::string_view content,
                    std::string& error) {
  // Through a symbolic link the file it points to is replaced, not the link.
  std::string target = path;
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return Fail(error, errno);
    target = resolved;
  }
  std::string temp = FolderOf(target) + "/.curvada-save-XXXXXX";
  Fd fd(mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Open()) return Fail(error, errno);
  int err = 0;
  if (Noted(fchmod(*fd, old.st_mode & 07777) == 0, err) && WriteAll(*fd, content, -1, err) &&
      Noted(fsync(*fd) == 0, err) && Noted(fd.Close(), err) &&
      Noted(rename(temp.c_str(), target.c_str()) == 0, err))
    return true;
  unlink(temp.c_str());
  return Fail(error, err);
}

bool AppendRegular(const std::string& path, std::string_view content, std::string& error) {
  Fd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!fd.Open() || fstat(*fd, &st) != 0) return Fail(error, errno);
  const off_t size = st.st_size;
  // The old end, kept so that a failed append can be undone.
  const off_t tail_start = std::max<off_t>(0, size - static_cast<off_t>(kEndOfFileWindow));
  std::string tail(static_cast<size_t>(size - tail_start), '\0');
  ssize_t got = tail.empty() ? 0 : pread(*fd, tail.data(), tail.size(), tail_start);
  if (got < 0) return Fail(error, errno);
  if (static_cast<size_t>(got) != tail.size()) return Fail(error, EIO);
  size_t eof = tail.find(kEndOfFileChar);
  const off_t cut = eof == std::string::npos ? size : tail_start + static_cast<off_t>(eof);

  int err = 0;
  const off_t end = cut + static_cast<off_t>(content.size());
  if (WriteAll(*fd, content, cut, err) && (end >= size || Noted(ftruncate(*fd, end) == 0, err)) &&
      Noted(fd.Close(), err))
    return true;
  if (fd.Open() && ftruncate(*fd, size) == 0) {
    // Back to the old contents, the end-of-file character included.
    int ignored = 0;
    WriteAll(*fd, std::string_view(tail).substr(static_cast<size_t>(cut - tail_start)), cut,
             ignored);
  }
  return Fail(error, err);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  size_t max_bytes) {
  text.clear();
  Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!fd.Open() || fstat(*fd, &st) != 0) return Fail(error, errno);
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    return false;
  }
  char buffer[65536];
  while (text.size() < max_bytes) {
    ssize_t n = read(*fd, buffer, std::min(sizeof buffer, max_bytes - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, errno);
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

bool SaveTextFile(const std::string& path, std::string_view content, SaveMode mode,
                  std::string& error) {
  IgnoreFileSizeSignal guard;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Also when a file to be overwritten has gone meanwhile: the user wants the data kept.
    if (errno != ENOENT) return Fail(error, errno);
    return CreateNew(path, content, error);
  }
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (mode == SaveMode::kCreate) return Fail(error, EEXIST);
  if (!S_ISREG(st.st_mode)) return WriteInPlace(path, content, mode, error);
  if (mode == SaveMode::kAppend) return AppendRegular(path, content, error);
  return ReplaceRegular(path, st, content, error);
}

std::u32string ScreenTextOf(std::string_view bytes) {
  return SafeScreenText(bytes);
}
