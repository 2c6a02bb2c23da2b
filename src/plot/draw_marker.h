// The marker of one data point.
#pragma once

#include "graphics/framebuffer.h"

// A box 5 pixels wide and 3 tall around (column, row) in the current colour, then the centre
// pixel in `centre_colour`; the cell is marked as a data point's in that colour.
void DrawMarker(Framebuffer& screen, int column, int row, int centre_colour);
