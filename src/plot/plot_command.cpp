// PlotCommand: the plot of points and fitted curve.
#include "plot/plot_command.h"

#include "plot/choose_scales.h"
#include "plot/draw_axes.h"
#include "plot/draw_marker.h"
#include "plot/graphical_interpolation.h"
#include "plot/plot_frame.h"

namespace {

constexpr int kAxisColour = 9;     // light blue
constexpr int kCentreColour = 12;  // light red

// The cross of the interpolation cursor, drawn in the middle of the still empty screen, saved
// and erased again.
GraphicsImage MakeCursor(Framebuffer& screen) {
  const int cx = screen.MaxX() / 2, cy = screen.MaxY() / 2;
  const int left = cx - kCursorHalfWidth, right = cx + kCursorHalfWidth;
  const int top = cy - kCursorHalfHeight, bottom = cy + kCursorHalfHeight;
  screen.Line(left, bottom, right, top);
  screen.Line(left, top, right, bottom);
  GraphicsImage cursor = screen.GetImage(left, top, right, bottom);
  screen.PutImageXor(left, top, cursor);
  return cursor;
}

// One dot per pixel column from ScaleMinX while X has not passed ScaleMaxX, X computed from
// the column (adding XPerPixel to X never ends where the range is only a few units in the
// last place wide); dots outside the F(X) range lie on the frame's top or bottom edge.
void DrawCurve(Framebuffer& screen, const PlotFrame& f, const PlotScales& s, const DataSet& data) {
  const int last_column = f.FrameRight - f.FrameLeft;
  for (int n = 0; n <= last_column; ++n) {
    const Real x = s.ScaleMinX + n * f.XPerPixel;
    if (!(x <= s.ScaleMaxX)) break;
    const int column = f.FrameLeft + n;
    screen.PutPixel(column, CurveRow(f, s, PlotCurveValue(data, x)), screen.MaxColour());
  }
}

}  // namespace

void PlotCommand(Console& c, Graphics& graphics, const DataSet& data, PlotSettings& settings,
                 bool has_fit) {
  if (data.PointCount < 1) return;  // nothing to scale; the command loop asks for data first
  if (!ChooseScales(c, data, settings)) return;
  SetGraphMode(graphics, c);
  Framebuffer& screen = graphics.Screen;
  const int max_colour = screen.MaxColour();
  screen.SetViewPort(0, 0, screen.MaxX(), screen.MaxY(), true);
  const GraphicsImage cursor = MakeCursor(screen);

  const PlotScales& s = settings.Scales;
  const PlotFrame f = ComputePlotFrame(s, screen.MaxX(), screen.MaxY());
  const int colour = screen.Colour();
  screen.SetColour(max_colour);
  screen.Rectangle(f.FrameLeft, f.FrameTop, f.FrameRight, f.FrameBottom);
  screen.SetColour(colour);

  const bool in_colour = ColourGroup(graphics);
  DrawAxes(c, screen, f, settings, in_colour ? kAxisColour : max_colour);

  const int title_length = static_cast<int>(settings.PlotTitle.size());
  c.GotoXY(13 + (67 - title_length) / 2, 1);
  c.Write(settings.PlotTitle);

  for (int i = 1; i <= data.PointCount; ++i) {
    DrawMarker(screen, PixelColumn(f, s, data.XValues[i]), PixelRow(f, s, data.FValues[i]),
               in_colour ? kCentreColour : max_colour);
  }
  if (!has_fit) return;
  DrawCurve(screen, f, s, data);
  if (settings.InterpolateOnPlot) GraphicalInterpolation(c, screen, cursor, f, s, data);
}
