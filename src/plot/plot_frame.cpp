// Pure plot computation: frame and mapping, positions held to 16 bits.
#include "plot/plot_frame.h"

#include <cmath>

PlotFrame ComputePlotFrame(const PlotScales& scales, int screen_max_x, int screen_max_y) {
  PlotFrame frame;
  // The margins are 4 pixels at the sides and 15 at the top and bottom. For screen_max 639 x 349
  // the frame spans 4..635 and 15..334.
  frame.FrameLeft = 4;
  frame.FrameRight = static_cast<int16_t>(screen_max_x - 4);
  frame.FrameTop = 15;
  frame.FrameBottom = static_cast<int16_t>(screen_max_y - 15);
  // fabs keeps the scale positive. A range of 0..631 over the 631-pixel width gives 1 data unit
  // per pixel.
  frame.XPerPixel =
      std::fabs(scales.ScaleMaxX - scales.ScaleMinX) / (frame.FrameRight - frame.FrameLeft);
  frame.YPerPixel =
      std::fabs(scales.ScaleMaxY - scales.ScaleMinY) / (frame.FrameBottom - frame.FrameTop);
  return frame;
}

int16_t PixelPosition(Real position) {
  // NaN goes to INT16_MAX, so such a point lands off the screen.
  if (std::isnan(position)) return INT16_MAX;
  if (position >= INT16_MAX) return INT16_MAX;
  if (position <= INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(std::trunc(position));
}

int16_t PixelColumn(const PlotFrame& frame, const PlotScales& scales, Real x) {
  // trunc goes toward zero, so an X a fraction of a pixel below ScaleMinX still maps to FrameLeft.
  const Real offset = std::trunc((x - scales.ScaleMinX) / frame.XPerPixel);
  return PixelPosition(frame.FrameLeft + offset);
}

int16_t PixelRow(const PlotFrame& frame, const PlotScales& scales, Real f) {
  const Real offset = std::trunc((f - scales.ScaleMinY) / frame.YPerPixel);
  return PixelPosition(frame.FrameBottom - offset);
}

int16_t CurveRow(const PlotFrame& frame, const PlotScales& scales, Real f) {
  const Real offset = std::trunc((f - scales.ScaleMinY) / frame.YPerPixel);
  // NaN (an overflow of both signs) counts as below the range.
  const Real row = std::isnan(offset) ? frame.FrameBottom : frame.FrameBottom - offset;
  // A value above ScaleMaxY gives a row above FrameTop and is held on the top edge.
  if (row < frame.FrameTop) return frame.FrameTop;
  if (row > frame.FrameBottom) return frame.FrameBottom;
  return static_cast<int16_t>(row);
}
