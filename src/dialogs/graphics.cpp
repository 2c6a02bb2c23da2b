// The graphics system: start-up and the moves between text and graphics mode.
#include "dialogs/graphics.h"

namespace {

// A mode change blanks the display's memory: the text screen holds nothing of what was on it
// before. The window and colours stay.
void BlankTextScreen(Console& console) {
  TextScreen& screen = console.Screen();
  const int left = screen.WindowLeft(), top = screen.WindowTop();
  const int right = screen.WindowRight(), bottom = screen.WindowBottom();
  console.Window(1, 1, TextScreen::kColumns, TextScreen::kRows);
  console.ClearWindow();
  console.Window(left, top, right, bottom);
  console.MoveCursor(1, 1);
}

void LeaveGraphicsMode(Graphics& graphics, Console& console) {
  const bool was_shown = graphics.Screen.Shown();
  graphics.Screen.SetShown(false);
  console.SetGraphicsText(nullptr);
  if (was_shown) BlankTextScreen(console);
}

}  // namespace

bool InitGraphics(Graphics& graphics, std::string& message) {
  graphics.GraphDriver = kDetectDriver;
  if (!graphics.HardwarePresent) {
    // After a failure the library leaves its result code in the driver variable.
    graphics.Result = kGrNotDetected;
    graphics.GraphDriver = kGrNotDetected;
    message = kGraphicsNotDetected;
    return false;
  }
  graphics.GraphDriver = kEgaDriver;
  graphics.GraphMode = kEgaHiMode;
  graphics.Result = kGrOk;
  graphics.Initialised = true;
  graphics.Screen.SetShown(false);
  return true;
}

void EnterGraphicsMode(Graphics& graphics, Console& console) {
  BlankTextScreen(console);
  graphics.Screen.Reset();
  graphics.Screen.SetShown(true);
  console.SetGraphicsText(&graphics.Screen);
}

void ReturnToTextMode(Graphics& graphics, Console& console) {
  LeaveGraphicsMode(graphics, console);
}

void CloseGraphics(Graphics& graphics, Console& console) {
  LeaveGraphicsMode(graphics, console);
  graphics.Initialised = false;
}
