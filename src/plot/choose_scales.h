// The plot's data ranges: kept from the last plot, or computed from the points and offered
// for change.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"
#include "plot/plot_settings.h"

// Plot ranges (data and typed scales) must lie in -kScaleLimit .. kScaleLimit.
inline constexpr Real kScaleLimit = 32767;

// Settles settings.Scales in text mode; false after a range error (the message is on the
// screen and the plot must not go on).
bool ChooseScales(Console& console, const DataSet& data, PlotSettings& settings);

// The range of `count` values widened so that a plot can be formed: a single point spreads to
// 0.75 and 1.25 times its value, and so does a range whose ends are equal; a range that stays
// empty (the value 0, or one too small to spread) becomes value - 1 .. value + 1. `last` is
// the last point's value.
void WidenRange(Real& min, Real& max, Real last, int count);
