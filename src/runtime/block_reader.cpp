// Reading block by block: one descriptor, one buffer, the system's reasons for every refusal.
#include "runtime/block_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

Refusal SystemRefusal(const std::string& name, int err) {
  return {name, "", std::strerror(err)};
}

}  // namespace

Outcome<BlockReader> BlockReader::Open(const std::string& path, FileKinds kinds) {
  // A name that may be a pipe waits for its writer as any tool's would; any other is opened
  // without waiting, as a pipe without a writer or a device must not hold the program.
  const int wait = kinds == FileKinds::kAny ? 0 : O_NONBLOCK;
  Fd fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | wait));
  if (!fd.Open()) return SystemRefusal(path, errno);
  // Opened without waiting, read waiting: a regular file is the same either way.
  if (wait != 0) fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  return Checked(std::move(fd), kinds, path);
}

Outcome<BlockReader> BlockReader::OfDescriptor(int fd, FileKinds kinds, const std::string& name) {
  Fd own(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!own.Open()) return SystemRefusal(name, errno);
  return Checked(std::move(own), kinds, name);
}

Outcome<BlockReader> BlockReader::Checked(Fd fd, FileKinds kinds, const std::string& name) {
  struct stat st;
  if (fstat(*fd, &st) != 0) return SystemRefusal(name, errno);
  if (kinds != FileKinds::kAny && S_ISDIR(st.st_mode)) return SystemRefusal(name, EISDIR);
  if (kinds == FileKinds::kRegular && !S_ISREG(st.st_mode))
    return Refusal{name, "", kNotARegularFile};
  const size_t size_hint = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  return BlockReader(std::move(fd), name, size_hint);
}

Outcome<std::string_view> BlockReader::Next(size_t max_bytes) {
  buffer_.resize(kBlockBytes);
  for (;;) {
    const ssize_t n = read(*fd_, buffer_.data(), std::min(max_bytes, buffer_.size()));
    if (n >= 0) return std::string_view(buffer_.data(), static_cast<size_t>(n));
    if (errno != EINTR) return SystemRefusal(name_, errno);
  }
}

Outcome<FileText> ReadWhole(Outcome<BlockReader> opened, size_t max_bytes) {
  if (!opened) return opened.refusal();
  BlockReader& reader = *opened;
  FileText text;
  text.bytes.reserve(std::min(reader.SizeHint(), max_bytes));
  while (text.bytes.size() < max_bytes) {
    Outcome<std::string_view> block = reader.Next(max_bytes - text.bytes.size());
    if (!block) return block.refusal();
    if (block->empty()) return text;
    text.bytes += *block;
  }
  // At the limit: one byte more tells whether the file goes on.
  Outcome<std::string_view> more = reader.Next(1);
  if (!more) return more.refusal();
  text.cut = !more->empty();
  return text;
}

Outcome<> LineLimit::Take(std::string_view block) {
  for (size_t start = 0; start < block.size();) {
    const size_t end = block.find('\n', start);
    const size_t piece = (end == std::string_view::npos ? block.size() : end) - start;
    length_ += piece;
    if (length_ > max_line_)
      return Refusal{"", "line " + std::to_string(line_),
                     "is longer than " + std::to_string(max_line_) + " characters"};
    if (end == std::string_view::npos) break;
    ++line_;
    length_ = 0;
    start = end + 1;
  }
  return Accepted();
}

Outcome<FileText> ReadWholeLines(Outcome<BlockReader> opened, size_t max_line) {
  if (!opened) return opened.refusal();
  BlockReader& reader = *opened;
  FileText text;
  text.bytes.reserve(reader.SizeHint());
  LineLimit limit(max_line);
  for (;;) {
    Outcome<std::string_view> block = reader.Next();
    if (!block) return block.refusal();
    if (block->empty()) return text;
    if (Outcome<> taken = limit.Take(*block); !taken) return taken.refusal();
    text.bytes += *block;
  }
}

Outcome<FileText> ReadTextFile(const std::string& path, size_t max_bytes) {
  return ReadWhole(BlockReader::Open(path, FileKinds::kRegular), max_bytes);
}
