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

// Result codes: the only failure there can be is a terminal that shows no graphics.
inline constexpr int16_t kGrOk = 0;
inline constexpr int16_t kGrNotDetected = -2;
inline constexpr char kGraphicsNotDetected[] = "Graphics hardware not detected";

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

// Detects and initialises the graphics system, then returns to text mode; false (with
// kGraphicsNotDetected in `message`) when nothing can show graphics. The drivers are part of
// the program, so there is nothing to register and nothing else that can fail.
bool InitGraphics(Graphics& graphics, std::string& message);
// Selects graphics mode: a cleared screen, whole-screen viewport, current colour the highest
// colour number, solid thin lines; console text goes into the screen from now on.
void EnterGraphicsMode(Graphics& graphics, Console& console);
// Leaves graphics mode for a cleared text screen; the system stays initialised.
void ReturnToTextMode(Graphics& graphics, Console& console);
// Leaves graphics mode for good.
void CloseGraphics(Graphics& graphics, Console& console);
// Whether the plot draws in colour: the EGA and VGA drivers.
inline bool ColourGroup(const Graphics& graphics) {
  return graphics.GraphDriver == kEgaDriver || graphics.GraphDriver == kEga64Driver ||
         graphics.GraphDriver == kVgaDriver;
}
