/*
 * Checks the end-of-run chain: Halt and RunError throw ProgramEnd with their code, and a later
 * procedure runs first and can hand over to the earlier one through exit_proc.
 */
#include "runtime/program_end.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramEnd, ProceduresRunInChainAndHandOver) {
  ::Run() = RunState{};
  std::vector<std::string> ran;
  InstallExitProc([&] { ran.push_back("first"); });
  // Installing null returns the procedure installed so far, here "first", which the second one
  // later hands over to.
  ExitProcedure previous = InstallExitProc(nullptr);
  InstallExitProc([&, previous] {
    ran.push_back("second saw " + std::to_string(::Run().exit_code));
    ::Run().exit_proc = previous;
    ::Run().exit_code = 0;
  });
  try {
    Halt(255);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 255);
  }
  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"second saw 255", "first"}));
}

TEST(ProgramEnd, RunErrorRecordsALocationInThisProgram) {
  ::Run() = RunState{};
  try {
    RunError(207);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 207);
  }
  ASSERT_TRUE(::Run().error_addr);
  EXPECT_NE(::Run().error_addr->segment | ::Run().error_addr->offset, 0);
}

}  // namespace
