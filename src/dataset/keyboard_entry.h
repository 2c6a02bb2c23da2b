// KbdInput: points typed at the keyboard, in automatic or manual sequence.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

// Replaces the points by typed ones (the caller has cleared the point arrays). Automatic
// entry numbers the points 1, 2, 3 ... and asks after each whether more follow, up to
// MaxPoints; manual entry takes a point number before each point, in any order. Sets
// PointCount and HasData.
void EnterPoints(Console& console, DataSet& data);
