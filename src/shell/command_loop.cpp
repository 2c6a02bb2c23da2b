// The command loop: one key, one command, back to the loop.
#include <string>

#include "common/program_end.h"
#include "dataset/data_editor.h"
#include "dataset/data_file_dialogs.h"
#include "dataset/fit_report.h"
#include "dataset/keyboard_entry.h"
#include "shell/commands.h"
#include "shell/screens.h"

namespace {

void ResetState(CurveFitter& fitter) {
  fitter.data.HeaderLine.clear();
  fitter.data.HasData = false;
  fitter.data.HasFit = false;
  PlotSettings& plot = fitter.shell.Plot;
  plot.RescaleNeeded = true;
  plot.HorzGrid = plot.VertGrid = plot.DenseGrid = false;
  plot.PlotTitle.clear();
  fitter.shell.HelpFileName = kHelpFileName;
}

// K, F and E make the points new: any fit is gone and the scales must follow them. E marks
// it before it runs, so that a rescue file written in mid-command never pairs edited points
// with the old fit.
void PointsReplaced(CurveFitter& fitter) {
  fitter.data.HasFit = false;
  fitter.shell.Plot.RescaleNeeded = true;
}

// K and F: the points are collected into a fresh, zeroed data set, which replaces the held one
// (points, fit, header line, scales) only when a point was typed or a file was read, so that
// a mistyped name or a K left at its first question loses nothing.
void CollectPoints(CurveFitter& fitter, void (*collect)(Console&, DataSet&)) {
  ShellState& shell = fitter.shell;
  CommandScreen(fitter);
  shell.Incoming = DataSet{};
  shell.Incoming.ClearPoints();
  shell.Collecting = true;
  collect(fitter.console, shell.Incoming);
  shell.Collecting = false;
  if (shell.Incoming.HasData) {
    fitter.data = shell.Incoming;
    PointsReplaced(fitter);
  }
  ShowMenuPrompt(fitter);
}

bool NeedsData(CurveFitter& fitter) {
  if (fitter.data.HasData) return true;
  NoDataError(fitter);
  return false;
}

// Commands that read points one by one also need at least one point to exist.
bool NeedsPoints(CurveFitter& fitter) {
  if (fitter.data.HasData && fitter.data.PointCount > 0) return true;
  NoDataError(fitter);
  return false;
}

void Print(CurveFitter& fitter) {
  std::string error;
  if (!PrintFitReport(fitter.data, fitter.printer, error)) fitter.shell.PendingMenuMessage = error;
  ShowMenu(fitter);
}

void Quit(CurveFitter& fitter) {
  FarewellScreen(fitter);
  fitter.console.WriteLn("Thank you for using Curvada...TERMINATING!");
  Halt(0);
}

}  // namespace

void RunCommand(CurveFitter& fitter, int key) {
  Console& c = fitter.console;
  DataSet& data = fitter.data;
  switch (key) {
    case key::kEnter:
    case key::kEsc:
      ShowMenu(fitter);
      break;
    case 'K':
      CollectPoints(fitter, EnterPoints);
      break;
    case 'F':
      CollectPoints(fitter, ReadDataFile);
      break;
    case 'E':
      if (!NeedsData(fitter)) break;
      CommandScreen(fitter);
      PointsReplaced(fitter);
      EditPoints(c, data);
      ShowMenu(fitter);
      break;
    case 'L':
      if (NeedsPoints(fitter)) LsqFitDialog(fitter);
      break;
    case 'G':
      if (NeedsPoints(fitter)) GraphMenu(fitter);
      break;
    case 'Z':
      if (NeedsData(fitter)) ZapDialog(fitter);
      break;
    case 'S':
      if (!NeedsData(fitter)) break;
      CommandScreen(fitter);
      WriteDataFile(c, data);
      ShowMenuPrompt(fitter);
      break;
    case 'I':
      if (data.HasFit) {
        InterpolationChoice(fitter);
      } else {
        MenuLineScreen(fitter);
        c.Write("ERROR: You must first run the LsqFit option");
      }
      break;
    case 'P':
      if (NeedsData(fitter)) Print(fitter);
      break;
    case 'H':
      CommandScreen(fitter);
      HelpViewer(fitter);
      ShowMenu(fitter);
      break;
    case 'D':
      CommandScreen(fitter);
      DirCommand(fitter);
      ShowMenuPrompt(fitter);
      break;
    case 'Q':
      Quit(fitter);
    default:
      break;  // any other key does nothing
  }
}

void CommandLoop(CurveFitter& fitter, bool colour_capable) {
  Console& c = fitter.console;
  std::string message;
  if (!InitGraphics(fitter.graphics, message)) {
    c.WriteLn("Graphics Initialization Error: " + message);
    Halt(0);
  }
  c.SetCheckBreak(true);
  DetectDisplay(fitter, colour_capable);
  NoticeScreen(fitter);
  ResetState(fitter);
  for (;;) RunCommand(fitter, UpperKey(c.ReadKey()));
}
