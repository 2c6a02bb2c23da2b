// Pure plot computation: the ranges from the points, widened and checked.
#include "plot/plot_scales.h"

#include "fit/screen_fit.h"

namespace {

// Scales a value to 0.75 and 1.25 of itself, and the sign of the current max picks which end gets
// which: 8 gives 6 .. 10, and with max -8, the value -8 gives -10 .. -6.
void Spread(Real& min, Real& max, Real value) {
  if (max >= 0) {
    min = 0.75 * value;
    max = 1.25 * value;
  } else {
    max = 0.75 * value;
    min = 1.25 * value;
  }
}

}  // namespace

void WidenRange(Real& min, Real& max, Real last, int count) {
  if (count == 1) Spread(min, max, last);
  if (min == max) Spread(min, max, last);
  // Zero spreads to 0 .. 0, so it falls back to -1 .. 1.
  if (min == max) {
    min = last - 1;
    max = last + 1;
  }
}

PlotScales DataScales(const DataSet& data) {
  PlotScales s;
  const int n = data.PointCount;
  ArrayRange(s.ScaleMinX, s.ScaleMaxX, data.XValues, n);
  ArrayRange(s.ScaleMinY, s.ScaleMaxY, data.FValues, n);
  // Points are indexed from 1, so index n is the last one.
  WidenRange(s.ScaleMinX, s.ScaleMaxX, data.XValues[n], n);
  WidenRange(s.ScaleMinY, s.ScaleMaxY, data.FValues[n], n);
  return s;
}

Outcome<> CheckScaleLimits(const PlotScales& s) {
  constexpr char kBeyond[] = "reach beyond -32767 to 32767";
  if (!InScaleLimits(s.ScaleMinX) || !InScaleLimits(s.ScaleMaxX))
    return Refusal{kXValues, "", kBeyond};
  if (!InScaleLimits(s.ScaleMinY) || !InScaleLimits(s.ScaleMaxY))
    return Refusal{kFValues, "", kBeyond};
  return Accepted();
}
