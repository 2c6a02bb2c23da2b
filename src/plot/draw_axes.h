// The plot's ticks, grid lines, axes and range labels.
#pragma once

#include "common/console.h"
#include "common/framebuffer.h"
#include "plot/plot_frame.h"
#include "plot/plot_settings.h"

// Where the axes stand: through the data origin when it lies inside the ranges, otherwise
// along the frame edge nearest to it.
struct AxisPositions {
  int x0 = 0;  // column of the vertical axis
  int y0 = 0;  // row of the horizontal axis
};
AxisPositions AxisPlace(const PlotFrame& frame, const PlotScales& scales);

// Ticks and grid lines in the current colour, both axes 3 pixels thick in `axis_colour`, and
// the six labels written through the console (which draws them into the screen's cells).
void DrawAxes(Console& console, Framebuffer& screen, const PlotFrame& frame,
              const PlotSettings& settings, int axis_colour);
