// baromix: the standard atmosphere and air-data calculator.
#include <cstdio>
#include <memory>

#include "atmosphere/calculator_loop.h"
#include "atmosphere/calculator_screen.h"
#include "atmosphere/exit_report.h"
#include "common/console.h"
#include "common/fault_handler.h"
#include "common/program_run.h"
#include "common/terminal.h"

namespace {

const char kHelp[] =
    "Usage: baromix [--help | --version]\n"
    "\n"
    "A standard atmosphere and air-data calculator for an 80 x 25 terminal.\n"
    "One screen shows pressure and density altitude, calibrated, true and\n"
    "equivalent airspeed, the speed of sound, static, dynamic and impact\n"
    "pressure, static and total temperature, the pressure, density and\n"
    "temperature ratios, Mach number, air density and Reynolds number.\n"
    "Press the letter of a quantity, answer the unit question and type a value:\n"
    "every other quantity is recomputed. Q, Enter or Esc ends the program.\n";

// The quantities of the run: static, as the design keeps them.
AtmosphereState g_state;

}  // namespace

int main(int argc, char** argv) {
  if (auto status = HandleCommandLine(argc, argv, "baromix", kBaromixVersion, kHelp))
    return *status;
  TextScreen screen;
  std::unique_ptr<Terminal> terminal = Terminal::Open(screen);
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
