// The one reader of the programs' files: a file is read block by block. Reading a whole file is
// one use of it (up to a limit, saying whether the file held more); a table of any length is
// another (each block handed on as it comes, so that a million rows are never held at once).
//
// Opening never hangs on a name that must be a regular file and never takes a terminal: such a
// name is opened without waiting and anything else (a folder, a device, a pipe) is refused, so
// that reading can neither hang nor take the keyboard's terminal. A name that may be anything (a
// table, which may come from a pipe) is opened as any command-line tool opens it.
//
// A refusal names the file as `what` and gives the system's reason as `why` ("No such file or
// directory"; a folder: "Is a directory"; anything else refused: kNotARegularFile).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/refusal.h"
#include "runtime/file_descriptor.h"

// What a name may be.
enum class FileKinds {
  kRegular,        // a regular file only
  kAnyButAFolder,  // also a device or a pipe
  kAny,            // anything that opens; a folder fails at its first read
};

// Why a file that had to be regular is refused.
inline constexpr char kNotARegularFile[] = "it is not a regular file";

// A block holds at most this many bytes.
inline constexpr size_t kBlockBytes = 1 << 16;

class BlockReader {
 public:
  // Opens the file `path` for reading.
  static Outcome<BlockReader> Open(const std::string& path, FileKinds kinds);
  // Reads what the open descriptor `fd` (standard input) gives, from where it stands; `fd` is
  // duplicated and stays open. `name` is the refusal's `what`.
  static Outcome<BlockReader> OfDescriptor(int fd, FileKinds kinds, const std::string& name);

  // The next block, at most `max_bytes` (at most kBlockBytes) long; empty at the end of the file.
  // The block lives until the next call.
  Outcome<std::string_view> Next(size_t max_bytes = kBlockBytes);

  // The file's size when it is a regular file, else 0: room to reserve for a whole read.
  size_t SizeHint() const { return size_hint_; }

 private:
  BlockReader(Fd fd, std::string name, size_t size_hint)
      : fd_(std::move(fd)), name_(std::move(name)), size_hint_(size_hint) {}
  static Outcome<BlockReader> Checked(Fd fd, FileKinds kinds, const std::string& name);

  Fd fd_;
  std::string name_;
  size_t size_hint_;
  std::vector<char> buffer_;
};

// More than this is never read of a text file: a data or help file is far smaller.
inline constexpr size_t kMaxTextFileBytes = 16 << 20;

struct FileText {
  std::string bytes;
  // The file holds more than was read: the text's last token or line may be cut short, and a
  // reader must not take it as whole.
  bool cut = false;
};

// The rest of what an opened reader gives, at most `max_bytes` of it; or the refusal of its
// opening.
Outcome<FileText> ReadWhole(Outcome<BlockReader> opened,
                            size_t max_bytes = static_cast<size_t>(-1));

// The rest of what an opened reader gives, or its refusal, or, as soon as a line grows beyond
// `max_line` bytes (its end not yet read), the refusal {name, "line N", "is longer than
// <max_line> characters"}: an input without line ends (a device of zeros, a pipe that never
// ends a line) costs a line's worth of memory, not the machine's.
Outcome<FileText> ReadWholeLines(Outcome<BlockReader> opened, size_t max_line);

// Counts lines through blocks as they come and refuses the first one longer than a limit, for
// readers that hand blocks on (a table) rather than keep them.
class LineLimit {
 public:
  explicit LineLimit(size_t max_line) : max_line_(max_line) {}
  // Takes the next block; refused ("line N", "is longer than <max_line> characters") when the
  // line under way grew beyond the limit.
  Outcome<> Take(std::string_view block);

 private:
  size_t max_line_;
  size_t line_ = 1;
  size_t length_ = 0;  // of the line under way
};

// The regular file `path`, at most `max_bytes` of it.
Outcome<FileText> ReadTextFile(const std::string& path, size_t max_bytes = kMaxTextFileBytes);
