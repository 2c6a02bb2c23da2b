// The typed-X interpolation dialog of the Interpolate command.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"

// Reads X values one after another and shows the fitted F(X) of each, until N or Esc.
void ManualInterpolation(Console& console, const DataSet& data);
