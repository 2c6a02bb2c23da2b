// Pure plot drawing: the whole plot of points and fitted curve on a framebuffer, with no
// console and no keys; PlotCommand puts it on the screen, curvada-fit into a PNG.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dataset/data_set.h"
#include "graphics/framebuffer.h"
#include "plot/plot_frame.h"
#include "plot/plot_settings.h"

struct PlotColours {
  int axis = 15;    // the two axes
  int centre = 15;  // the centre pixel of each marker
  int text = 14;    // labels and title (text cells are drawn on black)
};

// The colours of the colour drivers (light blue axes, light red centres) or, without colour,
// the highest colour for both.
PlotColours PlotColoursFor(bool colour_group, int max_colour, int text_colour);

// The title centred in row 1: from column 13 + (67 - length) / 2.
int TitleColumn(const std::string& title);

// The curve's dots (column, row): one per pixel column from ScaleMinX while X has not passed
// ScaleMaxX, at `curve`(X), held inside the frame (CurveRow).
std::vector<std::pair<int, int>> CurveDots(const PlotFrame& frame, const PlotScales& scales,
                                           const std::function<Real(Real)>& curve);

// One dot per pixel column from ScaleMinX while X has not passed ScaleMaxX, at F(X) of the
// fit (EvaluateFit); dots outside the F(X) range lie on the frame's top or bottom edge.
void DrawCurve(Framebuffer& screen, const PlotFrame& frame, const PlotScales& scales,
               const DataSet& data);

// On a screen just reset for graphics (current colour the highest, nothing drawn): the whole
// screen as viewport, the frame, ticks, grids, axes, the six labels, the title, one marker per
// point and, with `has_fit`, the curve, in that order. Returns the frame it computed.
PlotFrame DrawPlot(Framebuffer& screen, const DataSet& data, const PlotSettings& settings,
                   bool has_fit, const PlotColours& colours);

// DrawPlot with the curve of `curve` (none when it is empty) in place of the data set's fit.
PlotFrame DrawPlotOf(Framebuffer& screen, const DataSet& data, const PlotSettings& settings,
                     const std::function<Real(Real)>& curve, const PlotColours& colours);
