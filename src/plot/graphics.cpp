/*
 * Keeps the Graphics record's state: initialisation sets driver 3 and mode 1, and both exits only
 * clear in_graphics_mode.
 */
#include "plot/graphics.h"

bool RegisterDrivers(Graphics&, std::string&) {
  return true;
}

bool InitGraphics(Graphics& graphics, std::string&) {
  graphics.GraphDriver = 3;
  graphics.GraphMode = 1;
  return true;
}

void RestoreCrtMode(Graphics& graphics, Console&) {
  graphics.in_graphics_mode = false;
}
void CloseGraph(Graphics& graphics, Console&) {
  graphics.in_graphics_mode = false;
}
