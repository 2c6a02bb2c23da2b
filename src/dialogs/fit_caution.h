// The caution block the LsqFit command shows for each error estimate near the end of the
// range.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"

// For k = 1..CoefficientCount in turn: when |E_k| >= kCautionThreshold, the blinking
// "CAUTION!" block at the cursor and one key read and ignored.
void ShowFitCautions(Console& console, const DataSet& data);
