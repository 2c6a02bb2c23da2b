// KbdInput: points typed at the keyboard, in automatic or manual sequence.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"

// Fills `data`, a fresh data set whose point arrays are 0, with typed points. Automatic
// entry numbers the points 1, 2, 3 ... and asks after each whether more follow, up to
// MaxPoints; manual entry takes a point number before each point, in any order. Sets
// PointCount and HasData.
void EnterPoints(Console& console, DataSet& data);
