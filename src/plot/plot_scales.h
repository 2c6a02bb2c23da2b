// Pure plot computation: the data ranges a plot shows, from the points alone; the scale
// questions of the Graph command are a dialog on top (choose_scales.h).
#pragma once

#include "dataset/data_set.h"
#include "numbers/refusal.h"
#include "plot/plot_settings.h"

// Plot ranges (data and typed scales) must lie in -kScaleLimit .. kScaleLimit: the pixel
// arithmetic of the plot is 16-bit.
inline constexpr Real kScaleLimit = 32767;

inline bool InScaleLimits(Real v) {
  return v >= -kScaleLimit && v <= kScaleLimit;
}

// The range of `count` values widened so that a plot can be formed: a single point spreads to
// 0.75 and 1.25 times its value, and so does a range whose ends are equal; a range that stays
// empty (the value 0, or one too small to spread) becomes value - 1 .. value + 1. `last` is
// the last point's value.
void WidenRange(Real& min, Real& max, Real last, int count);

// The smallest and largest X and F(X) of the points (PointCount >= 1), each widened.
PlotScales DataScales(const DataSet& data);

// The values a refusal of CheckScaleLimits names.
inline constexpr char kXValues[] = "the X values";
inline constexpr char kFValues[] = "the F(X) values";

// Refused when an end of the scales lies outside the limits: what names the values, the X
// values first when both are outside.
Outcome<> CheckScaleLimits(const PlotScales& scales);
