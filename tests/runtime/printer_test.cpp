// The printer's file may be a pipe: no reader, or one that stops reading, never holds the
// program; the print is refused with a reason.
#include "runtime/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "dataset/scratch_folder.h"

namespace {

using std::chrono::steady_clock;

TEST(Printer, APipeWithoutAReaderIsRefusedAtOnce) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo("LPT1.TXT", 0644), 0);
  Printer printer("LPT1.TXT");
  const auto start = steady_clock::now();
  const Outcome<> printed = printer.Print("report\r\n");
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_FALSE(printed);
  EXPECT_EQ(printed.refusal(), (Refusal{"LPT1.TXT", "", "no program reads from it"}));
}

TEST(Printer, APipeWhoseReaderStopsReadingIsGivenUpAfterTheWait) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo("LPT1.TXT", 0644), 0);
  const int reader = open("LPT1.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // and never reads
  ASSERT_GE(reader, 0);
  Printer printer("LPT1.TXT", 300);
  const auto start = steady_clock::now();
  const Outcome<> printed = printer.Print(std::string(1 << 20, 'x'));
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(3));
  ASSERT_FALSE(printed);
  EXPECT_EQ(printed.refusal(), (Refusal{"LPT1.TXT", "", "the program reading it stopped reading"}));
  close(reader);
}

TEST(Printer, APipeThatIsReadTakesTheJob) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo("LPT1.TXT", 0644), 0);
  const int reader = open("LPT1.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Printer printer("LPT1.TXT");
  const Outcome<> printed = printer.Print("report\r\n\f\r\n");
  EXPECT_TRUE(printed) << printed.refusal().Text();
  char got[32] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 11);
  EXPECT_STREQ(got, "report\r\n\f\r\n");
  close(reader);
}

TEST(Printer, ATerminalIsRefused) {
  ScratchFolder folder;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::filesystem::create_symlink(ptsname(master), "LPT1.TXT");
  Printer printer("LPT1.TXT");
  const Outcome<> printed = printer.Print("report\r\n");
  ASSERT_FALSE(printed);
  EXPECT_EQ(printed.refusal(), (Refusal{"LPT1.TXT", "", "it is a terminal"}));
  close(master);
}

// A file-size limit reached part way through a job: the job is refused and taken back whole,
// whether the file was empty or held earlier jobs; a file the job made is removed.
TEST(Printer, AJobCutOffByAFullDiskIsTakenBackWhole) {
  const std::string earlier = "earlier report\r\n\f\r\n";
  for (const std::string& before : {std::string(), earlier, std::string("new")}) {
    ScratchFolder folder;
    if (before != "new") WriteBytes("LPT1.TXT", before);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const Outcome<> printed = Printer("LPT1.TXT").Print(std::string(10000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_FALSE(printed);
    EXPECT_EQ(printed.refusal(), (Refusal{"LPT1.TXT", "", "File too large"}));
    if (before == "new")
      EXPECT_FALSE(std::filesystem::exists("LPT1.TXT"));
    else
      EXPECT_EQ(ReadBytes("LPT1.TXT"), before);
  }
}

}  // namespace
