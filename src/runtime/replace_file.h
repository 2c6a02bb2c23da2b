// Replacing a whole file so that a failure never destroys what was there, and what the file was
// (its owner, group, mode and every name it has) stays as it was.
//
// A regular file gets a new file beside it, given its mode, owner and group, written, synced and
// renamed over it. Where a rename could not keep what the file was (a second hard link, an owner
// or group the process cannot give, a folder it cannot write) the new bytes are written in
// place: the old contents are kept in memory, the new ones written and synced, and on any
// failure the old ones are written back. Anything that is not a regular file (a device, a pipe)
// is written in place, never replaced; a terminal is refused.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "numbers/refusal.h"
#include "runtime/bounded_write.h"

// The system calls a replacement makes where a test needs one of them to fail. Each returns as
// its system call does (-1 and errno), `write` as WriteAll.
struct FileCalls {
  std::function<int(char* name_template)> make_temp;  // mkostemp
  std::function<int(const char* from, const char* to)> rename;
  std::function<bool(int fd, std::string_view data, off_t offset, int& err)> write;
  std::function<int(int fd)> fsync;
};
// The real calls.
FileCalls SystemFileCalls();

enum class ReplaceWay {
  kNone,     // nothing was written: the old file (if any) is as it was
  kNewFile,  // there was no file of that name
  kBeside,   // a new file renamed over the old one
  kInPlace,  // the old file written over, its contents kept for a write-back
  kDevice,   // a device or pipe, written to
};

struct ReplaceResult {
  bool ok = false;
  ReplaceWay way = ReplaceWay::kNone;  // how the file was written (or was to be)
  std::string error;                   // a short reason when !ok ("Permission denied", ...)
};

// Makes `path` hold exactly `content`. A symbolic link is followed (the file it points to is
// replaced) unless another user planted it in a shared folder (runtime/planted_link.h). A file the
// process may not write is refused, not replaced behind its protection. On failure the old file
// keeps its bytes and no new file is left behind.
ReplaceResult ReplaceFile(const std::string& path, std::string_view content,
                          const FileCalls& calls = SystemFileCalls());

// The in-place part for anything that is not a regular file: opens without waiting for a
// reader and writes with a bounded wait (`append` adds O_APPEND). A terminal is refused.
Outcome<> WriteToDevice(const std::string& path, std::string_view content, bool append);

// A replacement prepared now and put in place later, so that a run whose last step fails (its
// standard output cannot be written) leaves no output behind. Staging writes and syncs the new
// file beside its target as ReplaceFile would (a name not yet taken gets one too); where the
// replace rule writes in place (a second hard link, an owner the process cannot give, a device
// or a pipe) the bytes wait for Commit. A staged replacement never committed removes its
// temporary.
class StagedReplacement {
 public:
  // Prepares `path` to hold `content`; refused (the path and the reason) as ReplaceFile refuses.
  static Outcome<StagedReplacement> Stage(const std::string& path, std::string content);
  StagedReplacement(StagedReplacement&& other) noexcept;
  StagedReplacement& operator=(StagedReplacement&&) = delete;
  StagedReplacement(const StagedReplacement&) = delete;
  ~StagedReplacement();

  // Puts the new contents in place: the temporary renamed over the target (linked to a name
  // not yet taken, which a file that appeared meanwhile keeps), or ReplaceFile for the rest.
  Outcome<> Commit();
  // The commit made a file of a name that was free.
  bool Created() const { return created_; }
  // The name as given.
  const std::string& Path() const { return path_; }

 private:
  StagedReplacement(std::string path, std::string content)
      : path_(std::move(path)), content_(std::move(content)) {}

  std::string path_;
  std::string target_;  // the file renamed over (a link resolved)
  std::string temp_;    // the staged file beside it; empty where Commit writes
  std::string content_;
  bool new_name_ = false;
  bool created_ = false;
};
