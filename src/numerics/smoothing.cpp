// Moving-average smoothing.
#include "numerics/smoothing.h"

#include <quadmath.h>

#include <string>

#include "common/typed_answers.h"
#include "dataset/fitter_formats.h"

namespace {

using Quad = __float128;

// The sums are carried in __float128: the mean of values near the end of the range must not
// overflow on the way.
Real WindowMean(const PointArray& values, int first, int last) {
  // The window is inclusive at both ends, so first = 2 and last = 6 sums five values and divides
  // by 5.
  Quad sum = 0;
  for (int i = first; i <= last; ++i) sum += values[i];
  return Normalised(static_cast<Real>(sum / (last - first + 1)), kFitterRange);
}

}  // namespace

int AskSmoothingWindow(Console& c, int n) {
  const int row = c.WhereY();
  for (;;) {
    c.Write("Enter number of points for moving average smoothing: ");
    c.ClrEol();
    // The question's row is remembered, so every retry moves back to it and rewrites the question
    // there; ClrEol removes the old answer.
    const std::optional<int16_t> answer = ReadIntegerAnswer(c);
    if (!answer) {
      c.Beep();
      c.GotoXY(1, row);
      continue;
    }
    const int w = *answer;
    if (w == 0) return 0;
    // Only 0 or an odd w with 3 <= w <= n passes. For n = 10 the accepted values are 3, 5, 7 and
    // 9, and 1, 4 and 11 are refused.
    if (w % 2 != 0 && w <= n && w > 2) return w;
    c.Beep();
    c.GotoXY(1, row);
    c.DelLine();
    c.Write("Smoothing order must be an odd integer <=  " + std::to_string(n) + " and => 3");
    c.GotoXY(1, row);
    c.Delay(2000);
    c.DelLine();
  }
}

void SmoothValues(PointArray& values, int n, int w) {
  // Every mean reads this copy, so values already smoothed to the left of a point do not feed into
  // its mean.
  const PointArray copy = values;
  int h = (w - 1) / 2;
  // The arrays run from 1. With n = 10 and w = 5 (h = 2), points 3 to 8 each take the mean of i -
  // 2 .. i + 2.
  for (int i = h + 1; i <= n - h; ++i) values[i] = WindowMean(copy, i - h, i + h);
  // Each pass shortens the window by 2 and sets one point near each end. For w = 5, the pass with
  // w = 3 sets point 2 from 1..3 and point 9 from 8..10.
  while (w > 2) {
    w -= 2;
    h = (w - 1) / 2;
    values[h + 1] = WindowMean(copy, 1, w);
    values[n - h] = WindowMean(copy, n - w + 1, n);
  }
  // This mean reads the smoothed array, so point 1 becomes the mean of its value so far and
  // smoothed points 2 and 3.
  values[1] = WindowMean(values, 1, 3);
  values[n] = WindowMean(values, n - 2, n);
}

void MovingAverageSmooth(Console& c, int n, PointArray& values) {
  const int w = AskSmoothingWindow(c, n);
  if (w == 0) return;
  SmoothValues(values, n, w);
  c.WriteLn();
}
