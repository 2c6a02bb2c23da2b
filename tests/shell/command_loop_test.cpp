// The curve fitter's shell: start-up, the fixed screens, the key table and its preconditions,
// and the end-of-run report.
#include <gtest/gtest.h>

#include "shell/exit_report.h"
#include "support/fitter_test.h"

namespace {

// One row of 80 full-block characters, the bar drawn across rows 1 and 23 of the notice screen.
const std::string kBar = [] {
  std::string bar;
  for (int i = 0; i < 80; ++i) bar += "\u2588";
  return bar;
}();
// The menu line shown on row 1 once Enter leaves the notice.
constexpr char kMenuWords[] =
    "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit";

// Plays the loop with `keys` and then runs the end-of-run procedures, as the program does.
std::optional<ProgramEnd> PlayToEnd(FitterHarness& h, std::string_view keys) {
  h.Type(keys);
  auto end = h.PlayLoop();
  // Only a halt runs the exit procedures; a run that just ran out of keys is left as it stands.
  if (end && end->kind == EndKind::kHalt) RunExitProcedures();
  return end;
}

TEST(CommandLoop, NoticeScreenWaitsWithoutTakingTheKey) {
  FitterHarness h;
  // x is not a command, so the screen left afterwards is the notice's own.
  h.Type("x");  // not a command: after the notice nothing else happens
  h.PlayLoop();
  EXPECT_EQ(h.Row(1), kBar);
  EXPECT_EQ(h.Row(2), "");
  EXPECT_EQ(h.Row(3), "CURVADA - LEAST-SQUARES POLYNOMIAL CURVE FITTING");
  EXPECT_EQ(h.Row(22), "");
  EXPECT_EQ(h.Row(23), kBar);
  EXPECT_EQ(h.Row(25), "HIT RETURN FOR COMMAND MENU");
  // The top-left cell is a full block in colour 14 on colour 0.
  EXPECT_EQ(h.screen.At(1, 1), (Cell{U'\u2588', 14, 0, false}));
  EXPECT_EQ(h.screen.At(1, 25).fg, 12);
  // Rows 3 to 21 hold the notice text and must fit in 78 columns.
  for (int row = 3; row <= 21; ++row) EXPECT_LE(h.Row(row).size(), 78u) << row;
  EXPECT_FALSE(h.data.HasData);
  EXPECT_TRUE(h.shell.Plot.RescaleNeeded);
}

TEST(CommandLoop, EnterShowsTheMenuScreen) {
  FitterHarness h;
  h.Type("{Enter}");
  h.PlayLoop();
  EXPECT_EQ(h.Row(1), kMenuWords);
  EXPECT_TRUE(h.Row(10).starts_with(std::string(21, ' ') + "Curvada Ver:2.17 Free Memory = "))
      << h.Row(10);
  EXPECT_TRUE(h.Row(10).ends_with(" bytes"));
  EXPECT_EQ(h.Row(11).substr(0, 7), "      C");
  EXPECT_EQ(h.screen.At(1, 1), (Cell{U'K', 15, 1, false}));
  EXPECT_EQ(h.screen.At(22, 10).fg, kDefaultColour);  // the colours of program start
  EXPECT_EQ(h.console.ColumnInWindow(), 1);
  EXPECT_EQ(h.screen.WindowBottom(), 1);  // the menu line stays the window
}

TEST(CommandLoop, NoDataMessageAfterTheBottomPromptIsWhole) {
  FitterHarness h;
  h.Type("e");
  h.PlayLoop();
  EXPECT_EQ(h.Row(25), "ERROR: You must first enter X and F(x) data");
  EXPECT_EQ(h.Row(24), "");
}

TEST(CommandLoop, EveryCommandNeedingDataRefusesWithoutIt) {
  for (char key : std::string("ELGZSP")) {
    FitterHarness h;
    // Adding 32 turns each capital into its lower-case letter, so the commands are checked as
    // typed in lower case.
    h.Type(std::string("{Enter}") + static_cast<char>(key + 32));
    h.PlayLoop();
    EXPECT_EQ(h.Row(1), "ERROR: You must first enter X and F(x) data") << key;
  }
  FitterHarness h;
  h.Type("{Enter}I");
  h.PlayLoop();
  EXPECT_EQ(h.Row(1), "ERROR: You must first run the LsqFit option");
  EXPECT_EQ(h.screen.At(1, 1).bg, 1);
}

TEST(CommandLoop, GraphWithNoPointsAnswersWithTheNoDataMessage) {
  FitterHarness h;
  // HasData with zero points must still be refused, not plotted.
  h.data.HasData = true;  // a file that declared 0 points
  h.data.PointCount = 0;
  h.Play([&] { RunCommand(h.fitter, 'G'); });
  EXPECT_EQ(h.Row(1), "ERROR: You must first enter X and F(x) data");
}

TEST(CommandLoop, QuitAndPgDnEndWithTheFarewell) {
  // Three ways to leave: q and PgDn straight away, and Q after the menu.
  for (const char* keys : {"q", "{PgDn}", "{Enter}Q"}) {
    FitterHarness h;
    auto end = PlayToEnd(h, keys);
    ASSERT_TRUE(end) << keys;
    EXPECT_EQ(end->kind, EndKind::kHalt);
    EXPECT_EQ(::Run().exit_code, 0);
    EXPECT_ROWS(h, 1, "", "Thank YOU for using Curvada!");
  }
}

TEST(CommandLoop, QuitWritesItsLineBeforeTheReport) {
  FitterHarness h;
  h.Type("q");
  h.PlayLoop();
  EXPECT_EQ(h.Row(1), "Thank you for using Curvada...TERMINATING!");
  EXPECT_EQ(h.screen.At(1, 1).fg, 15);
}

TEST(CommandLoop, CtrlBreakEndsWithItsReport) {
  FitterHarness h;
  auto end = PlayToEnd(h, "{Enter}{CtrlC}");
  ASSERT_TRUE(end);
  // The break ends with code 255, yet the report procedures leave exit_code at 0.
  EXPECT_EQ(end->code, 255);
  EXPECT_EQ(::Run().exit_code, 0);
  EXPECT_ROWS(h, 1, "TERMINATING DUE TO USER CTRL-BREAK", "", "Thank YOU for using Curvada!");
}

TEST(ExitReport, AFaultIsReportedWithCodeAndLocation) {
  FitterHarness h;
  h.Type("x");
  h.PlayLoop();  // installs the report
  ::Run().exit_code = 216;
  ::Run().error_addr = FaultLocation{0x0A3F, 0x01C9};
  // This call takes the bells rung so far, so the count checked later is only the report's.
  h.Bells();
  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_FALSE(::Run().error_addr);
  EXPECT_EQ(h.Bells(), 2);
  const std::string indent(38, ' ');
  EXPECT_ROWS(h, 1, "Critical ERROR Code: 216", "at program location: 0A3F:01C9", "",
              "Curvada is almost completely Bomb-Proof but a GREMLIN just",
              "trashed your work...I hope you saved the data as suggested", "in: Curvada.hlp", "",
              "Please note what you were doing when this happened and the version",
              "number (Curvada 2.17), and report it to the maintainers of Curvada.", "",
              indent + "The Curvada maintainers", indent + "Curvada curve fitting project", "",
              "Thank YOU for using Curvada!");
}

TEST(CommandLoop, AnExtendedKeyIsAZeroThenItsScanCode) {
  FitterHarness h;
  auto end = PlayToEnd(h, "{Enter}{F1}");  // F1's scan code 59 is ';': no command
  ASSERT_TRUE(end);
  // Neither 0 nor ';' is a command, so the keys run out with the menu still shown.
  EXPECT_EQ(end->kind, EndKind::kEndOfInput);
  EXPECT_EQ(h.Row(1), kMenuWords);
}

}  // namespace
