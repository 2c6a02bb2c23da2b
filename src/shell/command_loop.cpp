// The command loop: start-up, then one key, one command (command_table.cpp), back to the loop.
#include <string>

#include "runtime/program_end.h"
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

}  // namespace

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
  if (!fitter.shell.StartFile.empty()) {
    // The key that ended the notice goes on to the file's result: the screen F uses, its one
    // line of result and its prompt for the menu, which waits for a key of its own.
    c.ReadWholeKey();
    CommandScreen(fitter);
    StartFileCommand(fitter);
    ShowMenuPrompt(fitter);
  }
  for (;;) RunCommand(fitter, UpperKey(c.ReadKey()));
}
