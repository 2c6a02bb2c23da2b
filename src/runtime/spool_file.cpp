// The spool file: O_TMPFILE first, mkstemp and unlink where the file system has no O_TMPFILE.
#include "runtime/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// An empty TMPDIR is treated like an unset one, so the spool file never goes into the current
// directory.
std::string SpoolFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] != '\0' ? std::string(tmpdir) : std::string("/tmp");
}

Outcome<SpoolFile> SpoolFile::Open() {
  const std::string folder = SpoolFolder();
  // With O_TMPFILE the path names a directory and the file gets no name in it; O_EXCL means it can
  // never be given one later through linkat, so it disappears with its last descriptor.
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // EISDIR and EOPNOTSUPP: a kernel or file system without O_TMPFILE.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    std::string name = folder + "/curvada-spool-XXXXXX";
    // mkostemp replaces the trailing six X's in place, so it needs a writable, NUL-terminated copy
    // of the name.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    // Removing the name at once leaves the descriptor as the file's only reference, just like the
    // O_TMPFILE path.
    if (fd >= 0) unlink(pattern.data());
  }
  // errno comes from whichever call failed last: open, or mkostemp on the fallback path.
  if (fd < 0) return Refusal{folder, "", std::strerror(errno)};
  return SpoolFile(Fd(fd));
}

Outcome<> SpoolFile::Write(const char* bytes, size_t n) {
  while (n > 0) {
    // A short write is not an error; the loop goes on from the first byte not yet written.
    const ssize_t written = write(*fd_, bytes, n);
    if (written < 0 && errno == EINTR) continue;
    // A write that returns zero is refused rather than retried, so the loop cannot spin without
    // making progress.
    if (written <= 0)
      return Refusal{"", "", written < 0 ? std::strerror(errno) : "nothing written"};
    bytes += written;
    n -= static_cast<size_t>(written);
  }
  return Accepted();
}

Outcome<> SpoolFile::ReadAt(uint64_t offset, char* bytes, size_t n) const {
  while (n > 0) {
    // pread leaves the file offset where it is, so reads in between do not move the end where
    // Write appends.
    const ssize_t got = pread(*fd_, bytes, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refusal{"", "", std::strerror(errno)};
    // Zero bytes before n were read means end of file was reached early; without this check the
    // loop would never end.
    if (got == 0) return Refusal{"", "", "the spool file is shorter than was written"};
    bytes += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return Accepted();
}
