// DrawMarker.
#include "plot/draw_marker.h"

void DrawMarker(Framebuffer& screen, int column, int row, int centre_colour) {
  screen.Line(column - 2, row - 1, column + 2, row - 1);
  screen.Line(column + 2, row - 1, column + 2, row + 1);
  screen.Line(column + 2, row + 1, column - 2, row + 1);
  screen.Line(column - 2, row + 1, column - 2, row - 1);
  screen.PutPixel(column, row, centre_colour);
  // A character terminal cannot show 5 x 3 pixels apart from a curve through them: the cell
  // shows a marker character in the centre's colour instead.
  screen.MarkPoint(column, row, centre_colour);
}
