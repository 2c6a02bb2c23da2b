// Replacing a file keeps what the file was (owner, group, mode, every hard link) and never
// loses the old bytes, whichever step fails.
#include "runtime/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "dataset/scratch_folder.h"

namespace {

// Every failure case compares the file with these bytes afterwards, so any step that truncated or
// renamed over the target too early would show.
const std::string kOld = "the old contents, which must never be lost\n";
const std::string kNew = "new\n";

// A failed stat records a test failure and returns a zeroed struct instead of ending the test.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

// A call that fails with `err`, for the seams.
FileCalls Failing(const char* which, int err) {
  // Starts from the real calls, so only the step named fails and an unknown name changes nothing.
  FileCalls calls = SystemFileCalls();
  const std::string step = which;
  // The comma expression sets errno and then returns -1, the usual failure form of a system call.
  if (step == "make_temp") calls.make_temp = [err](char*) { return errno = err, -1; };
  if (step == "rename") calls.rename = [err](const char*, const char*) { return errno = err, -1; };
  if (step == "fsync") calls.fsync = [err](int) { return errno = err, -1; };
  if (step == "write") {
    // Half the bytes reach the file before the disk fills up.
    calls.write = [err](int fd, std::string_view data, off_t offset, int& e) {
      // The error of the half write itself is dropped; the caller always sees `err`, e.g. 2500 of
      // 5000 bytes written, then ENOSPC.
      int ignored = 0;
      WriteAll(fd, data.substr(0, data.size() / 2), offset, ignored);
      e = err;
      return false;
    };
  }
  return calls;
}

// Each test gets a fresh scratch folder; the FolderNames checks show that the relative names used
// below land in it.
class ReplaceFileTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

TEST_F(ReplaceFileTest, ANewNameIsCreatedAndAnOldFileReplacedBesideIt) {
  ReplaceResult made = ReplaceFile("out.png", kOld);
  EXPECT_TRUE(made.ok) << made.error;
  EXPECT_EQ(made.way, ReplaceWay::kNewFile);
  const ino_t first = StatOf("out.png").st_ino;
  ReplaceResult replaced = ReplaceFile("out.png", kNew);
  EXPECT_TRUE(replaced.ok) << replaced.error;
  EXPECT_EQ(replaced.way, ReplaceWay::kBeside);
  EXPECT_EQ(ReadBytes("out.png"), kNew);
  // A new inode shows the new bytes went to a file beside the old one that was then renamed over
  // its name, and the folder listing shows no temporary file is left.
  EXPECT_NE(StatOf("out.png").st_ino, first);
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"out.png"});
}

TEST_F(ReplaceFileTest, AnotherOwnersFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner takes root";
  const struct {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  } cases[] = {{1234, 5678, 0640}, {0, 5678, 0604}, {4321, 0, 02750}, {1234, 1234, 0400}};
  for (const auto& c : cases) {
    WriteBytes("theirs.dat", kOld);
    ASSERT_EQ(chown("theirs.dat", c.uid, c.gid), 0);
    ASSERT_EQ(chmod("theirs.dat", c.mode), 0);
    const ReplaceResult r = ReplaceFile("theirs.dat", kNew);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.way, ReplaceWay::kBeside);
    const struct stat st = StatOf("theirs.dat");
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(ReadBytes("theirs.dat"), kNew);
  }
}

TEST_F(ReplaceFileTest, AHardLinkedFileIsWrittenInPlaceUnderEveryName) {
  // A short content shows leftover old bytes are cut off, a long one that the file grows; a link
  // count of 2 shows no new inode took the name.
  for (const std::string& content : {std::string("short\n"), std::string(100000, 'x')}) {
    WriteBytes("a.dat", kOld);
    // create_hard_link fails if b.dat already exists, so the link from the previous round is
    // removed first.
    std::filesystem::remove("b.dat");
    std::filesystem::create_hard_link("a.dat", "b.dat");
    const ReplaceResult r = ReplaceFile("a.dat", content);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.way, ReplaceWay::kInPlace);
    EXPECT_EQ(ReadBytes("a.dat"), content);
    EXPECT_EQ(ReadBytes("b.dat"), content);
    EXPECT_EQ(StatOf("a.dat").st_nlink, 2u);
  }
}

TEST_F(ReplaceFileTest, WhereTheFolderRefusesANewNameTheFileIsWrittenInPlace) {
  const struct {
    const char* step;
    int err;
  } cases[] = {{"make_temp", EACCES}, {"make_temp", EROFS}, {"rename", EPERM}, {"rename", EBUSY}};
  for (const auto& c : cases) {
    WriteBytes("f.dat", kOld);
    const ino_t inode = StatOf("f.dat").st_ino;
    const ReplaceResult r = ReplaceFile("f.dat", kNew, Failing(c.step, c.err));
    EXPECT_TRUE(r.ok) << c.step << ": " << r.error;
    EXPECT_EQ(r.way, ReplaceWay::kInPlace) << c.step;
    EXPECT_EQ(ReadBytes("f.dat"), kNew) << c.step;
    EXPECT_EQ(StatOf("f.dat").st_ino, inode) << c.step;
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"f.dat"}) << c.step;
  }
}

TEST_F(ReplaceFileTest, EveryFailureLeavesTheOldBytesAndNothingElse) {
  const struct {
    const char* step;
    int err;
    bool hard_linked;  // written in place
    // The expected text is the system's message for the injected errno.
    const char* error;
  } cases[] = {
      {"write", ENOSPC, false, "No space left on device"},
      {"fsync", EIO, false, "Input/output error"},
      {"rename", EIO, false, "Input/output error"},
      {"make_temp", ENOSPC, false, "No space left on device"},
      {"write", ENOSPC, true, "No space left on device"},
      {"fsync", EIO, true, "Input/output error"},
  };
  for (const auto& c : cases) {
    // Each case runs with content shorter and longer than kOld, so a half write of either size
    // must not show through.
    for (const std::string& content : {std::string("short"), std::string(5000, 'n')}) {
      // Clears the hard link of an earlier case so the listing starts from f.dat alone.
      std::filesystem::remove("link.dat");
      WriteBytes("f.dat", kOld);
      if (c.hard_linked) std::filesystem::create_hard_link("f.dat", "link.dat");
      const ReplaceResult r = ReplaceFile("f.dat", content, Failing(c.step, c.err));
      EXPECT_FALSE(r.ok) << c.step;
      EXPECT_EQ(r.error, c.error) << c.step;
      EXPECT_EQ(ReadBytes("f.dat"), kOld) << c.step << " " << c.hard_linked;
      const std::vector<std::string> names = c.hard_linked
                                                 ? std::vector<std::string>{"f.dat", "link.dat"}
                                                 : std::vector<std::string>{"f.dat"};
      EXPECT_EQ(FolderNames(folder.Path()), names) << c.step;
    }
  }
  // A new file that cannot be written whole is not left behind.
  const ReplaceResult r = ReplaceFile("new.dat", kNew, Failing("write", ENOSPC));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(std::filesystem::exists("new.dat"));
}

TEST_F(ReplaceFileTest, DirectoriesAreRefusedAndDevicesWrittenWhereTheyAre) {
  std::filesystem::create_directory("dir");
  EXPECT_EQ(ReplaceFile("dir", kNew).error, "Is a directory");
  const ReplaceResult null = ReplaceFile("/dev/null", kNew);
  EXPECT_TRUE(null.ok) << null.error;
  EXPECT_EQ(null.way, ReplaceWay::kDevice);
  // /dev/full fails every write with ENOSPC, so a device's write error comes back as the result.
  EXPECT_EQ(ReplaceFile("/dev/full", kNew).error, "No space left on device");
}

TEST_F(ReplaceFileTest, APipeWithoutAReaderFailsAtOnceAndStaysAPipe) {
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  const ReplaceResult r = ReplaceFile("pipe", kNew);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "no program reads from it");
  struct stat st;
  // lstat rather than stat, so a pipe replaced by a file or a link would show; the name must still
  // be a FIFO.
  ASSERT_EQ(lstat("pipe", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Runs `body` as the user nobody in a child process; its result is the child's exit status.
int AsNobody(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group is dropped first, since after setuid the process could no longer change it; 100
    // marks a failed drop.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 200 marks a child that did not exit normally; both 100 and 200 lie outside the body's codes 0
  // to 4.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(ReplaceFileTest, AUserWhoMayWriteTheFileButNotChangeWhatItWasWritesInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user takes root";
  // The scratch folder is made 0755 so the other user can search it to reach the shared folder.
  chmod(folder.Path().c_str(), 0755);
  const struct {
    mode_t folder_mode, file_mode;
    bool written;
  } cases[] = {
      {0755, 0666, true},   // a folder the user cannot write
      {0777, 0666, true},   // root's file: the new file could not be given to root
      {0777, 0644, false},  // a file the user may not write is not replaced behind its back
  };
  for (const auto& c : cases) {
    const std::string dir = (folder.Path() / "shared").string(), file = dir + "/f.dat";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    WriteBytes(file, kOld);
    chmod(file.c_str(), c.file_mode);
    chmod(dir.c_str(), c.folder_mode);
    // In the child: 0 written in place, 2 refused with Permission denied, 3 another error, 4
    // written some other way.
    const int status = AsNobody([&] {
      const ReplaceResult r = ReplaceFile(file, kNew);
      if (!r.ok) return r.error == "Permission denied" ? 2 : 3;
      return r.way == ReplaceWay::kInPlace ? 0 : 4;
    });
    EXPECT_EQ(status, c.written ? 0 : 2) << std::oct << c.folder_mode << " " << c.file_mode;
    EXPECT_EQ(ReadBytes(file), c.written ? kNew : kOld);
    // The file stays root's with its mode, and no temporary file stays in the folder, whether it
    // was written or refused.
    EXPECT_EQ(StatOf(file).st_uid, 0u);
    EXPECT_EQ(StatOf(file).st_mode & 07777, c.file_mode);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"f.dat"});
  }
}

// A staged replacement writes its file beside the target and puts it in place only at Commit;
// one never committed leaves nothing, and a name taken meanwhile is not replaced.
TEST_F(ReplaceFileTest, AStagedReplacementTakesEffectOnlyWhenCommitted) {
  WriteBytes("old.png", kOld);
  {
    Outcome<StagedReplacement> staged = StagedReplacement::Stage("old.png", kNew);
    ASSERT_TRUE(staged) << staged.refusal().Text();
    Outcome<StagedReplacement> fresh = StagedReplacement::Stage("new.dat", kNew);
    ASSERT_TRUE(fresh) << fresh.refusal().Text();
    EXPECT_EQ(ReadBytes("old.png"), kOld);
    EXPECT_FALSE(std::filesystem::exists("new.dat"));
  }
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"old.png"});

  Outcome<StagedReplacement> staged = StagedReplacement::Stage("old.png", kNew);
  Outcome<StagedReplacement> fresh = StagedReplacement::Stage("new.dat", kNew);
  ASSERT_TRUE(staged && fresh);
  EXPECT_TRUE(staged->Commit());
  EXPECT_TRUE(fresh->Commit());
  // Created tells whether Commit made a new name: false for old.png, true for new.dat.
  EXPECT_FALSE(staged->Created());
  EXPECT_TRUE(fresh->Created());
  EXPECT_EQ(ReadBytes("old.png"), kNew);
  EXPECT_EQ(ReadBytes("new.dat"), kNew);
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"new.dat", "old.png"}));

  Outcome<StagedReplacement> late = StagedReplacement::Stage("late.dat", kNew);
  ASSERT_TRUE(late);
  // Commit must not overwrite a name that appeared after staging; it refuses with File exists and
  // the other program's bytes stay.
  WriteBytes("late.dat", kOld);  // another program took the name meanwhile
  const Outcome<> put = late->Commit();
  ASSERT_FALSE(put);
  EXPECT_EQ(put.refusal(), (Refusal{"late.dat", "", "File exists"}));
  EXPECT_EQ(ReadBytes("late.dat"), kOld);
  EXPECT_EQ(FolderNames(folder.Path()),
            (std::vector<std::string>{"late.dat", "new.dat", "old.png"}));
}

}  // namespace
