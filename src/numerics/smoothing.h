// Moving-average smoothing of one array of points.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

void MovingAverageSmooth(Console& console, int n, PointArray& values);
