// The end-of-run report of the curve fitter.
#include "shell/exit_report.h"

#include "console/end_of_run_report.h"
#include "runtime/program_end.h"
#include "shell/curvada_version.h"
#include "shell/rescue_file.h"

namespace {

// Signature lines are pushed right by these 38 spaces.
const std::string kIndent(38, ' ');

// The pieces the report writers and the fault handler share: a first group of lines, a second
// group with the version number spliced into its second line, and a closing thank-you line.
const EndOfRunTexts kTexts{
    {
        "Curvada is almost completely Bomb-Proof but a GREMLIN just",
        "trashed your work...I hope you saved the data as suggested",
        "in: Curvada.hlp",
    },
    {
        "Please note what you were doing when this happened and the version",
        std::string("number (Curvada ") + kCurvadaVersion +
            "), and report it to the maintainers of Curvada.",
        "",
        kIndent + "The Curvada maintainers",
        kIndent + "Curvada curve fitting project",
    },
    "Thank YOU for using Curvada!",
};

}  // namespace

std::string FaultReportMiddle() {
  return FaultReportMiddle(kTexts);
}
std::string FaultReportClosing() {
  return FaultReportClosing(kTexts);
}

void ExitReport(CurveFitter& fitter) {
  Console& c = fitter.console;
  const RunState& run = Run();
  c.SetCheckBreak(false);
  // Ctrl-Break and faults must not take the user's points with them.
  std::string rescue_line;
  // A rescue is tried only when the run ends with a nonzero exit code or an error address, and
  // only when the start directory is known; otherwise rescue_line stays empty.
  if ((run.exit_code != 0 || run.error_addr) && !fitter.shell.StartDirectory.empty())
    rescue_line =
        RescueReportLine(fitter.data, IncomingPoints(fitter.shell), fitter.shell.StartDirectory);
  // Graphics are closed and the last text mode is restored before the report, so that its lines
  // appear on a text screen.
  CloseGraphics(fitter.graphics, c);
  c.SetTextMode(c.LastMode());
  WriteEndOfRunReport(c, kTexts, rescue_line);
}

void InstallExitReport(CurveFitter& fitter) {
  // The lambda keeps a reference, so fitter must stay alive until the end-of-run procedure has
  // run.
  InstallEndOfRunReport([&fitter] { ExitReport(fitter); });
}
