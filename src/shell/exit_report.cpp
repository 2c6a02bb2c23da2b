// The end-of-run report of the curve fitter.
#include "shell/exit_report.h"

#include "common/number_format.h"
#include "common/program_end.h"
#include "shell/rescue_file.h"

namespace {

constexpr const char* kGremlin[] = {
    "Curvada is almost completely Bomb-Proof but a GREMLIN just",
    "trashed your work...I hope you saved the data as suggested",
    "in: Curvada.hlp",
};
constexpr const char* kRequest[] = {
    "Please note what you were doing when this happened and the version",
    "number (Curvada 2.17), and report it to the maintainers of Curvada.",
};
constexpr const char* kNames[] = {
    "The Curvada maintainers",
    "Curvada curve fitting project",
};
const std::string kIndent(38, ' ');

void WriteRescueLine(CurveFitter& fitter) {
  if (!fitter.shell.RescueFileName.empty())
    fitter.console.WriteLn("Your data were saved in: " + fitter.shell.RescueFileName);
}

}  // namespace

std::string FaultReportMiddle() {
  std::string text = "\n";
  for (const char* line : kGremlin) text += std::string(line) + "\n";
  return text;
}

std::string FaultReportClosing() {
  std::string text = "\n";
  for (const char* line : kRequest) text += std::string(line) + "\n";
  text += "\n";
  for (const char* line : kNames) text += kIndent + line + "\n";
  return text + "\nThank YOU for using Curvada!\n";
}

void ExitReport(CurveFitter& fitter) {
  Console& c = fitter.console;
  RunState& run = Run();
  c.SetCheckBreak(false);
  // Ctrl-Break and faults must not take the user's points with them.
  if ((run.exit_code != 0 || run.error_addr) && !fitter.shell.StartDirectory.empty())
    fitter.shell.RescueFileName = WriteRescueFile(fitter.data, fitter.shell.StartDirectory);
  CloseGraph(fitter.graphics, c);
  c.SetTextMode(c.LastMode());
  if (run.exit_code == 255 && !run.error_addr) {
    c.WriteLn("TERMINATING DUE TO USER CTRL-BREAK");
    WriteRescueLine(fitter);
  } else if (run.exit_code != 0 || run.error_addr) {
    FaultLocation at = run.error_addr.value_or(FaultLocation{});
    c.Write("\a\aCritical ERROR Code: " + IntField(run.exit_code));
    c.WriteLn();
    c.WriteLn("at program location: " + HexWord(at.segment) + ":" + HexWord(at.offset));
    c.WriteLn();
    for (const char* line : kGremlin) c.WriteLn(line);
    WriteRescueLine(fitter);
    c.WriteLn();
    for (const char* line : kRequest) c.WriteLn(line);
    c.WriteLn();
    for (const char* line : kNames) c.WriteLn(kIndent + line);
  }
  c.WriteLn();
  c.WriteLn("Thank YOU for using Curvada!");
}

void InstallExitReport(CurveFitter& fitter) {
  ExitProcedure previous = InstallExitProc(nullptr);
  InstallExitProc([&fitter, previous] {
    ExitReport(fitter);
    // Hand over to the procedure replaced, with the fault cleared: the process ends with 0.
    Run().exit_proc = previous;
    Run().error_addr.reset();
    Run().exit_code = 0;
  });
}
