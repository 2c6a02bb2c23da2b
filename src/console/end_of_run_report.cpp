// The end-of-run report.
#include "console/end_of_run_report.h"

#include "numbers/number_format.h"
#include "runtime/program_end.h"
#include "text/safe_text.h"

void WriteEndOfRunReport(Console& c, const EndOfRunTexts& texts, const std::string& rescue_line) {
  const RunState& run = Run();
  // The console halts with 255 on Ctrl-Break and records no location; a 255 with a location is
  // reported as a fault below.
  if (run.exit_code == 255 && !run.error_addr) {
    c.WriteLn("TERMINATING DUE TO USER CTRL-BREAK");
    if (!rescue_line.empty()) c.WriteLn(SafeScreenText(rescue_line));
  } else if (run.exit_code != 0 || run.error_addr) {
    // A nonzero code without a recorded location reports the location of a default FaultLocation.
    const FaultLocation at = run.error_addr.value_or(FaultLocation{});
    c.Write("\a\aCritical ERROR Code: " + IntField(run.exit_code));
    c.WriteLn();
    c.WriteLn("at program location: " + HexWord(at.segment) + ":" + HexWord(at.offset));
    c.WriteLn();
    for (const std::string& line : texts.gremlin) c.WriteLn(line);
    if (!rescue_line.empty()) c.WriteLn(SafeScreenText(rescue_line));
    c.WriteLn();
    for (const std::string& line : texts.closing) c.WriteLn(line);
  }
  c.WriteLn();
  c.WriteLn(texts.thanks);
}

std::string FaultReportMiddle(const EndOfRunTexts& texts) {
  std::string text = "\n";
  for (const std::string& line : texts.gremlin) text += line + "\n";
  return text;
}

std::string FaultReportClosing(const EndOfRunTexts& texts) {
  std::string text = "\n";
  for (const std::string& line : texts.closing) text += line + "\n";
  return text + "\n" + texts.thanks + "\n";
}

void InstallEndOfRunReport(std::function<void()> report) {
  // Installing nullptr returns the current procedure so it can be kept; the new one hands back to
  // it after the report, with the fault cleared so the process ends with 0.
  ExitProcedure previous = InstallExitProc(nullptr);
  InstallExitProc([report = std::move(report), previous] {
    report();
    Run().exit_proc = previous;
    Run().error_addr.reset();
    Run().exit_code = 0;
  });
}
