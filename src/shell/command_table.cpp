// The curve fitter's commands as a table: one entry per key with what it needs, the screen
// before it, its run and the screen after it; one runner plays every entry the same way.
#include <string>

#include "dialogs/data_editor.h"
#include "dialogs/data_file_dialogs.h"
#include "dialogs/fit_report.h"
#include "runtime/program_end.h"
#include "shell/commands.h"
#include "shell/screens.h"

namespace {

// What a command needs before it runs; a command whose need is missing is refused with the
// need's message and changes nothing.
enum class Needs {
  kNothing,
  kData,    // HasData
  kPoints,  // HasData and at least one point: the command reads points one by one
  kFit,     // HasFit
};

// The fixed screens that frame a command.
enum class Frame { kNone, kCommandScreen, kMenuLineScreen, kMenu, kMenuPrompt };

struct Command {
  int key;  // upper-cased
  Needs needs;
  Frame before;
  void (*run)(CurveFitter&);  // nullptr: the frames are the whole command
  Frame after;
};

// E: the editor changes the points in place. The fit is dropped before it runs, so that a
// rescue file written in mid-command never pairs edited points with the old fit.
void EditCommand(CurveFitter& fitter) {
  PointsReplaced(fitter);
  EditPoints(fitter.console, fitter.data);
}

void SaveCommand(CurveFitter& fitter) {
  WriteDataFile(fitter.console, fitter.data);
}

// A print that fails is told on the menu line that follows.
void PrintCommand(CurveFitter& fitter) {
  const Outcome<> printed = PrintFitReport(fitter.data, fitter.printer);
  if (!printed) fitter.shell.PendingMenuMessage = "Printer error: " + printed.refusal().Text();
}

void QuitCommand(CurveFitter& fitter) {
  FarewellScreen(fitter);
  fitter.console.WriteLn("Thank you for using Curvada...TERMINATING!");
  Halt(0);
}

constexpr Command kCommands[] = {
    {key::kEnter, Needs::kNothing, Frame::kNone, nullptr, Frame::kMenu},
    {key::kEsc, Needs::kNothing, Frame::kNone, nullptr, Frame::kMenu},
    {'K', Needs::kNothing, Frame::kCommandScreen, KbdInputCommand, Frame::kMenuPrompt},
    {'F', Needs::kNothing, Frame::kCommandScreen, FileInputCommand, Frame::kMenuPrompt},
    {'E', Needs::kData, Frame::kCommandScreen, EditCommand, Frame::kMenu},
    {'L', Needs::kPoints, Frame::kCommandScreen, LsqFitDialog, Frame::kMenuPrompt},
    {'G', Needs::kPoints, Frame::kMenuLineScreen, GraphMenu, Frame::kNone},
    {'Z', Needs::kData, Frame::kCommandScreen, ZapDialog, Frame::kMenuPrompt},
    {'S', Needs::kData, Frame::kCommandScreen, SaveCommand, Frame::kMenuPrompt},
    {'I', Needs::kFit, Frame::kCommandScreen, InterpolationChoice, Frame::kNone},
    {'P', Needs::kData, Frame::kNone, PrintCommand, Frame::kMenu},
    {'H', Needs::kNothing, Frame::kCommandScreen, HelpViewer, Frame::kMenu},
    {'D', Needs::kNothing, Frame::kCommandScreen, DirCommand, Frame::kMenuPrompt},
    {'Q', Needs::kNothing, Frame::kNone, QuitCommand, Frame::kNone},
};

// True when the need is met; otherwise shows the refusal.
bool NeedMet(CurveFitter& fitter, Needs needs) {
  const DataSet& data = fitter.data;
  switch (needs) {
    case Needs::kNothing:
      return true;
    case Needs::kData:
      if (data.HasData) return true;
      break;
    case Needs::kPoints:
      if (data.HasData && data.PointCount > 0) return true;
      break;
    case Needs::kFit:
      if (data.HasFit) return true;
      MenuLineScreen(fitter);
      fitter.console.Write("ERROR: You must first run the LsqFit option");
      return false;
  }
  NoDataError(fitter);
  return false;
}

void Show(CurveFitter& fitter, Frame frame) {
  switch (frame) {
    case Frame::kNone:
      break;
    case Frame::kCommandScreen:
      CommandScreen(fitter);
      break;
    case Frame::kMenuLineScreen:
      MenuLineScreen(fitter);
      break;
    case Frame::kMenu:
      ShowMenu(fitter);
      break;
    case Frame::kMenuPrompt:
      ShowMenuPrompt(fitter);
      break;
  }
}

}  // namespace

void RunCommand(CurveFitter& fitter, int key) {
  for (const Command& command : kCommands) {
    if (command.key != key) continue;
    if (!NeedMet(fitter, command.needs)) return;
    Show(fitter, command.before);
    if (command.run) command.run(fitter);
    Show(fitter, command.after);
    return;
  }
  // any other key does nothing
}
