// The Graph sub-menu: grids and title, then the plot.
#include "console/typed_answers.h"
#include "dialogs/plot_command.h"
#include "shell/commands.h"
#include "shell/screens.h"

namespace {

constexpr char kGraphMenu[] =
    "Go=C/R  Title  Horz-Grid  Vert-Grid  Both-Grid  No-Grid  Sparse  Dense   Quit";
// The confirmation stays this long before the loop redraws the menu line over it.
constexpr int kConfirmationMs = 500;

// Acts on one sub-menu key; false when the key leaves the sub-menu.
bool GraphMenuKey(CurveFitter& fitter, int key) {
  Console& c = fitter.console;
  PlotSettings& plot = fitter.shell.Plot;
  // This stays null for T and for unknown keys, which then show nothing and cause no delay.
  const char* confirmation = nullptr;
  switch (key) {
    case 'H':
      plot.HorzGrid = true;
      confirmation = "Horizontal Grid Selected";
      break;
    case 'V':
      plot.VertGrid = true;
      confirmation = "Vertical Grid Selected";
      break;
    case 'B':
      // B and N set both grid flags together; S and D change only the density, not which grids are
      // shown.
      plot.HorzGrid = plot.VertGrid = true;
      confirmation = "Horizontal and Vertical Grid Selected";
      break;
    case 'N':
      plot.HorzGrid = plot.VertGrid = false;
      confirmation = "No Grids Selected";
      break;
    case 'S':
      plot.DenseGrid = false;
      confirmation = "Sparse Grid Selected";
      break;
    case 'D':
      plot.DenseGrid = true;
      confirmation = "Dense Grid Selected";
      break;
    case 'T':
      plot.PlotTitle.clear();
      c.Write("TITLE: ");
      plot.PlotTitle = ReadTextAnswer(c, kPlotTitleLength);
      break;
    // These keys end the loop, and GraphMenu then tells them apart: Q and Esc return to the menu,
    // while G and Enter plot.
    case 'G':
    case 'Q':
    case key::kEnter:
    case key::kEsc:
      return false;
    // Any other key keeps the sub-menu open silently.
    default:
      break;
  }
  if (confirmation) {
    c.Write(confirmation);
    c.Delay(kConfirmationMs);
  }
  return true;
}

}  // namespace

void GraphMenu(CurveFitter& fitter) {
  Console& c = fitter.console;
  c.ClearToLineEnd();
  int key;
  do {
    c.MoveCursor(1, 1);
    c.Write(kGraphMenu);
    c.MoveCursor(1, 1);
    // Keys are upper-cased, so 'h' acts as 'H'; row 1 is then cleared so that a confirmation is
    // written on an empty line.
    key = UpperKey(c.ReadKey());
    c.MoveCursor(1, 1);
    c.ClearToLineEnd();
  } while (GraphMenuKey(fitter, key));

  if (key == 'Q' || key == key::kEsc) {
    ShowMenu(fitter);
    return;
  }
  CommandScreen(fitter);
  c.ClearWindow();
  // A plot from this menu never shows the interpolation cursor; only the Interpolate command sets
  // this flag to true.
  fitter.shell.Plot.InterpolateOnPlot = false;
  PlotCommand(c, fitter.graphics, fitter.data, fitter.shell.Plot, fitter.data.HasFit);
  c.Beep();
  // The plot stays on screen until a key is pressed, and then text mode returns.
  c.WaitForKey();
  ReturnToTextMode(fitter.graphics, c);
}
