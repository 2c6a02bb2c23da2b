// Values of the fitted polynomial: the rule and the typed-X dialog.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

// Favg * (A1 + A2 xn + ... + AK xn^(K-1)) with xn = x / Xavg, for any x (no test against
// the data's range). A value beyond the range of Real comes back as it is (or infinite);
// the number formats show it as "*".
Real EvaluateFit(const DataSet& data, Real x);

// Reads X values one after another and shows the fitted F(X) of each, until N or Esc.
void ManualInterpolation(Console& console, const DataSet& data);
