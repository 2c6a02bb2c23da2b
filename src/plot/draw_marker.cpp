// DrawMarker.
#include "plot/draw_marker.h"

void DrawMarker(Framebuffer& screen, int column, int row, int centre_colour) {
  screen.Line(column - 2, row - 1, column + 2, row - 1);
  screen.Line(column + 2, row - 1, column + 2, row + 1);
  screen.Line(column + 2, row + 1, column - 2, row + 1);
  screen.Line(column - 2, row + 1, column - 2, row - 1);
  screen.PutPixel(column, row, centre_colour);
}
