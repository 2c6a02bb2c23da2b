// Pure plot computation: the plot's pixel frame, the scale of data units per pixel and the
// mapping of data points to pixels.
#pragma once

#include <cstdint>

#include "numbers/real.h"
#include "plot/plot_settings.h"

struct PlotFrame {
  int16_t FrameLeft = 0, FrameRight = 0, FrameTop = 0, FrameBottom = 0;
  Real XPerPixel = 0, YPerPixel = 0;  // data units per pixel
};

// The frame for a screen whose largest pixel column and row are given, and the scale.
PlotFrame ComputePlotFrame(const PlotScales& scales, int screen_max_x, int screen_max_y);

// A pixel position from a computed one: truncated toward zero and held to 16 bits, so that a
// point far outside the scales lands far off the screen instead of wrapping onto it.
int16_t PixelPosition(Real position);

// column = FrameLeft + trunc((X - ScaleMinX) / XPerPixel)
int16_t PixelColumn(const PlotFrame& frame, const PlotScales& scales, Real x);
// row = FrameBottom - trunc((F - ScaleMinY) / YPerPixel)
int16_t PixelRow(const PlotFrame& frame, const PlotScales& scales, Real f);

// The row of a curve value held inside the frame: above the range on the top edge, below it
// on the bottom edge.
int16_t CurveRow(const PlotFrame& frame, const PlotScales& scales, Real f);
