// The smoothing dialog of the Zap command: the window question, then the smoothing.
#pragma once

#include "console/console.h"
#include "dataset/data_set.h"

// Asks for the window length: 0 (no smoothing) or an odd number from 3 to n. A refused
// number gets two bells and, for a number out of range, a two-second message on the
// question's row.
int AskSmoothingWindow(Console& console, int n);

// The smoothing of one array as the Zap command runs it: asks the window, smooths and ends
// the line; with the answer 0 nothing changes and nothing more is written.
void MovingAverageSmooth(Console& console, int n, PointArray& values);
