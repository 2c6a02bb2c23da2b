// The plot as an SVG picture: the geometry DrawPlot draws on the 640 x 350 screen, as vector
// lines and real text.
#pragma once

#include <functional>
#include <string>

#include "dataset/data_set.h"
#include "plot/plot_drawing.h"
#include "plot/plot_settings.h"

// The frame, ticks, grids, axes, the six labels, the title, one marker per point and, when
// `curve` is not empty, the curve as one polyline through its dots, in DrawPlot's colours
// (the PC palette) and order. Elements carry the classes frame, tick, grid, axis, label,
// title, marker, centre and curve.
std::string PlotSvg(const DataSet& data, const PlotSettings& settings,
                    const std::function<Real(Real)>& curve, const PlotColours& colours);
