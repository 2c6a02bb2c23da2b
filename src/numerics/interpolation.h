// Values of the fitted polynomial: the rule and the typed-X dialog.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

Real EvaluateFit(const DataSet& data, Real x);
void ManualInterpolation(Console& console, const DataSet& data);
