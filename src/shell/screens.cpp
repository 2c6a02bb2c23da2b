// The fixed screens.
#include "shell/screens.h"

#include <fstream>
#include <sstream>
#include <string>

#include "console/notice_frame.h"
#include "numbers/number_format.h"
#include "shell/curvada_version.h"
#include "shell/exit_report.h"
#include "text/safe_text.h"

namespace {

constexpr char kMenuWords[] =
    "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit";
constexpr char kNoDataMessage[] = "ERROR: You must first enter X and F(x) data ";
constexpr char kMakerLine[] = "Curvada: least-squares polynomial curve fitting. Press H for help.";

// Rows 3 to 21: five paragraphs with a blank row between them.
constexpr const char* kNotice[] = {
    "CURVADA - LEAST-SQUARES POLYNOMIAL CURVE FITTING",
    "Fits a polynomial of order 1 to 14 to as many as 300 points (X, F(X)) and",
    "shows its coefficients, their error estimates and the correlation coefficient.",
    "",
    "Type the points (K) or read them from a data file (F), edit them (E), smooth",
    "them (Z), fit them (L), plot points and curve (G), read values off the curve",
    "(I), save (S) and print (P) the results. Printing appends to LPT1.TXT.",
    "",
    "Every command is a single key. Enter or Esc shows the command menu, H pages",
    "through the help file, D lists a directory and Q ends the program. The",
    "command menu is the top line of the menu screen.",
    "",
    "SAVE YOUR DATA OFTEN: typed points live only in memory until S writes them",
    "to a data file. A data file written by S is read back by F and can be",
    "written by hand or by other programs in the same column layout.",
    "",
    "Report a fault to the maintainers of Curvada: say what you typed before it",
    "happened and give the version number shown on the menu screen. The help",
    "file (H) explains every command and the data file format.",
};

}  // namespace

// Reads /proc/meminfo as "name value unit" triples and scales the MemAvailable kilobytes, so
// "MemAvailable: 2048 kB" gives 2097152 bytes; it returns 0 when the file cannot be read or no
// such entry is found.
long FreeMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  long kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

void ShowMenu(CurveFitter& fitter) {
  Console& c = fitter.console;
  // The version line is written at column 22 of row 10, and the maker's line at column 7 of row
  // 11.
  c.SetTextMode(TextMode::kCO80);
  c.MoveCursor(22, 10);
  c.WriteLn(std::string("Curvada Ver:") + kCurvadaVersion +
            " Free Memory = " + IntField(FreeMemoryBytes()) + " bytes");
  c.MoveCursor(7, 11);
  c.WriteLn(kMakerLine);
  // From here on, row 1 alone is the window, so the menu words and any message below are confined
  // to it.
  c.Window(1, 1, 80, 1);
  if (fitter.shell.ColorDisplay) {
    c.SetTextColour(15);
    c.SetTextBackground(1);
  }
  c.Write(kMenuWords);
  // The cursor returns to column 1 so that a pending message overwrites the menu words.
  c.MoveCursor(1, 1);
  if (!fitter.shell.PendingMenuMessage.empty()) {
    c.ClearToLineEnd();
    // A printer message names a host path: UTF-8.
    c.Write(SafeScreenText(fitter.shell.PendingMenuMessage).substr(0, 79));
    fitter.shell.PendingMenuMessage.clear();
  }
}

void CommandScreen(CurveFitter& fitter) {
  Console& c = fitter.console;
  // The current window (for example, the menu line) is cleared first; after widening to the whole
  // screen, it is cleared again in the new colours.
  c.ClearWindow();
  if (fitter.shell.ColorDisplay) {
    c.SetTextColour(14);
    c.SetTextBackground(0);
  }
  c.Window(1, 1, 80, 25);
  c.ClearWindow();
}

void MenuLineScreen(CurveFitter& fitter) {
  Console& c = fitter.console;
  CommandScreen(fitter);
  c.ClearWindow();
  c.Window(1, 1, 80, 1);
  if (fitter.shell.ColorDisplay) {
    c.SetTextColour(15);
    c.SetTextBackground(1);
  } else {
    // A monochrome display gets the BW80 text mode in place of the colours.
    c.SetTextMode(TextMode::kBW80);
  }
}

void FarewellScreen(CurveFitter& fitter) {
  Console& c = fitter.console;
  c.ClearWindow();
  c.Window(1, 1, 80, 25);
  if (fitter.shell.ColorDisplay) {
    c.SetTextBackground(0);
    c.SetTextColour(15);
  }
  c.ClearWindow();
}

void ShowMenuPrompt(CurveFitter& fitter) {
  Console& c = fitter.console;
  c.WriteLn();
  c.MoveCursor(1, 25);
  // The prompt is 27 characters long, so it fits in these 30 columns.
  c.Window(1, 25, 30, 25);
  if (fitter.shell.ColorDisplay) c.SetTextColour(12);
  c.Write("HIT RETURN FOR COMMAND MENU");
}

void NoDataError(CurveFitter& fitter) {
  Console& c = fitter.console;
  TextScreen& s = c.Screen();
  // The message is wider than the prompt window: give it the whole row it stands on.
  if (s.WindowRight() - s.WindowLeft() + 1 < static_cast<int>(sizeof kNoDataMessage) - 1)
    c.Window(1, s.WindowTop(), 80, s.WindowTop());
  // From the prompt window, the test finds 30 < 44 (the message length, sizeof minus its NUL), and
  // the window becomes columns 1 to 80 of row 25; column 1 is then that row's start.
  c.MoveCursor(1, 1);
  c.ClearToLineEnd();
  c.Write(kNoDataMessage);
}

// ColorDisplay then decides, on every screen, whether colour calls are made and whether graphical
// interpolation is offered.
void DetectDisplay(CurveFitter& fitter, bool colour_capable) {
  // The cursor shape (a block) is set by the terminal presenter for the whole run.
  fitter.shell.ColorDisplay = colour_capable;
}

void NoticeScreen(CurveFitter& fitter) {
  Console& c = fitter.console;
  // The exit report is installed before anything else is shown, so a run that ends from here on is
  // reported.
  InstallExitReport(fitter);
  CommandScreen(fitter);
  WriteNoticeFrame(c, kNotice);
  ShowMenuPrompt(fitter);
  c.WaitForKey();
}
