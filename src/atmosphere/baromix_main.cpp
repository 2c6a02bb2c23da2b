// baromix: the standard atmosphere and air-data calculator.
#include <cstdio>
#include <memory>

#include "atmosphere/batch_command_line.h"
#include "atmosphere/calculator_loop.h"
#include "atmosphere/calculator_screen.h"
#include "atmosphere/exit_report.h"
#include "console/console.h"
#include "runtime/fault_handler.h"
#include "terminal/program_run.h"
#include "terminal/terminal.h"

namespace {

// The quantities of the run: one set for the whole run.
AtmosphereState g_state;

}  // namespace

int main(int argc, char** argv) {
  // Any argument at all is handled by the command line and its status is returned; RunCommandLine
  // gives nullopt only when argc is below 2, so the terminal is opened only for a bare invocation.
  if (auto status = RunCommandLine(argc, argv, stdin, stdout, stderr)) return *status;
  TextScreen screen;
  std::unique_ptr<Terminal> terminal = Terminal::Open(screen);
  // Without a usable terminal the calculator cannot run, so it exits with status 1 before any
  // console is built.
  if (!terminal) {
    std::fputs(
        "baromix: needs a terminal on standard input and output, and TERM set to its type "
        "(not dumb)\n",
        stderr);
    return 1;
  }
  Console console(screen, *terminal, *terminal, terminal.get());
  Calculator calc{console, g_state, 1, 24, {}};
  InstallFaultHandler(FaultReportMiddle(), FaultReportClosing());
  return RunOnTerminal(*terminal, screen, [&] { StartCalculator(calc); });
}
