// Pure numerics: the moving average; formula in the header.
#include "fit/smoothing.h"

#include <quadmath.h>

#include "dataset/fitter_formats.h"

namespace {

using Quad = __float128;

Real WindowMean(const PointArray& values, int first, int last) {
  Quad sum = 0;
  for (int i = first; i <= last; ++i) sum += values[i];
  return Normalised(static_cast<Real>(sum / (last - first + 1)), kFitterRange);
}

}  // namespace

void SmoothValues(PointArray& values, int n, int w) {
  // The entry values stay in copy, so no window ever reads a value this call has already replaced.
  const PointArray copy = values;
  int h = (w - 1) / 2;
  for (int i = h + 1; i <= n - h; ++i) values[i] = WindowMean(copy, i - h, i + h);
  // With w = 5: points 3..n-2 take 5-point means, then w = 3 gives points 2 and n-1 their 3-point
  // means, and w = 1 copies y_1 and y_n back unchanged.
  while (w > 2) {
    w -= 2;
    h = (w - 1) / 2;
    values[h + 1] = WindowMean(copy, 1, w);
    values[n - h] = WindowMean(copy, n - w + 1, n);
  }
  values[1] = WindowMean(values, 1, 3);
  values[n] = WindowMean(values, n - 2, n);
}
