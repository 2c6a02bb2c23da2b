// Running and ending a full-screen program.
#include "terminal/program_run.h"

#include <csignal>

int RunOnTerminal(Terminal& terminal, const TextScreen& screen, const std::function<void()>& body,
                  const std::function<void()>& on_abnormal_end) {
  // Starts as a halt, so a body that returns without throwing is treated as one and runs the exit
  // procedures.
  ProgramEnd end{EndKind::kHalt, 0};
  try {
    body();
  } catch (const ProgramEnd& e) {
    end = e;
  }
  if (end.kind == EndKind::kHalt) {
    const int status = RunExitProcedures();
    terminal.Close(LastScreenText(screen));
    return status;
  }
  if (on_abnormal_end) {
    try {
      // A ProgramEnd thrown here is swallowed so that the terminal is still closed below.
      on_abnormal_end();
    } catch (const ProgramEnd&) {
    }
  }
  terminal.Close();
  // End of input counts as SIGHUP, so SIGTERM (15) gives 143.
  return 128 + (end.kind == EndKind::kSignal ? end.code : SIGHUP);
}
