// The graphics system: drivers, start-up and modes.
#include "dialogs/graphics.h"

namespace {

struct LinkedDriver {
  const char* label;
};

// The drivers are part of the program; registering one cannot fail, but the order and the
// labels stay as the failure message would need them.
constexpr LinkedDriver kLinkedDrivers[] = {
    {"CGA"}, {"EGA/VGA"}, {"Hercules"}, {"AT&T"}, {"PC-3270"},
};

int RegisterLinkedDriver(const LinkedDriver&) {
  return 0;
}

// A mode change blanks the display's memory: the text screen holds nothing of what was on it
// before. The window and colours stay.
void BlankTextScreen(Console& console) {
  TextScreen& screen = console.Screen();
  const int left = screen.WindowLeft(), top = screen.WindowTop();
  const int right = screen.WindowRight(), bottom = screen.WindowBottom();
  console.Window(1, 1, TextScreen::kColumns, TextScreen::kRows);
  console.ClrScr();
  console.Window(left, top, right, bottom);
  console.GotoXY(1, 1);
}

void LeaveGraphicsMode(Graphics& graphics, Console& console) {
  const bool was_shown = graphics.Screen.Shown();
  graphics.Screen.SetShown(false);
  console.SetGraphicsText(nullptr);
  if (was_shown) BlankTextScreen(console);
}

}  // namespace

std::string GraphErrorMessage(int code) {
  switch (code) {
    case 0:
      return "No error";
    case -1:
      return "(BGI) graphics not installed";
    case -2:
      return "Graphics hardware not detected";
    case -3:
      return "Device driver file not found ()";
    case -4:
      return "Invalid device driver file ()";
    case -5:
      return "Not enough memory to load driver";
    case -6:
      return "Out of memory in scan fill";
    case -7:
      return "Out of memory in flood fill";
    case -8:
      return "Font file not found ()";
    case -9:
      return "Not enough memory to load font";
    case -10:
      return "Invalid graphics mode for selected driver";
    case -11:
      return "Graphics error";
    case -12:
      return "Graphics I/O error";
    case -13:
      return "Invalid font file ()";
    case -14:
      return "Invalid font number";
    case -15:
      return "Invalid device number";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

bool RegisterDrivers(Graphics& graphics, std::string& message) {
  for (const LinkedDriver& driver : kLinkedDrivers) {
    const int result = RegisterLinkedDriver(driver);
    if (result < 0) {
      graphics.Result = static_cast<int16_t>(result);
      message = std::string(driver.label) + ": " + GraphErrorMessage(result);
      return false;
    }
  }
  return true;
}

bool InitGraphics(Graphics& graphics, std::string& message) {
  graphics.GraphDriver = kDetectDriver;
  if (!graphics.HardwarePresent) {
    // After a failure the library leaves its result code in the driver variable.
    graphics.Result = kGrNotDetected;
    graphics.GraphDriver = kGrNotDetected;
    message = GraphErrorMessage(graphics.GraphDriver);
    return false;
  }
  graphics.GraphDriver = kEgaDriver;
  graphics.GraphMode = kEgaHiMode;
  graphics.Result = kGrOk;
  graphics.Initialised = true;
  graphics.Screen.SetShown(false);
  return true;
}

void SetGraphMode(Graphics& graphics, Console& console) {
  BlankTextScreen(console);
  graphics.Screen.Reset();
  graphics.Screen.SetShown(true);
  console.SetGraphicsText(&graphics.Screen);
}

void RestoreCrtMode(Graphics& graphics, Console& console) {
  LeaveGraphicsMode(graphics, console);
}

void CloseGraph(Graphics& graphics, Console& console) {
  LeaveGraphicsMode(graphics, console);
  graphics.Initialised = false;
}
