// PlotCommand: the scale questions, graphics mode, the pure plot drawing and, when asked, the
// graphical interpolation; the key that leaves the plot is the command loop's.
#include "dialogs/plot_command.h"

#include "dialogs/choose_scales.h"
#include "dialogs/graphical_interpolation.h"
#include "plot/plot_drawing.h"

namespace {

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

// Text on the graphics screen takes the console's text colour (light grey before any is set).
int ConsoleTextColour(const Console& c) {
  const int colour = c.Screen().Foreground();
  return colour < 0 ? 7 : colour;
}

}  // namespace

void PlotCommand(Console& c, Graphics& graphics, const DataSet& data, PlotSettings& settings,
                 bool has_fit) {
  if (data.PointCount < 1) return;  // nothing to scale; the command loop asks for data first
  if (!ChooseScales(c, data, settings)) return;
  EnterGraphicsMode(graphics, c);
  Framebuffer& screen = graphics.Screen;
  screen.SetViewPort(0, 0, screen.MaxX(), screen.MaxY(), true);
  const GraphicsImage cursor = MakeCursor(screen);

  const PlotColours colours =
      PlotColoursFor(ColourGroup(graphics), screen.MaxColour(), ConsoleTextColour(c));
  const PlotFrame f = DrawPlot(screen, data, settings, has_fit, colours);
  // The text cursor rests after the title, where writing it would have left it.
  c.MoveCursor(TitleColumn(settings.PlotTitle) + static_cast<int>(settings.PlotTitle.size()), 1);

  if (has_fit && settings.InterpolateOnPlot)
    GraphicalInterpolation(c, screen, cursor, f, settings.Scales, data);
}
