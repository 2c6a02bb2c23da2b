// The calculator's end-of-run report.
#include "atmosphere/exit_report.h"

#include <gtest/gtest.h>

#include "support/screen_test.h"

namespace {

// The fault case sets exit code 200 and an error address; after the report the exit procedures
// return 0 and the address is cleared, so the run hands over as a normal end.
TEST(ExitReport, FaultReportThenHandOverWithExitCodeZero) {
  ScreenHarness h;
  bool previous_ran = false;
  // Installed before the report so the test can see that the earlier exit procedure still runs
  // after the report.
  InstallExitProc([&] { previous_ran = true; });
  InstallExitReport(h.console);
  h.console.WriteLn("the calculator screen");
  ::Run().exit_code = 200;
  ::Run().error_addr = FaultLocation{0x0000, 0x1A2F};

  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_TRUE(previous_ran);
  EXPECT_FALSE(::Run().error_addr);
  // The fault report rings two bells, where a normal end rings none.
  EXPECT_EQ(h.Bells(), 2);
  // Row 1 shows the report rather than the calculator text written before it, and the address
  // prints as two groups of four hex digits.
  EXPECT_ROWS(h, 1, "Critical ERROR Code: 200", "at program location: 0000:1A2F", "",
              "Baromix is almost completely Bomb-Proof but a GREMLIN just", "trashed your work!",
              "", "Please note the error conditions and your version number",
              "of Baromix and mail to:", "          the maintainers of the Baromix project,",
              "          with what you typed last and the figures",
              "          on the screen (Baromix version 1.6).", "",
              "          The Baromix maintainers", "", "Thank YOU for using Baromix!");
}

// The fault handler writes the same report from text prepared in advance.
TEST(ExitReport, FaultHandlerTextMatchesTheReport) {
  ScreenHarness h;
  InstallExitReport(h.console);
  ::Run().exit_code = 216;
  ::Run().error_addr = FaultLocation{1, 2};
  RunExitProcedures();
  std::string screen;
  // From row 3 on, the screen must begin with the handler's prepared text, so the rows are joined
  // with newlines and compared as a prefix.
  for (int row = 3; row <= 25; ++row) screen += h.Row(row) + "\n";
  const std::string handler = FaultReportMiddle() + FaultReportClosing();
  EXPECT_EQ(screen.substr(0, handler.size()), handler);
}

TEST(ExitReport, NormalEndAndCtrlBreak) {
  ScreenHarness normal;
  InstallExitReport(normal.console);
  normal.console.WriteLn("the calculator screen");
  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_ROWS(normal, 1, "", "Thank YOU for using Baromix!");
  EXPECT_EQ(normal.Bells(), 0);

  ScreenHarness broken;
  InstallExitReport(broken.console);
  ::Run().exit_code = 255;
  // Exit code 255 is reported as a Ctrl-Break, with the terminating line above the thanks, yet the
  // exit procedures still return 0.
  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_ROWS(broken, 1, "TERMINATING DUE TO USER CTRL-BREAK", "", "Thank YOU for using Baromix!");
}

}  // namespace
