// Writes to a pipe never hold the program: a reader that stops reading costs a bounded wait, a
// reader that has gone is an error and no signal.
#include "runtime/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

namespace {

TEST(WriteAll, AReaderThatStopsReadingIsGivenUpAfterTheWait) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  const std::string job(1 << 20, 'x');  // more than any pipe holds
  const auto start = std::chrono::steady_clock::now();
  int err = 0;
  EXPECT_FALSE(WriteAll(ends[1], job, -1, err, 200));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(err, ETIMEDOUT);
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(WriteErrorText(err), "the program reading it stopped reading");
  close(ends[0]);
  close(ends[1]);
}

TEST(WriteAll, AReaderThatHasGoneIsAnErrorNotASignal) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  close(ends[0]);
  int err = 0;
  EXPECT_FALSE(WriteAll(ends[1], "data", -1, err, 200));  // SIGPIPE would end the test program
  EXPECT_EQ(err, EPIPE);
  close(ends[1]);
}

}  // namespace
