// The Interpolate command: typed X values, or a cursor on the plot.
#include "dialogs/manual_interpolation.h"
#include "dialogs/plot_command.h"
#include "shell/commands.h"
#include "shell/screens.h"

void InterpolationChoice(CurveFitter& fitter) {
  Console& c = fitter.console;
  // Without a colour display there is no graphical choice, so manual entry starts without asking.
  if (!fitter.shell.ColorDisplay) {
    ManualInterpolation(c, fitter.data);
    return;
  }
  PlotSettings& plot = fitter.shell.Plot;
  plot.InterpolateOnPlot = false;
  int key;
  for (;;) {
    c.Write("Manual or Graphical Interpolation? ");
    key = UpperKey(c.ReadKey());
    c.Write(std::string(1, static_cast<char>(key)));
    c.WriteLn();
    // Each key is echoed, and the question repeats until one of these five keys is pressed.
    if (key == key::kEnter || key == key::kEsc || key == 'M' || key == 'G' || key == 'Q') break;
  }
  if (key == 'M') {
    ManualInterpolation(c, fitter.data);
  } else if (key == key::kEnter || key == 'G') {
    plot.PlotTitle.assign(1, ' ');  // the cursor's readout takes the title's row
    plot.InterpolateOnPlot = true;
    PlotCommand(c, fitter.graphics, fitter.data, plot, fitter.data.HasFit);
    c.Beep();
    c.WaitForKey();
    ReturnToTextMode(fitter.graphics, c);
  }
  // Every path through the command ends on the prompt line, which does not wait for a key.
  ShowMenuPrompt(fitter);
}
