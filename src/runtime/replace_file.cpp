// Replacing a file: beside and renamed where that keeps what the file was, else in place with a
// write-back, devices and pipes in place with bounded waits.
#include "runtime/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "runtime/block_reader.h"
#include "runtime/file_descriptor.h"
#include "runtime/planted_link.h"

namespace {

// The old contents kept in memory for a write-back are never more than this; a larger file is
// refused instead of being written over without a way back.
constexpr off_t kMaxKeptBytes = off_t{64} << 20;

// `done` as it is; when it is false, `err` takes errno.
bool Noted(bool done, int& err) {
  if (!done) err = errno;
  return done;
}

ReplaceResult Failed(ReplaceWay way, int err) {
  return {false, way, WriteErrorText(err)};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder's refusal to take a new name: the file itself may still be written in place.
bool FolderRefuses(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == EBUSY;
}

void SyncFolder(const std::string& folder) {
  Fd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Open()) fsync(*fd);
}

ReplaceResult CreateNew(const std::string& path, std::string_view content, const FileCalls& calls) {
  Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  if (!fd.Open()) return Failed(ReplaceWay::kNewFile, errno);
  int err = 0;
  if (calls.write(*fd, content, 0, err) && Noted(calls.fsync(*fd) == 0, err) &&
      Noted(fd.Close(), err))
    return {true, ReplaceWay::kNewFile, ""};
  unlink(path.c_str());
  return Failed(ReplaceWay::kNewFile, err);
}

enum class Beside { kDone, kFailed, kCannotKeep };

// Gives the new file `fd` the old file's owner, group and mode; false when the process cannot.
bool KeepWhatItWas(int fd, const struct stat& old) {
  struct stat made;
  if (fstat(fd, &made) != 0) return false;
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  if (fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &made) != 0) return false;
  return made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
         (made.st_mode & 07777) == (old.st_mode & 07777);
}

// The mode a new file gets from open(..., 0666): the process's umask applied.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A new file beside `target` holding `content`, whole and synced, its name in `temp`: given the
// old file's owner, group and mode (`old`), or for a name not yet taken (`old` null) the mode a
// new file gets. kCannotKeep when it cannot be what the old file was.
Beside WriteTemporary(const std::string& target, const struct stat* old, std::string_view content,
                      const FileCalls& calls, std::string& temp, int& err) {
  temp = FolderOf(target) + "/.curvada-save-XXXXXX";
  Fd fd(calls.make_temp(temp.data()));
  if (!fd.Open()) {
    err = errno;
    temp.clear();
    return FolderRefuses(err) ? Beside::kCannotKeep : Beside::kFailed;
  }
  const bool kept = old ? KeepWhatItWas(*fd, *old) : fchmod(*fd, NewFileMode()) == 0;
  if (!kept) {
    unlink(temp.c_str());
    temp.clear();
    return Beside::kCannotKeep;
  }
  if (!(calls.write(*fd, content, 0, err) && Noted(calls.fsync(*fd) == 0, err) &&
        Noted(fd.Close(), err))) {
    unlink(temp.c_str());
    temp.clear();
    return Beside::kFailed;
  }
  return Beside::kDone;
}

// A new file beside `target`, renamed over it once it is whole and synced.
Beside WriteBeside(const std::string& target, const struct stat& old, std::string_view content,
                   const FileCalls& calls, int& err) {
  std::string temp;
  const Beside written = WriteTemporary(target, &old, content, calls, temp, err);
  if (written != Beside::kDone) return written;
  if (calls.rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    unlink(temp.c_str());
    return FolderRefuses(err) ? Beside::kCannotKeep : Beside::kFailed;
  }
  SyncFolder(FolderOf(target));
  return Beside::kDone;
}

// The old file written over; its old contents go back on any failure.
ReplaceResult WriteInPlace(const std::string& target, std::string_view content,
                           const FileCalls& calls) {
  constexpr ReplaceWay kWay = ReplaceWay::kInPlace;
  Fd fd(open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!fd.Open() || fstat(*fd, &st) != 0) return Failed(kWay, errno);
  if (!S_ISREG(st.st_mode)) return Failed(kWay, EINVAL);
  if (st.st_size > kMaxKeptBytes) {
    return {false, kWay, "the old file is too large to keep while it is written over"};
  }
  // The old contents, read through a descriptor of their own: the writes below give offsets.
  const Outcome<FileText> read =
      ReadWhole(BlockReader::OfDescriptor(*fd, FileKinds::kRegular, target));
  if (!read) return {false, kWay, read.refusal().why};
  const std::string& old = read->bytes;
  int err = 0;

  const off_t size = static_cast<off_t>(content.size());
  if (calls.write(*fd, content, 0, err) &&
      (size >= st.st_size || Noted(ftruncate(*fd, size) == 0, err)) &&
      Noted(calls.fsync(*fd) == 0, err))
    return {true, kWay, ""};  // synced: what close could still report is already on disk
  int ignored = 0;
  if (WriteAll(*fd, old, 0, ignored) && ftruncate(*fd, st.st_size) == 0) fsync(*fd);
  return Failed(kWay, err);
}

}  // namespace

FileCalls SystemFileCalls() {
  return {
      [](char* name_template) { return mkostemp(name_template, O_CLOEXEC); },
      [](const char* from, const char* to) { return rename(from, to); },
      [](int fd, std::string_view data, off_t offset, int& err) {
        return WriteAll(fd, data, offset, err);
      },
      [](int fd) { return fsync(fd); },
  };
}

Outcome<> WriteToDevice(const std::string& path, std::string_view content, bool append) {
  if (const Outcome<> link = RefusePlantedLink(path); !link) return link;
  Fd fd(OpenForWriting(path, O_WRONLY | (append ? O_APPEND : 0)));
  if (!fd.Open()) return Refusal{path, "", WriteErrorText(errno)};
  if (isatty(*fd)) return Refusal{path, "", "it is a terminal"};
  int err = 0;
  if (WriteAll(*fd, content, -1, err) && Noted(fd.Close(), err)) return Accepted();
  return Refusal{path, "", WriteErrorText(err)};
}

ReplaceResult ReplaceFile(const std::string& path, std::string_view content,
                          const FileCalls& calls) {
  if (!RefusePlantedLink(path)) return {false, ReplaceWay::kNone, kPlantedLinkReason};
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Failed(ReplaceWay::kNone, errno);
    return CreateNew(path, content, calls);
  }
  if (S_ISDIR(st.st_mode)) return Failed(ReplaceWay::kNone, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    ReplaceResult result{false, ReplaceWay::kDevice, ""};
    const Outcome<> written = WriteToDevice(path, content, false);
    result.ok = bool(written);
    if (!written) result.error = written.refusal().why;
    return result;
  }
  // Through a symbolic link the file it points to is replaced, not the link.
  std::string target = path;
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return Failed(ReplaceWay::kNone, errno);
    target = resolved;
  }
  // A rename needs only the folder; the file's own protection must hold all the same.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return Failed(ReplaceWay::kNone, errno);
  if (st.st_nlink > 1) return WriteInPlace(target, content, calls);
  int err = 0;
  switch (WriteBeside(target, st, content, calls, err)) {
    case Beside::kDone:
      return {true, ReplaceWay::kBeside, ""};
    case Beside::kFailed:
      return Failed(ReplaceWay::kBeside, err);
    case Beside::kCannotKeep:
      break;
  }
  return WriteInPlace(target, content, calls);
}

StagedReplacement::StagedReplacement(StagedReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, std::string())),
      content_(std::move(other.content_)),
      new_name_(other.new_name_),
      created_(other.created_) {}

StagedReplacement::~StagedReplacement() {
  if (!temp_.empty()) unlink(temp_.c_str());
}

Outcome<StagedReplacement> StagedReplacement::Stage(const std::string& path, std::string content) {
  if (const Outcome<> link = RefusePlantedLink(path); !link) return link.refusal();
  StagedReplacement staged(path, std::move(content));
  const FileCalls calls = SystemFileCalls();
  int err = 0;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Refusal{path, "", WriteErrorText(errno)};
    staged.new_name_ = true;
    staged.target_ = path;
    if (WriteTemporary(path, nullptr, staged.content_, calls, staged.temp_, err) == Beside::kFailed)
      return Refusal{path, "", WriteErrorText(err)};
    return staged;  // a folder that takes no temporary: created at Commit, or refused there
  }
  if (S_ISDIR(st.st_mode)) return Refusal{path, "", WriteErrorText(EISDIR)};
  if (!S_ISREG(st.st_mode)) return staged;  // a device or a pipe takes the bytes at Commit
  staged.target_ = path;
  struct stat link;
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return Refusal{path, "", WriteErrorText(errno)};
    staged.target_ = resolved;
  }
  if (faccessat(AT_FDCWD, staged.target_.c_str(), W_OK, AT_EACCESS) != 0)
    return Refusal{path, "", WriteErrorText(errno)};
  if (st.st_nlink > 1) return staged;  // written in place at Commit
  if (WriteTemporary(staged.target_, &st, staged.content_, calls, staged.temp_, err) ==
      Beside::kFailed)
    return Refusal{path, "", WriteErrorText(err)};
  return staged;
}

Outcome<> StagedReplacement::Commit() {
  if (temp_.empty()) {
    const ReplaceResult result = ReplaceFile(path_, content_);
    if (!result.ok) return Refusal{path_, "", result.error};
    created_ = result.way == ReplaceWay::kNewFile;
    return Accepted();
  }
  const std::string temp = std::exchange(temp_, std::string());
  int err = 0;
  // A name that was free when staged is taken only if it still is: link fails on a file that
  // appeared meanwhile, where a rename would replace it.
  const bool placed = new_name_ ? link(temp.c_str(), target_.c_str()) == 0
                                : rename(temp.c_str(), target_.c_str()) == 0;
  if (!placed) err = errno;
  if (new_name_ || !placed) unlink(temp.c_str());
  if (!placed) return Refusal{path_, "", WriteErrorText(err)};
  SyncFolder(FolderOf(target_));
  created_ = new_name_;
  return Accepted();
}
