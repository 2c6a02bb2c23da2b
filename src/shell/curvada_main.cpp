// curvada and curvada87: the least-squares curve fitter.
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "runtime/fault_handler.h"
#include "shell/commands.h"
#include "shell/curvada_version.h"
#include "shell/exit_report.h"
#include "shell/rescue_file.h"
#include "terminal/graphics_display.h"
#include "terminal/program_run.h"
#include "terminal/terminal.h"
#include "text/safe_text.h"

namespace {

const char kHelp[] =
    "Usage: %s [--no-mouse] [--mosaic KIND] [--help | --version | FILE]\n"
    "\n"
    "An interactive least-squares polynomial curve fitter for an 80 x 25 terminal.\n"
    "Type or read up to 300 points (X, F(X)), fit a polynomial of order 1 to 14,\n"
    "review coefficients, error estimates and residuals, plot points and curve,\n"
    "smooth, interpolate, save and print. Every command is one key; Enter shows\n"
    "the command menu, H the help file (CURVADA.HLP), Q ends the program.\n"
    "Printed reports are appended to LPT1.TXT in the starting directory.\n"
    "FILE is read after the start-up screen as the F command reads it: the program's\n"
    "data file, or a column file (comma, semicolon, tab or blank separated) whose\n"
    "first two numeric columns are X and F(X); a name without \".\" gets \".dat\".\n"
    "\n"
    "  --no-mouse  leave the mouse to the terminal: no clicks or wheel on the plot\n"
    "  --mosaic KIND  how a terminal without pixel graphics draws plots: braille,\n"
    "                 sextant, quadrant, block (half blocks) or ascii; the same as\n"
    "                 the environment variable CURVADA_MOSAIC, which it overrides.\n"
    "\n"
    "NO_COLOR set and not empty: no colour on the text screens; highlighted\n"
    "rows show in reverse video.\n";

// The records of the run: static, so that they outlive every command and the signal and exit
// handlers that write the rescue file can reach them without a pointer set up at run time.
DataSet g_data;
ShellState g_shell;

// curvada87 computes with hardware floating point; every machine it runs on must have it.
bool HasFloatingPointUnit() {
  volatile double a = 1.0, b = 3.0;
  return DBL_MANT_DIG == 53 && a / b * b == 1.0;
}

// Takes "--mosaic KIND" or "--mosaic=KIND" out of the arguments. False (with the message
// written) for a kind that does not exist or a missing one.
bool TakeMosaicOption(std::vector<char*>& args, std::optional<MosaicSymbols>& chosen) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string_view value;
    size_t taken = 1;
    if (arg == "--mosaic") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "%s: --mosaic needs a kind (try --help)\n", kProgramName);
        return false;
      }
      value = args[i + 1];
      taken = 2;
    } else if (arg.starts_with("--mosaic=")) {
      value = arg.substr(9);
    } else {
      continue;
    }
    chosen = MosaicSymbolsNamed(value);
    if (!chosen) {
      std::fprintf(stderr, "%s: unknown mosaic '%s' (braille, sextant, quadrant, block or ascii)\n",
                   kProgramName, SafeText(std::string(value)).c_str());
      return false;
    }
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + taken));
    --i;
  }
  return true;
}

std::string StartDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

int main(int argc, char** argv) {
  char help[sizeof kHelp + 64];
  std::snprintf(help, sizeof help, kHelp, kProgramName);
  const bool mouse = !TakeOption(argc, argv, "--no-mouse");
  std::vector<char*> args(argv, argv + argc);
  std::optional<MosaicSymbols> mosaic;
  if (!TakeMosaicOption(args, mosaic)) return 2;
  argc = static_cast<int>(args.size());
  argv = args.data();
  // One name that is not an option is a file to read at the start.
  std::string start_file;
  if (argc == 2 && argv[1][0] != '-' && argv[1][0] != 0) {
    start_file = argv[1];
  } else if (argc >= 2 && std::strcmp(argv[1], "-") == 0) {
    std::fprintf(stderr, "%s: - (standard input) cannot be read: the keyboard is the input\n",
                 kProgramName);
    return 2;
  } else if (argc > 2 && argv[1][0] != '-') {
    std::fprintf(stderr, "%s: one file at most (try --help)\n", kProgramName);
    return 2;
  } else if (auto status = HandleCommandLine(argc, argv, kProgramName, kCurvadaVersion, help)) {
    return *status;
  }
#ifdef CURVADA87
  if (!HasFloatingPointUnit()) {
    std::puts("Numeric co-processor required");
    return 255;
  }
#else
  (void)HasFloatingPointUnit;
#endif
  Printer printer(StartDirectory() + "/LPT1.TXT");
  Graphics graphics;
  std::string message;
  if (!RegisterDrivers(graphics, message)) {
    std::printf("%s\n\nProgram Terminating!\n", message.c_str());
    return 0;
  }

  TextScreen screen;
  std::unique_ptr<GraphicsDisplay> display;  // outlives the terminal that presents it
  std::unique_ptr<Terminal> terminal = Terminal::Open(screen);
  if (!terminal) {
    // Nothing can show a plot: initialisation fails before the console is taken.
    graphics.HardwarePresent = false;
    InitGraphics(graphics, message);
    std::printf("Graphics Initialization Error: %s\n", message.c_str());
    return 0;
  }
  DisplayFacts facts = DetectGraphicsDisplay(*terminal, environ);
  if (mosaic) facts.symbols = *mosaic;
  display = std::make_unique<GraphicsDisplay>(graphics.Screen, facts);
  terminal->SetGraphicsPresenter(display.get());
  terminal->SetMouseAllowed(mouse);
  Console console(screen, *terminal, *terminal, terminal.get());
  CurveFitter fitter{console, g_data, g_shell, printer, graphics};
  g_shell.StartDirectory = StartDirectory();
  g_shell.StartFile = start_file;
  PrepareFaultRescue(g_shell.StartDirectory);
  console.SetWaitHook([] { KeepFaultRescueCopy(g_data, IncomingPoints(g_shell)); });
  SetFaultRescueHook(RescueFromFault);
  InstallFaultHandler(FaultReportMiddle(), FaultReportClosing());
  return RunOnTerminal(
      *terminal, screen, [&] { CommandLoop(fitter, terminal->ColourCapable()); },
      [] { WriteRescueFile(g_data, IncomingPoints(g_shell), g_shell.StartDirectory); });
}
