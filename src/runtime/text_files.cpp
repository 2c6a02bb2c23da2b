// Whole text files.
#include "runtime/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "numbers/number_reading.h"
#include "runtime/bounded_write.h"
#include "runtime/file_descriptor.h"
#include "runtime/replace_file.h"
#include "text/cp437.h"

namespace {

constexpr size_t kEndOfFileWindow = 128;

bool Fail(std::string& error, int err) {
  error = WriteErrorText(err);
  return false;
}

// `done` as it is; when it is false, `err` takes errno.
bool Noted(bool done, int& err) {
  if (!done) err = errno;
  return done;
}

bool CreateNew(const std::string& path, std::string_view content, std::string& error) {
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.Open()) return Fail(error, errno);
  int err = 0;
  if (WriteAll(*fd, content, -1, err) && Noted(fd.Close(), err)) return true;
  unlink(path.c_str());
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

bool ReadTextFile(const std::string& path, std::string& text, std::string& error, size_t max_bytes,
                  bool* cut) {
  text.clear();
  if (cut) *cut = false;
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
  while (cut && text.size() >= max_bytes) {
    char more;
    ssize_t n = read(*fd, &more, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(error, errno);
    *cut = n > 0;
    break;
  }
  return true;
}

bool SaveTextFile(const std::string& path, std::string_view content, SaveMode mode,
                  std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Also when a file to be overwritten has gone meanwhile: the user wants the data kept.
    if (errno != ENOENT) return Fail(error, errno);
    return CreateNew(path, content, error);
  }
  if (S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (mode == SaveMode::kCreate) return Fail(error, EEXIST);
  if (!S_ISREG(st.st_mode)) return WriteToDevice(path, content, mode == SaveMode::kAppend, error);
  if (mode == SaveMode::kAppend) return AppendRegular(path, content, error);
  const ReplaceResult replaced = ReplaceFile(path, content);
  error = replaced.error;
  return replaced.ok;
}
