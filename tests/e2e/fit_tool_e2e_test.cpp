// curvada-fit as a user runs it: what it reads is a regular file of bounded lines, what it
// writes never costs the old file or an input, and no name given reaches the terminal as
// control bytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "dataset/scratch_folder.h"
#include "e2e/pty_session.h"

namespace {

const std::string kFitTool = std::string(BUILD_DIR) + "/curvada-fit";
// Three points in a plain text file, good for an order 1 fit. The tests use them as an input whose
// bytes must come through unchanged.
const std::string kPoints = "1 2\n2 4\n3 5\n";

struct Ended {
  int status;          // -1 when it did not end within 5 seconds
  std::string output;  // what it wrote to the terminal
};

// This waits up to five seconds and returns everything the tool wrote to its terminal, ANSI
// sequences included.
Ended Fit(std::vector<std::string> args) {
  PtyOptions options;
  options.args = std::move(args);
  PtySession session(kFitTool, options);
  const int status = session.WaitExit(5000);
  return {status, session.Output()};
}

// This matches the tool's prefixed message anywhere in the captured output.
bool Says(const Ended& run, const std::string& message) {
  return run.output.find("curvada-fit: " + message) != std::string::npos;
}

class FitTool : public ::testing::Test {
 protected:
  // The relative names in these tests are expected to end up in this folder, as the listing in the
  // failed-write test checks.
  ScratchFolder folder;
};

TEST_F(FitTool, PointsAreReadOnlyFromARegularFileOfBoundedLines) {
  // This is a named pipe, so opening it would block without a writer.
  ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
  std::filesystem::create_directory("folder.txt");
  WriteBytes("long.txt", "1 2\n1" + std::string(70000, '0') + " 2\n");
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"/dev/zero", "/dev/zero: cannot be read: it is not a regular file"},
      {"pipe.txt", "pipe.txt: cannot be read: it is not a regular file"},
      {"folder.txt", "folder.txt: cannot be read: is a folder"},
      {"long.txt", "long.txt: line 2 is longer than 65536 characters"},
  };
  for (const auto& c : cases) {
    const Ended run = Fit({"--order", "1", "--plot", "out.png", c.input});
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_TRUE(Says(run, c.message)) << run.output;
    // A refused input must leave no picture behind.
    EXPECT_FALSE(std::filesystem::exists("out.png")) << c.input;
  }
}

TEST_F(FitTool, AnOutputThatIsTheInputIsRefused) {
  WriteBytes("a.txt", kPoints);
  // Each output below reaches the same file as the input by another route: a hard link, a symbolic
  // link, the same name, or the name with ./ in front.
  std::filesystem::create_hard_link("a.txt", "hard.png");
  std::filesystem::create_symlink("a.txt", "soft.png");
  std::filesystem::create_symlink("a.txt", "soft.dat");
  const struct {
    const char* option;
    const char* output;
  } cases[] = {{"--plot", "hard.png"},
               {"--plot", "soft.png"},
               {"--save", "soft.dat"},
               {"--save", "a.txt"},
               {"--save", "./a.txt"}};
  for (const auto& c : cases) {
    const Ended run = Fit({"--order", "1", c.option, c.output, "a.txt"});
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_TRUE(Says(run, std::string(c.option) + ": " + c.output + " is the input file itself"))
        << run.output;
    // The input's bytes are intact after every refusal.
    EXPECT_EQ(ReadBytes("a.txt"), kPoints) << c.output;
  }
}

TEST_F(FitTool, AFailedWriteKeepsTheOldImageAndLeavesNoNewFile) {
  WriteBytes("a.txt", kPoints);
  ASSERT_EQ(Fit({"--order", "1", "--plot", "out.png", "a.txt"}).status, 0);
  const std::string good = ReadBytes("out.png");
  ASSERT_GT(good.size(), 100u);
  WriteBytes("b.txt", "1 5\n2 1\n3 4\n4 0.5\n");
  Ended run;
  {
    // A disk that fills up: every write past 100 bytes fails, in the program started now.
    rlimit old;
    // The child inherits resource limits at spawn. So the limit is lowered just before PtySession
    // starts the tool and restored just after, which leaves the test's own later writes unlimited.
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 100 bytes is less than the good image, which the check above requires to be more than 100
    // bytes, so writing the new image must fail.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    PtyOptions options;
    options.args = {"--order", "1", "--save", "new.dat", "--plot", "out.png", "b.txt"};
    PtySession session(kFitTool, options);
    setrlimit(RLIMIT_FSIZE, &old);
    run = {session.WaitExit(5000), session.Output()};
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Says(run, "out.png: cannot be written: File too large")) << run.output;
  // The picture from the first run is still byte for byte the same.
  EXPECT_EQ(ReadBytes("out.png"), good);
  // The listing shows no new.dat and no other file left behind by the failed run.
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"a.txt", "b.txt", "out.png"}));

  // As a picture name, /dev/full is refused as a usage error (status 2). As a save target, the
  // write itself fails with status 1.
  const Ended full = Fit({"--order", "1", "--plot", "/dev/full", "a.txt"});
  EXPECT_EQ(full.status, 2) << "a device is not a picture's name";
  const Ended saved = Fit({"--order", "1", "--save", "/dev/full", "a.txt"});
  EXPECT_EQ(saved.status, 1);
  EXPECT_TRUE(Says(saved, "/dev/full: cannot be written: No space left on device")) << saved.output;
}

TEST_F(FitTool, NamesGivenReachTheTerminalWithoutControlBytes) {
  const std::string evil = "inj\x1b]0;PWNED\x07\x1b[31mRED\xc2\x9b";
  const std::string shown = "inj\u2190]0;PWNED\u2022\u2190[31mRED?";
  WriteBytes(evil + ".txt", "1 2\nx 4\n3 5\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{evil + ".txt"}, shown + ".txt: line 2:"},
      {{"missing" + evil}, "missing" + shown + ": cannot be read"},
      {{"--plot", evil + ".png", "--order", "1", "missing"}, "missing: cannot be read"},
      {{"--plot", evil, "x.txt"}, "--plot: \"" + shown},
  };
  for (const auto& c : cases) {
    const Ended run = Fit(c.args);
    // Greater or equal, because a case may end as a usage error (2) or as a failure (1).
    EXPECT_GE(run.status, 1);
    EXPECT_TRUE(Says(run, c.message)) << run.output;
    // No escape byte and no bell from the names may reach the terminal.
    EXPECT_EQ(run.output.find_first_of("\x1b\x07"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xc2\x9b"), std::string::npos) << run.output;
  }
}

// An input that takes more than a second shows the points read on the terminal, and the line is
// gone when the report is written.
TEST_F(FitTool, TheProgressLineShowsOnATerminalAndIsErasedBeforeTheReport) {
  PtyOptions options;
  // The pipeline sends two points, pauses 1.5 seconds, then sends two more, so reading takes
  // longer than a second while the tool's output is a terminal.
  options.args = {"-c", "(printf 'x,y\\n1,2\\n2,3\\n'; sleep 1.5; printf '3,5\\n4,4\\n') | " +
                            kFitTool + " --order 1 -"};
  PtySession session("/bin/sh", options);
  EXPECT_EQ(session.WaitExit(8000), 0);
  const std::string& output = session.Output();
  const size_t shown = output.find("curvada-fit: 4 points read");
  ASSERT_NE(shown, std::string::npos) << output;
  // After the progress text comes a carriage return and an erase-to-end-of-line sequence, which
  // wipes the progress line before the report.
  EXPECT_NE(output.find("\r\x1b[K", shown), std::string::npos);
  // This text must be gone from the emulated screen, while the final count remains.
  EXPECT_FALSE(session.ScreenContains("million a second")) << session.ScreenText();
  EXPECT_TRUE(session.ScreenContains("4 points read from standard input")) << session.ScreenText();
}

}  // namespace
