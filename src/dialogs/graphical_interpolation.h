// Reading values off the plotted curve with a cross-shaped cursor.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"
#include "graphics/framebuffer.h"
#include "plot/plot_frame.h"

inline constexpr int kCursorHalfWidth = 10;
inline constexpr int kCursorHalfHeight = 6;
inline constexpr int kCursorFlashMs = 10;

// The cursor starts at the middle of the X range on the curve; Right and Left arrows move it
// one pixel column, Ctrl+Right and Ctrl+Left fifteen; the readout on row 1 shows X and F(X).
// Enter or Esc ends it. While it runs the mouse is asked for: a click moves the cursor to the
// clicked pixel column (the middle one of the text cell, held to the frame) and the wheel one
// column left (up) or right (down), each with the readout the arrow keys give there.
// `cursor` is the cross saved as an image, put by exclusive-or.
void GraphicalInterpolation(Console& console, Framebuffer& screen, const GraphicsImage& cursor,
                            const PlotFrame& frame, const PlotScales& scales, const DataSet& data);
