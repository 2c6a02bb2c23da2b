// The graphics system of the curve fitter: driver, mode and the graphics screen.
#pragma once

#include <cstdint>
#include <string>

#include "common/console.h"

struct Graphics {
  int16_t GraphDriver = 0;
  int16_t GraphMode = 0;
  bool in_graphics_mode = false;
};

// Registers the linked drivers; false (with the failure line in `message`) on failure.
bool RegisterDrivers(Graphics& graphics, std::string& message);
// Detects and initialises the graphics system, then returns to text mode; false (with the
// failure line in `message`) on failure.
bool InitGraphics(Graphics& graphics, std::string& message);
// Leaves graphics mode; the system stays initialised.
void RestoreCrtMode(Graphics& graphics, Console& console);
// Leaves graphics mode for good.
void CloseGraph(Graphics& graphics, Console& console);
