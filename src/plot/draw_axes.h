// Pure plot drawing: the plot's ticks, grid lines, axes and range labels on the framebuffer.
#pragma once

#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "plot/plot_frame.h"
#include "plot/plot_settings.h"

// Where the axes stand: through the data origin when it lies inside the ranges, otherwise
// along the frame edge nearest to it.
struct AxisPositions {
  int x0 = 0;  // column of the vertical axis
  int y0 = 0;  // row of the horizontal axis
};
AxisPositions AxisPlace(const PlotFrame& frame, const PlotScales& scales);

// One straight line of the plot, in pixels, ends included.
struct PlotSegment {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Program text at a text cell of the 80 x 25 grid (column and row from 1).
struct PlotLabel {
  int column = 1, row = 1;
  std::string text;
};

// Everything DrawAxes draws, as geometry, so that a vector picture shows the same plot.
struct AxesLayout {
  AxisPositions place;
  std::vector<PlotSegment> ticks;  // in drawing order
  std::vector<PlotSegment> grid;   // in drawing order
  PlotSegment horizontal_axis, vertical_axis;
  std::vector<PlotLabel> labels;  // the six range labels
};
AxesLayout LayOutAxes(const PlotFrame& frame, const PlotSettings& settings);

// Ticks and grid lines in the current colour, both axes 3 pixels thick in `axis_colour`, and
// the six labels (ScaleMaxY at 1,1; ScaleMinY at 1,25; ScaleMinX at 13,25; the tick distances
// at 28,25 and 50,25; ScaleMaxX at 69,25) in the text cells in `text_colour`.
void DrawAxes(Framebuffer& screen, const PlotFrame& frame, const PlotSettings& settings,
              int axis_colour, int text_colour);
