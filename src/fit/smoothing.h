// Pure numerics: moving-average smoothing of one array of points; the Zap command's dialog
// asks for the window.
//
// Formula, for n values y and an accepted window W0 = 2 h0 + 1 (odd, 3 <= W0 <= n), with
// every mean taken over the values as they were on entry:
//   points h0+1 .. n-h0:        the mean of the W0 values centred on the point;
//   points k and n+1-k, 2 <= k <= h0: the mean of the 2k-1 values centred on the point;
//   point 1:  (y_1 + y'_2 + y'_3) / 3,  point n: (y_n + y'_(n-1) + y'_(n-2)) / 3,
// where y' are the new values (for n = 3 the second formula also takes the new first value).
// This is the centred moving average with windows that shorten towards both ends so that
// every point is smoothed. Each sum is carried in __float128, so a mean of values near the
// end of the range cannot overflow on the way.
#pragma once

#include "dataset/data_set.h"

// The windows the dialog accepts besides 0: odd, greater than 2 and at most n.
inline bool IsSmoothingWindow(int w, int n) {
  return w % 2 != 0 && w <= n && w > 2;
}

// Smooths the first n values in place with the window w (IsSmoothingWindow(w, n)).
void SmoothValues(PointArray& values, int n, int w);
