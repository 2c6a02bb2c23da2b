// Pure plot drawing: ticks, grid lines, axes and the six range labels onto the framebuffer.
#include "plot/draw_axes.h"

#include <cmath>

#include "dataset/fitter_formats.h"
#include "plot/draw_text.h"

namespace {

constexpr int kLabelWidth = 11;
constexpr int kXTicksAcross = 40;
constexpr int kYTicksAcross = 30;
constexpr int kTickLength = 4;   // X ticks rise this far above the axis
constexpr int kYTickLength = 6;  // Y ticks reach this far right of the axis
constexpr int kSparseGridEvery = 4;

std::string Label(Real value) {
  return RealField(value, kLabelWidth, kFitterSci);
}

// Calls `tick(position, counter)` at origin, origin + step, ... while the position has not
// passed `last`; the counter runs 1, 2, 3, 4, 1, ... from the origin.
template <class Tick>
void TickPass(int origin, int step, int last, Tick tick) {
  int counter = 1;
  for (int p = origin; step > 0 ? p <= last : p >= last; p += step) {
    tick(p, counter);
    counter = counter % kSparseGridEvery + 1;
    if (step == 0) break;
  }
}

}  // namespace

AxisPositions AxisPlace(const PlotFrame& f, const PlotScales& s) {
  AxisPositions a;
  const Real x_share = std::fabs(s.ScaleMinX / (s.ScaleMaxX - s.ScaleMinX));
  const Real y_share = std::fabs(s.ScaleMinY / (s.ScaleMaxY - s.ScaleMinY));
  a.x0 = PixelPosition(f.FrameLeft + std::trunc(x_share * (f.FrameRight - f.FrameLeft)));
  a.y0 = PixelPosition(f.FrameBottom - std::trunc(y_share * (f.FrameBottom - f.FrameTop)));
  if (s.ScaleMinY > 0 || a.y0 > f.FrameBottom) a.y0 = f.FrameBottom;
  if (a.y0 < f.FrameTop) a.y0 = f.FrameTop;
  if (s.ScaleMinX > 0 || a.x0 < f.FrameLeft) a.x0 = f.FrameLeft;
  if (a.x0 > f.FrameRight) a.x0 = f.FrameRight;
  return a;
}

AxesLayout LayOutAxes(const PlotFrame& f, const PlotSettings& settings) {
  const PlotScales& s = settings.Scales;
  AxesLayout out;
  const AxisPositions a = out.place = AxisPlace(f, s);
  const int dx = (f.FrameRight - f.FrameLeft) / kXTicksAcross;
  const int dy = (f.FrameBottom - f.FrameTop) / kYTicksAcross;

  auto x_tick = [&](int px, int counter) {
    out.ticks.push_back({px, a.y0 - kTickLength, px, a.y0});
    if (settings.VertGrid && (settings.DenseGrid || counter == 1))
      out.grid.push_back({px, f.FrameTop, px, f.FrameBottom});
  };
  TickPass(a.x0, dx, f.FrameRight, x_tick);
  TickPass(a.x0, -dx, f.FrameLeft, x_tick);

  auto y_tick = [&](int py, int counter) {
    out.ticks.push_back({a.x0 + kYTickLength, py, a.x0, py});
    if (settings.HorzGrid && (settings.DenseGrid || counter == 1))
      out.grid.push_back({f.FrameLeft, py, f.FrameRight, py});
  };
  TickPass(a.y0, dy, f.FrameBottom, y_tick);
  TickPass(a.y0, -dy, f.FrameTop, y_tick);

  out.horizontal_axis = {f.FrameLeft, a.y0, f.FrameRight, a.y0};
  out.vertical_axis = {a.x0, f.FrameTop, a.x0, f.FrameBottom};
  out.labels = {{1, 1, Label(s.ScaleMaxY)},
                {1, 25, Label(s.ScaleMinY)},
                {13, 25, Label(s.ScaleMinX)},
                {28, 25, "dx = " + Label(std::fabs(dx * f.XPerPixel))},
                {50, 25, "dy = " + Label(std::fabs(dy * f.YPerPixel))},
                {69, 25, Label(s.ScaleMaxX)}};
  return out;
}

// Ticks and grid lines share the current colour, so their order among each other does not
// change a pixel; the axes come after them and the labels last.
void DrawAxes(Framebuffer& screen, const PlotFrame& f, const PlotSettings& settings,
              int axis_colour, int text_colour) {
  const AxesLayout layout = LayOutAxes(f, settings);
  for (const PlotSegment& l : layout.ticks) screen.Line(l.x1, l.y1, l.x2, l.y2);
  for (const PlotSegment& l : layout.grid) screen.Line(l.x1, l.y1, l.x2, l.y2);

  const int colour = screen.Colour();
  screen.SetColour(axis_colour);
  screen.SetLineThickness(3);
  for (const PlotSegment& l : {layout.horizontal_axis, layout.vertical_axis})
    screen.Line(l.x1, l.y1, l.x2, l.y2);
  screen.SetLineThickness(1);
  screen.SetColour(colour);

  for (const PlotLabel& label : layout.labels)
    DrawText(screen, label.column, label.row, label.text, text_colour);
}
