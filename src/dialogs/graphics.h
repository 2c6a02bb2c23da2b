// The graphics system of the curve fitter: drivers, start-up, the graphics screen and the
// moves between text mode and graphics mode.
//
// The adapter is the EGA class in its high resolution mode (driver 3, mode 1, 640 x 350, 16
// colours); the screen is a Framebuffer that the terminal display shows while graphics mode is
// on. Text written to the console during a plot is drawn into the screen's character cells.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "graphics/framebuffer.h"

// Driver and mode numbers as the graphics library numbers them.
inline constexpr int16_t kDetectDriver = 0;
inline constexpr int16_t kEgaDriver = 3;
inline constexpr int16_t kEga64Driver = 4;
inline constexpr int16_t kVgaDriver = 9;
inline constexpr int16_t kEgaHiMode = 1;

// Result codes.
inline constexpr int16_t kGrOk = 0;
inline constexpr int16_t kGrNotDetected = -2;

struct Graphics {
  int16_t GraphDriver = kDetectDriver;
  int16_t GraphMode = 0;
  // The result code of the last operation.
  int16_t Result = kGrOk;
  bool Initialised = false;
  // False when nothing can show graphics (no terminal, or one that declares itself "dumb").
  bool HardwarePresent = true;
  Framebuffer Screen;
};

// The library's message for a result code.
std::string GraphErrorMessage(int code);

// Registers the linked drivers; false (with the failure line in `message`) on failure.
bool RegisterDrivers(Graphics& graphics, std::string& message);
// Detects and initialises the graphics system, then returns to text mode; false (with the
// library's message in `message`) on failure.
bool InitGraphics(Graphics& graphics, std::string& message);
// Selects graphics mode: a cleared screen, whole-screen viewport, current colour the highest
// colour number, solid thin lines; console text goes into the screen from now on.
void SetGraphMode(Graphics& graphics, Console& console);
// Leaves graphics mode for a cleared text screen; the system stays initialised.
void RestoreCrtMode(Graphics& graphics, Console& console);
// Leaves graphics mode for good.
void CloseGraph(Graphics& graphics, Console& console);
// Whether the plot draws in colour: the EGA and VGA drivers.
inline bool ColourGroup(const Graphics& graphics) {
  return graphics.GraphDriver == kEgaDriver || graphics.GraphDriver == kEga64Driver ||
         graphics.GraphDriver == kVgaDriver;
}
