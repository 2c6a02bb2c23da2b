// GraphicalInterpolation: the cursor dialog on the plot; EvaluateFit gives its F(X), the same
// as typed-X interpolation and the drawn curve.
#include "plot/graphical_interpolation.h"

#include "dataset/fitter_formats.h"
#include "numerics/interpolation.h"

namespace {

constexpr int kReadoutColumn = 20;
constexpr int kBigStep = 15;
// The cursor's cell on a character terminal, apart from the curve (white) and the points
// (light red).
constexpr int kCursorMarkColour = 10;  // light green

// The pixel columns a key moves the cursor; 0 for a key that does not move it. The codes are
// compared as read, so the letters with the arrows' scan codes move it too.
int StepOf(int code) {
  switch (code) {
    case 77:  // Right
      return 1;
    case 116:  // Ctrl+Right
      return kBigStep;
    case 75:  // Left
      return -1;
    case 115:  // Ctrl+Left
      return -kBigStep;
    default:
      return 0;
  }
}

}  // namespace

void GraphicalInterpolation(Console& c, Framebuffer& screen, const GraphicsImage& cursor,
                            const PlotFrame& f, const PlotScales& s, const DataSet& data) {
  Real x = (s.ScaleMinX + s.ScaleMaxX) / 2;
  int column = PixelColumn(f, s, x);
  const int colour = screen.Colour();
  for (;;) {
    const Real fx = EvaluateFit(data, x);
    const int row = CurveRow(f, s, fx);
    screen.MarkCursor(column, row, kCursorMarkColour);
    c.GotoXY(kReadoutColumn, 1);
    c.Write(" X = " + Sci(x) + "  F(x) = " + Sci(fx));

    int code, step;
    do {
      do {
        screen.PutImageXor(column - kCursorHalfWidth, row - kCursorHalfHeight, cursor);
        c.Delay(kCursorFlashMs);
        screen.PutImageXor(column - kCursorHalfWidth, row - kCursorHalfHeight, cursor);
      } while (!c.KeyPressed());
      code = c.ReadKey();
      step = StepOf(code);
    } while (step == 0 && code != key::kEnter && code != key::kEsc);
    if (step == 0) break;

    // X follows the column before it is held to the frame, so the readout may show up to one
    // step beyond the frame; the next step starts again from the edge.
    column += step;
    x = (column - f.FrameLeft) * f.XPerPixel + s.ScaleMinX;
    if (column < f.FrameLeft) column = f.FrameLeft;
    if (column > f.FrameRight) column = f.FrameRight;
  }
  screen.ClearCursorMark();
  screen.SetColour(colour);
}
