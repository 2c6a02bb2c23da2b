// Whole text files written: a new file, an append that can be undone, or a replacement.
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
#include "runtime/planted_link.h"
#include "runtime/replace_file.h"

namespace {

constexpr size_t kEndOfFileWindow = 128;

Refusal Fail(const std::string& path, int err) {
  return {path, "", WriteErrorText(err)};
}

// `done` as it is; when it is false, `err` takes errno.
bool Noted(bool done, int& err) {
  if (!done) err = errno;
  return done;
}

Outcome<> CreateNew(const std::string& path, std::string_view content) {
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.Open()) return Fail(path, errno);
  int err = 0;
  if (WriteAll(*fd, content, -1, err) && Noted(fd.Close(), err)) return Accepted();
  unlink(path.c_str());
  return Fail(path, err);
}

Outcome<> AppendRegular(const std::string& path, std::string_view content) {
  Fd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!fd.Open() || fstat(*fd, &st) != 0) return Fail(path, errno);
  const off_t size = st.st_size;
  // The old end, kept so that a failed append can be undone.
  const off_t tail_start = std::max<off_t>(0, size - static_cast<off_t>(kEndOfFileWindow));
  std::string tail(static_cast<size_t>(size - tail_start), '\0');
  ssize_t got = tail.empty() ? 0 : pread(*fd, tail.data(), tail.size(), tail_start);
  if (got < 0) return Fail(path, errno);
  if (static_cast<size_t>(got) != tail.size()) return Fail(path, EIO);
  size_t eof = tail.find(kEndOfFileChar);
  const off_t cut = eof == std::string::npos ? size : tail_start + static_cast<off_t>(eof);

  int err = 0;
  const off_t end = cut + static_cast<off_t>(content.size());
  if (WriteAll(*fd, content, cut, err) && (end >= size || Noted(ftruncate(*fd, end) == 0, err)) &&
      Noted(fd.Close(), err))
    return Accepted();
  if (fd.Open() && ftruncate(*fd, size) == 0) {
    // Back to the old contents, the end-of-file character included.
    int ignored = 0;
    WriteAll(*fd, std::string_view(tail).substr(static_cast<size_t>(cut - tail_start)), cut,
             ignored);
  }
  return Fail(path, err);
}

}  // namespace

Outcome<> SaveTextFile(const std::string& path, std::string_view content, SaveMode mode) {
  if (const Outcome<> link = RefusePlantedLink(path); !link) return link;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Also when a file to be overwritten has gone meanwhile: the user wants the data kept.
    if (errno != ENOENT) return Fail(path, errno);
    return CreateNew(path, content);
  }
  if (S_ISDIR(st.st_mode)) return Fail(path, EISDIR);
  if (mode == SaveMode::kCreate) return Fail(path, EEXIST);
  if (!S_ISREG(st.st_mode)) {
    return WriteToDevice(path, content, mode == SaveMode::kAppend);
  }
  if (mode == SaveMode::kAppend) return AppendRegular(path, content);
  const ReplaceResult replaced = ReplaceFile(path, content);
  if (replaced.ok) return Accepted();
  return Refusal{path, "", replaced.error};
}
