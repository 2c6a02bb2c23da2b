// The Zap command: moving-average smoothing of F(X), X or both.
#include "dialogs/moving_average_smooth.h"
#include "shell/commands.h"
#include "shell/screens.h"

namespace {

// Loops until F, X, B or N is typed, echoing each key on its own line; any other key beeps, then
// the cursor moves and a line is deleted before the prompt is written again.
int AskWhatToSmooth(Console& c) {
  for (;;) {
    c.Write("Smooth X, F(X), Both, or None? ");
    int key = UpperKey(c.ReadKey());
    c.Write(std::string(1, static_cast<char>(key)));
    c.WriteLn();
    if (key == 'F' || key == 'X' || key == 'B' || key == 'N') return key;
    c.Beep();
    c.MoveCursor(1, 1);
    c.DeleteLine();
  }
}

}  // namespace

void ZapDialog(CurveFitter& fitter) {
  Console& c = fitter.console;
  DataSet& data = fitter.data;
  const int key = AskWhatToSmooth(c);
  c.WriteLn();
  // For 'B', F(X) is smoothed before X, each over data.PointCount values; 'N' smooths nothing and
  // prints no completion message.
  if (key == 'F' || key == 'B') {
    c.WriteLn("Smoothing F(x)");
    MovingAverageSmooth(c, data.PointCount, data.FValues);
  }
  if (key == 'X' || key == 'B') {
    c.WriteLn("Smoothing X");
    MovingAverageSmooth(c, data.PointCount, data.XValues);
  }
  if (key != 'N') c.WriteLn("Smoothing Complete!");
}
