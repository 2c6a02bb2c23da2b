// Moving-average smoothing of one array of points.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

// Asks for the window length: 0 (no smoothing) or an odd number from 3 to n. A refused
// number gets two bells and, for a number out of range, a two-second message on the
// question's row.
int AskSmoothingWindow(Console& console, int n);

// Smooths the first n values in place with the centred moving average of width w (odd,
// 3 <= w <= n), shortening the window towards both ends; the end points take three-point
// means of the smoothed values. Every mean is of the values as they were on entry, except in
// those two end formulas.
void SmoothValues(PointArray& values, int n, int w);

// The smoothing of one array as the Zap command runs it: asks the window, smooths and ends
// the line; with the answer 0 nothing changes and nothing more is written.
void MovingAverageSmooth(Console& console, int n, PointArray& values);
