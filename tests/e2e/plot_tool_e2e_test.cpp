// curvada-plot as a user runs it: what it reads is a bounded regular file, what it writes never
// costs the old file or an input, and no name given reaches the terminal as control bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

// The tool is started by its path in the build folder.
const std::string kPlotTool = std::string(BUILD_DIR) + "/curvada-plot";
const std::string kPoints = "1 2\n2 4\n3 5\n";

struct Ended {
  int status;          // -1 when it did not end within 5 seconds
  std::string output;  // what it wrote to the terminal
};

// Runs the tool in a fresh pseudo-terminal and waits up to 5000 ms. options.cwd stays empty, so
// the child runs in the test's current directory, where the relative names are made. The session
// is destroyed on return, which kills a child that has not exited, so a hang shows as status -1
// with whatever output had arrived.
Ended Plot(std::vector<std::string> args) {
  PtyOptions options;
  options.args = std::move(args);
  PtySession session(kPlotTool, options);
  const int status = session.WaitExit(5000);
  return {status, session.Output()};
}

// The message may stand anywhere in the output after the tool's prefix, so a trailing newline or
// other text does not matter.
bool Says(const Ended& run, const std::string& message) {
  return run.output.find("curvada-plot: " + message) != std::string::npos;
}

class PlotTool : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

TEST_F(PlotTool, PointsAreReadOnlyFromARegularFileOfBoundedLines) {
  // A child that opened the fifo for reading would block with no writer, and Plot would then
  // report -1 rather than the expected 1.
  ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
  std::filesystem::create_directory("folder.txt");
  // One line of 1 + 5000 + 2 = 5003 characters before its newline, which is past the 4096 limit.
  WriteBytes("long.txt", "1" + std::string(5000, '0') + " 2\n");
  // (16 << 20) + 10 = 16777226 spaces, 10 bytes over 16 MiB, so the size check fires even though
  // the only point is valid.
  WriteBytes("huge.txt", std::string((16 << 20) + 10, ' ') + "1 2\n");
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"/dev/zero", "cannot read /dev/zero (it is not a regular file)"},
      {"pipe.txt", "cannot read pipe.txt (it is not a regular file)"},
      {"folder.txt", "cannot read folder.txt (Is a directory)"},
      {"long.txt", "long.txt: line 1 is longer than 4096 characters"},
      {"huge.txt", "huge.txt: too large (more than 16 MiB)"},
  };
  // out.png is checked after each case, so a case that wrote it would also show up in the cases
  // after it.
  for (const auto& c : cases) {
    const Ended run = Plot({c.input, "out.png"});
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_TRUE(Says(run, c.message)) << run.output;
    EXPECT_FALSE(std::filesystem::exists("out.png")) << c.input;
  }
}

TEST_F(PlotTool, AnOutputThatIsTheInputIsRefused) {
  WriteBytes("a.txt", kPoints);
  std::filesystem::create_hard_link("a.txt", "hard.txt");
  std::filesystem::create_symlink("a.txt", "soft.png");
  // The same file reached four ways: its own name, a hard link to the same inode, a symlink, and a
  // path with "./". Each must be refused and leave a.txt byte for byte as it was.
  for (const char* output : {"a.txt", "hard.txt", "soft.png", "./a.txt"}) {
    const Ended run = Plot({"a.txt", output});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_TRUE(Says(run, std::string(output) + " is the points file itself")) << run.output;
    EXPECT_EQ(ReadBytes("a.txt"), kPoints) << output;
  }
}

TEST_F(PlotTool, AFailedWriteKeepsTheOldImage) {
  WriteBytes("a.txt", kPoints);
  ASSERT_EQ(Plot({"a.txt", "out.png"}).status, 0);
  const std::string good = ReadBytes("out.png");
  ASSERT_GT(good.size(), 100u);
  WriteBytes("b.txt", "1 5\n2 1\n3 4\n4 0\n");
  Ended run;
  {
    // A disk that fills up: every write past 100 bytes fails, in the program started now.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit drops to 100 bytes, so the old value can be put back.
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    PtyOptions options;
    options.args = {"b.txt", "out.png"};
    // The child is forked here and inherits the 100-byte limit; the parent restores its own limit
    // right after. A child killed by SIGXFSZ would report 128 + SIGXFSZ, so the expected status 1
    // needs an ordinary failed write.
    PtySession session(kPlotTool, options);
    setrlimit(RLIMIT_FSIZE, &old);
    run = {session.WaitExit(5000), session.Output()};
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Says(run, "cannot write out.png (File too large)")) << run.output;
  EXPECT_EQ(ReadBytes("out.png"), good);
  // Exactly the three names remain: the failed run leaves no file of its own beside out.png.
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"a.txt", "b.txt", "out.png"}));

  // Every write to /dev/full fails with ENOSPC, so no limit is needed for this case.
  const Ended full = Plot({"a.txt", "/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(Says(full, "cannot write /dev/full (No space left on device)")) << full.output;
}

TEST_F(PlotTool, NamesGivenReachTheTerminalWithoutControlBytes) {
  const std::string evil = "inj\x1b]0;PWNED\x07\x1b[31mRED\xc2\x9b";
  // In the expected text each ESC becomes U+2190, the BEL becomes U+2022 and the final two-byte
  // sequence becomes '?'.
  const std::string shown = "inj\u2190]0;PWNED\u2022\u2190[31mRED?";
  WriteBytes(evil + ".txt", "1 2\nx 4\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{evil + ".txt", "out.png"}, shown + ".txt: point 2 is not a pair of numbers"},
      {{"missing" + evil, "out.png"}, "cannot read missing" + shown},
      {{"--" + evil}, "unknown argument '--" + shown + "'"},
  };
  // A name reaches a message three ways: a bad point in the file, a file that cannot be opened,
  // and an unknown argument.
  for (const auto& c : cases) {
    const Ended run = Plot(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Says(run, c.message)) << run.output;
    EXPECT_EQ(run.output.find_first_of("\x1b\x07"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos) << run.output;
  }
}

}  // namespace
