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

namespace {

constexpr size_t kEndOfFileWindow = 128;

std::string Reason(int err) {
  return std::strerror(err);
}

bool Fail(std::string& error, int err) {
  error = Reason(err);
  return false;
}

// Writes all of `data` at `offset` (or at the file position when offset < 0).
bool WriteAll(int fd, std::string_view data, off_t offset, int& err) {
  while (!data.empty()) {
    ssize_t n = offset < 0 ? write(fd, data.data(), data.size())
                           : pwrite(fd, data.data(), data.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = ENOSPC;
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
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (mode == SaveMode::kAppend) flags |= O_APPEND;
  int fd = open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENXIO) {
      error = "no program reads from it";
      return false;
    }
    return Fail(error, errno);
  }
  if (isatty(fd)) {
    close(fd);
    error = "it is a terminal";
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int err = 0;
  bool ok = WriteAll(fd, content, -1, err);
  if (close(fd) != 0 && ok) ok = false, err = errno;
  return ok || Fail(error, err);
}

bool CreateNew(const std::string& path, std::string_view content, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, errno);
  int err = 0;
  bool ok = WriteAll(fd, content, -1, err);
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok) {
    unlink(path.c_str());
    return Fail(error, err);
  }
  return true;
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
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  int err = 0;
  bool ok = fchmod(fd, old.st_mode & 07777) == 0 || (err = errno, false);
  ok = ok && WriteAll(fd, content, -1, err);
  ok = ok && (fsync(fd) == 0 || (err = errno, false));
  if (close(fd) != 0 && ok) ok = false, err = errno;
  ok = ok && (rename(temp.c_str(), target.c_str()) == 0 || (err = errno, false));
  if (!ok) {
    unlink(temp.c_str());
    return Fail(error, err);
  }
  return true;
}

bool AppendRegular(const std::string& path, std::string_view content, std::string& error) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return Fail(error, err);
  }
  const off_t size = st.st_size;
  // The old end, kept so that a failed append can be undone.
  const off_t tail_start =
      size > static_cast<off_t>(kEndOfFileWindow) ? size - static_cast<off_t>(kEndOfFileWindow) : 0;
  std::string tail(static_cast<size_t>(size - tail_start), '\0');
  ssize_t got = tail.empty() ? 0 : pread(fd, tail.data(), tail.size(), tail_start);
  if (got < 0 || static_cast<size_t>(got) != tail.size()) {
    int err = got < 0 ? errno : EIO;
    close(fd);
    return Fail(error, err);
  }
  size_t eof = tail.find(kEndOfFileChar);
  const off_t cut = eof == std::string::npos ? size : tail_start + static_cast<off_t>(eof);

  int err = 0;
  bool ok = WriteAll(fd, content, cut, err);
  const off_t end = cut + static_cast<off_t>(content.size());
  if (ok && end < size) ok = ftruncate(fd, end) == 0 || (err = errno, false);
  if (!ok) {
    // Back to the old contents, the end-of-file character included.
    std::string_view old_tail =
        std::string_view(tail).substr(static_cast<size_t>(cut - tail_start));
    int ignored = 0;
    if (ftruncate(fd, size) == 0) WriteAll(fd, old_tail, cut, ignored);
  }
  if (close(fd) != 0 && ok) ok = false, err = errno;
  return ok || Fail(error, err);
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  size_t max_bytes) {
  text.clear();
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    return Fail(error, err);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    error = "it is not a regular file";
    return false;
  }
  char buffer[65536];
  while (text.size() < max_bytes) {
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, max_bytes - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      return Fail(error, err);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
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
  std::u32string text = DecodeFileText(bytes);
  for (char32_t& ch : text) {
    if (ch < 32 || ch == 127) ch = Cp437ToUnicode(static_cast<unsigned char>(ch));
  }
  return text;
}
