// The end-of-run report of the calculator.
#include "atmosphere/exit_report.h"

#include "atmosphere/calculator_screen.h"
#include "common/number_format.h"
#include "common/program_end.h"

namespace {

constexpr const char* kGremlin[] = {
    "Baromix is almost completely Bomb-Proof but a GREMLIN just",
    "trashed your work!",
};
constexpr const char* kRequest[] = {
    "Please note the error conditions and your version number",
    "of Baromix and mail to:",
};
// Where a fault goes: the project, not a person or a postal address.
const std::string kContact[] = {
    "the maintainers of the Baromix project,",
    "with what you typed last and the figures",
    std::string("on the screen (Baromix version ") + kBaromixVersion + ").",
};
constexpr char kSignature[] = "The Baromix maintainers";
const std::string kIndent(10, ' ');

}  // namespace

std::string FaultReportMiddle() {
  std::string text = "\n";
  for (const char* line : kGremlin) text += std::string(line) + "\n";
  return text;
}

std::string FaultReportClosing() {
  std::string text = "\n";
  for (const char* line : kRequest) text += std::string(line) + "\n";
  for (const std::string& line : kContact) text += kIndent + line + "\n";
  text += "\n" + kIndent + kSignature + "\n";
  return text + "\nThank YOU for using Baromix!\n";
}

void ExitReport(Console& c) {
  RunState& run = Run();
  c.SetCheckBreak(false);
  c.SetTextMode(c.Screen().StartupMode());
  if (run.exit_code == 255 && !run.error_addr) {
    c.WriteLn("TERMINATING DUE TO USER CTRL-BREAK");
  } else if (run.exit_code != 0 || run.error_addr) {
    FaultLocation at = run.error_addr.value_or(FaultLocation{});
    c.Write("\a\aCritical ERROR Code: " + IntField(run.exit_code));
    c.WriteLn();
    c.WriteLn("at program location: " + HexWord(at.segment) + ":" + HexWord(at.offset));
    c.WriteLn();
    for (const char* line : kGremlin) c.WriteLn(line);
    c.WriteLn();
    for (const char* line : kRequest) c.WriteLn(line);
    for (const std::string& line : kContact) c.WriteLn(kIndent + line);
    c.WriteLn();
    c.WriteLn(kIndent + kSignature);
  }
  c.WriteLn();
  c.WriteLn("Thank YOU for using Baromix!");
}

void InstallExitReport(Console& console) {
  ExitProcedure previous = InstallExitProc(nullptr);
  InstallExitProc([&console, previous] {
    ExitReport(console);
    Run().exit_proc = previous;
    Run().error_addr.reset();
    Run().exit_code = 0;
  });
}
