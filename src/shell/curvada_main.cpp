// curvada and curvada87: the least-squares curve fitter.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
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
    "Usage: %s [--no-mouse] [--mosaic KIND] [--help | --version | [--x COL] [--y COL] FILE]\n"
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
    "  --x COL, --y COL  the column file's X and F(X) columns: a header name or a\n"
    "                 number from 1, as curvada-fit takes them\n"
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

// curvada87 computes with hardware floating point; every machine it runs on must have it. On
// today's machines the check cannot fail, but it stays because the program is documented to
// refuse, with its own message and exit status 255, a machine whose doubles are not IEEE
// doubles (a soft-float or 80-bit-only build would carry other digits into the data files).
bool HasFloatingPointUnit() {
  volatile double a = 1.0, b = 3.0;
  return DBL_MANT_DIG == 53 && a / b * b == 1.0;
}

// What the command line asks for: a run (with its settings and the file to read at the start),
// or an end at once with a status, its text written.
struct CommandLine {
  bool mouse = true;
  std::optional<MosaicSymbols> mosaic;
  std::string start_file;
  ColumnChoice columns;  // --x, --y
  std::optional<int> end_status;
};

CommandLine Ended(int status) {
  CommandLine line;
  line.end_status = status;
  return line;
}

// The words CLI11 leaves (no --no-mouse or --mosaic among them) are read by the first: none is a
// run; --help or -h and --version print their text; one name that is not an option is the file
// to read at the start; anything else is refused, naming that first word.
CommandLine ReadTheRest(const std::vector<std::string>& rest, const char* help, CommandLine line) {
  if (rest.empty()) return line;
  const std::string& first = rest.front();
  if (rest.size() == 1 && !first.empty() && first[0] != '-') {
    line.start_file = first;
    return line;
  }
  if (first == "-") {
    std::fprintf(stderr, "%s: - (standard input) cannot be read: the keyboard is the input\n",
                 kProgramName);
    return Ended(2);
  }
  if (rest.size() > 1 && (first.empty() || first[0] != '-')) {
    std::fprintf(stderr, "%s: one file at most (try --help)\n", kProgramName);
    return Ended(2);
  }
  if (first == "--help" || first == "-h") {
    std::fputs(help, stdout);
    return Ended(0);
  }
  if (first == "--version") {
    std::printf("%s %s\n", kProgramName, kCurvadaVersion);
    return Ended(0);
  }
  std::fprintf(stderr, "%s: unknown argument '%s' (try --help)\n", kProgramName,
               SafeText(first).c_str());
  return Ended(2);
}

// CLI11 reads the options, wherever they stand: --no-mouse, and --mosaic KIND (or
// --mosaic=KIND; the last one counts, and the first unknown kind is refused). The other words
// are left in their order for ReadTheRest, so that only the first word asks for help.
CommandLine ReadCommandLine(int argc, char** argv, const char* help) {
  CLI::App app(help, kProgramName);
  app.set_help_flag();
  app.allow_extras();
  CLI::Option* no_mouse = app.add_flag("--no-mouse")->disable_flag_override();
  CLI::Option* mosaic = app.add_option("--mosaic")->expected(1)->take_all();
  CLI::Option* x = app.add_option("--x")->expected(1)->take_last();
  CLI::Option* y = app.add_option("--y")->expected(1)->take_last();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A value-taking option at the end, or with "=" and nothing after it, is what CLI11 refuses;
    // its message names the option.
    const std::string what = e.what();
    const char* why = what.find("--x") != std::string::npos   ? "--x needs a column"
                      : what.find("--y") != std::string::npos ? "--y needs a column"
                                                              : "--mosaic needs a kind";
    std::fprintf(stderr, "%s: %s (try --help)\n", kProgramName, why);
    return Ended(2);
  }
  CommandLine line;
  line.mouse = no_mouse->count() == 0;
  if (x->count() > 0) line.columns.x = x->results().back();
  if (y->count() > 0) line.columns.y = y->results().back();
  for (const std::string& kind : mosaic->results()) {
    line.mosaic = MosaicSymbolsNamed(kind);
    if (!line.mosaic) {
      std::fprintf(stderr, "%s: unknown mosaic '%s' (braille, sextant, quadrant, block or ascii)\n",
                   kProgramName, SafeText(kind).c_str());
      return Ended(2);
    }
  }
  line = ReadTheRest(app.remaining(), help, line);
  if (!line.end_status && line.start_file.empty() &&
      (!line.columns.x.empty() || !line.columns.y.empty())) {
    std::fprintf(stderr, "%s: --x and --y choose the columns of a FILE: name one\n", kProgramName);
    return Ended(2);
  }
  return line;
}

std::string StartDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

int main(int argc, char** argv) {
  char help[sizeof kHelp + 64];
  std::snprintf(help, sizeof help, kHelp, kProgramName);
  const CommandLine command_line = ReadCommandLine(argc, argv, help);
  if (command_line.end_status) return *command_line.end_status;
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
  if (command_line.mosaic) facts.symbols = *command_line.mosaic;
  display = std::make_unique<GraphicsDisplay>(graphics.Screen, facts);
  terminal->SetGraphicsPresenter(display.get());
  terminal->SetMouseAllowed(command_line.mouse);
  Console console(screen, *terminal, *terminal, terminal.get());
  CurveFitter fitter{console, g_data, g_shell, printer, graphics};
  g_shell.StartDirectory = StartDirectory();
  g_shell.StartFile = command_line.start_file;
  g_shell.StartColumns = command_line.columns;
  PrepareFaultRescue(g_shell.StartDirectory);
  console.SetWaitHook([] { KeepFaultRescueCopy(g_data, IncomingPoints(g_shell)); });
  SetFaultRescueHook(RescueFromFault);
  InstallFaultHandler(FaultReportMiddle(), FaultReportClosing());
  return RunOnTerminal(
      *terminal, screen, [&] { CommandLoop(fitter, terminal->ColourCapable()); },
      [] { WriteRescueFile(g_data, IncomingPoints(g_shell), g_shell.StartDirectory); });
}
