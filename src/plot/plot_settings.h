// What the plot keeps between plots: grid choices, title, scales.
#pragma once

#include <string>

#include "numbers/real.h"

inline constexpr size_t kPlotTitleLength = 60;

struct PlotScales {
  Real ScaleMinX = 0, ScaleMaxX = 0, ScaleMinY = 0, ScaleMaxY = 0;
};

struct PlotSettings {
  bool RescaleNeeded = true;
  bool HorzGrid = false;
  bool VertGrid = false;
  bool DenseGrid = false;
  bool InterpolateOnPlot = false;
  std::string PlotTitle;  // at most kPlotTitleLength characters
  PlotScales Scales;
};
