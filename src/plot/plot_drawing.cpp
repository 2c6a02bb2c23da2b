// Pure plot drawing: frame, axes, labels, title, markers and curve onto the framebuffer, in
// the order that decides which pixels win where they overlap.
#include "plot/plot_drawing.h"

#include "fit/interpolation.h"
#include "plot/draw_axes.h"
#include "plot/draw_marker.h"
#include "plot/draw_text.h"

namespace {

constexpr int kAxisColour = 9;     // light blue
constexpr int kCentreColour = 12;  // light red

}  // namespace

PlotColours PlotColoursFor(bool colour_group, int max_colour, int text_colour) {
  PlotColours c;
  c.axis = colour_group ? kAxisColour : max_colour;
  c.centre = colour_group ? kCentreColour : max_colour;
  c.text = text_colour;
  return c;
}

int TitleColumn(const std::string& title) {
  return 13 + (67 - static_cast<int>(title.size())) / 2;
}

// X is computed from the column (adding XPerPixel to X never ends where the range is only a
// few units in the last place wide).
std::vector<std::pair<int, int>> CurveDots(const PlotFrame& f, const PlotScales& s,
                                           const std::function<Real(Real)>& curve) {
  std::vector<std::pair<int, int>> dots;
  const int last_column = f.FrameRight - f.FrameLeft;
  for (int n = 0; n <= last_column; ++n) {
    const Real x = s.ScaleMinX + n * f.XPerPixel;
    if (!(x <= s.ScaleMaxX)) break;
    dots.emplace_back(f.FrameLeft + n, CurveRow(f, s, curve(x)));
  }
  return dots;
}

void DrawCurve(Framebuffer& screen, const PlotFrame& f, const PlotScales& s, const DataSet& data) {
  for (const auto& [column, row] :
       CurveDots(f, s, [&data](Real x) { return EvaluateFit(data, x); }))
    screen.PutPixel(column, row, screen.MaxColour());
}

PlotFrame DrawPlot(Framebuffer& screen, const DataSet& data, const PlotSettings& settings,
                   bool has_fit, const PlotColours& colours) {
  std::function<Real(Real)> curve;
  if (has_fit) curve = [&data](Real x) { return EvaluateFit(data, x); };
  return DrawPlotOf(screen, data, settings, curve, colours);
}

PlotFrame DrawPlotOf(Framebuffer& screen, const DataSet& data, const PlotSettings& settings,
                     const std::function<Real(Real)>& curve, const PlotColours& colours) {
  const int max_colour = screen.MaxColour();
  screen.SetViewPort(0, 0, screen.MaxX(), screen.MaxY(), true);
  const PlotScales& s = settings.Scales;
  const PlotFrame f = ComputePlotFrame(s, screen.MaxX(), screen.MaxY());
  const int colour = screen.Colour();
  screen.SetColour(max_colour);
  screen.Rectangle(f.FrameLeft, f.FrameTop, f.FrameRight, f.FrameBottom);
  screen.SetColour(colour);

  DrawAxes(screen, f, settings, colours.axis, colours.text);
  DrawText(screen, TitleColumn(settings.PlotTitle), 1, settings.PlotTitle, colours.text);

  for (int i = 1; i <= data.PointCount; ++i) {
    DrawMarker(screen, PixelColumn(f, s, data.XValues[i]), PixelRow(f, s, data.FValues[i]),
               colours.centre);
  }
  if (curve) {
    for (const auto& [column, row] : CurveDots(f, s, curve))
      screen.PutPixel(column, row, max_colour);
  }
  return f;
}
