// The end-of-run report of the calculator.
#include "atmosphere/exit_report.h"

#include "atmosphere/baromix_version.h"
#include "console/end_of_run_report.h"

namespace {

// Ten spaces that indent the address lines of the report.
const std::string kIndent(10, ' ');

// Where a fault goes: the project, not a person or a postal address.
const EndOfRunTexts kTexts{
    {
        "Baromix is almost completely Bomb-Proof but a GREMLIN just",
        "trashed your work!",
    },
    {
        "Please note the error conditions and your version number",
        "of Baromix and mail to:",
        kIndent + "the maintainers of the Baromix project,",
        kIndent + "with what you typed last and the figures",
        kIndent + "on the screen (Baromix version " + kBaromixVersion + ").",
        "",
        kIndent + "The Baromix maintainers",
    },
    "Thank YOU for using Baromix!",
};

}  // namespace

std::string FaultReportMiddle() {
  // Both texts come from the same kTexts, so the fault handler and the end-of-run report share one
  // wording.
  return FaultReportMiddle(kTexts);
}
std::string FaultReportClosing() {
  return FaultReportClosing(kTexts);
}

void ExitReport(Console& c) {
  // Break checking is switched off and the screen is put back in its start-up text mode before the
  // report is written.
  c.SetCheckBreak(false);
  c.SetTextMode(c.Screen().StartupMode());
  WriteEndOfRunReport(c, kTexts);
}

void InstallExitReport(Console& console) {
  // The lambda captures `console` by reference, so the console must outlive the installed
  // procedure.
  InstallEndOfRunReport([&console] { ExitReport(console); });
}
