// The scale questions of the Graph command: keep the last plot's ranges, or take the points'
// ranges (plot_scales.h) and offer them for change.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"
#include "plot/plot_scales.h"
#include "plot/plot_settings.h"

// Settles settings.Scales in text mode; false after a range error (the message is on the
// screen and the plot must not go on).
bool ChooseScales(Console& console, const DataSet& data, PlotSettings& settings);
