// A temporary file that nothing can leave behind: made without a name in $TMPDIR (or /tmp when
// it is unset or empty) with O_TMPFILE, so that it vanishes with the descriptor whatever ends the
// program (a normal end, a refusal, SIGTERM, SIGKILL); where the file system cannot make a file
// without a name, it is made by mkstemp and its name removed at once. Written at its end, read
// back at any offset with pread (never mapped, so the memory it costs is the caller's buffer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "numbers/refusal.h"
#include "runtime/file_descriptor.h"

class SpoolFile {
 public:
  // A new empty spool file. Refused (what the folder) with the system's reason.
  static Outcome<SpoolFile> Open();

  // Appends n bytes. Refused with the system's reason (a full disk).
  Outcome<> Write(const char* bytes, size_t n);
  // Reads n bytes from `offset`. Refused with the system's reason, or when the file is shorter.
  Outcome<> ReadAt(uint64_t offset, char* bytes, size_t n) const;

  int Descriptor() const { return *fd_; }

 private:
  explicit SpoolFile(Fd fd) : fd_(std::move(fd)) {}
  Fd fd_;
};

// The folder spool files go in: $TMPDIR when set and not empty, else /tmp.
std::string SpoolFolder();
