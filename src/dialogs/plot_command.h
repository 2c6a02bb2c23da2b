// Graph: scales, axes, points, the fitted curve and the graphical interpolation.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"
#include "dialogs/graphics.h"
#include "plot/plot_settings.h"

void PlotCommand(Console& console, Graphics& graphics, const DataSet& data, PlotSettings& settings,
                 bool has_fit);
