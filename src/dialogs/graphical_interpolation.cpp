// GraphicalInterpolation: the cursor dialog on the plot; EvaluateFit gives its F(X), the same
// as typed-X interpolation and the drawn curve.
#include "dialogs/graphical_interpolation.h"

#include <algorithm>
#include <optional>

#include "dataset/fitter_formats.h"
#include "fit/interpolation.h"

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

// The pixel column a mouse event moves the cursor to; none for an event that does not move it.
// A click takes the middle pixel column of its text cell, held to the frame, so that the
// readout is the one the arrow keys give at that column.
std::optional<int> MouseTarget(int code, int column, const PlotFrame& f) {
  const key::MouseEvent event = key::MouseOf(code);
  switch (event.action) {
    case key::MouseAction::kPress: {
      const int clicked =
          (event.column - 1) * Framebuffer::kCellWidth + Framebuffer::kCellWidth / 2;
      return std::clamp(clicked, static_cast<int>(f.FrameLeft), static_cast<int>(f.FrameRight));
    }
    case key::MouseAction::kWheelUp:
      return column - 1;
    case key::MouseAction::kWheelDown:
      return column + 1;
    case key::MouseAction::kRelease:
      break;
  }
  return std::nullopt;
}

// The pixel column a key or mouse event moves the cursor to (before it is held to the frame);
// none for a code that does not move it.
std::optional<int> TargetOf(int code, int column, const PlotFrame& f) {
  if (key::IsMouse(code)) return MouseTarget(code, column, f);
  const int step = StepOf(code);
  if (step == 0) return std::nullopt;
  return column + step;
}

// Mouse reports are asked for while the cursor is on the plot, and only then, whatever way the
// dialog ends.
class MouseWhileOnPlot {
 public:
  explicit MouseWhileOnPlot(Console& c) : c_(c) { c_.ReportMouse(true); }
  ~MouseWhileOnPlot() { c_.ReportMouse(false); }
  MouseWhileOnPlot(const MouseWhileOnPlot&) = delete;
  MouseWhileOnPlot& operator=(const MouseWhileOnPlot&) = delete;

 private:
  Console& c_;
};

// What the codes waiting in the input did: whether they moved the cursor, and whether a key that
// ends it came.
struct Taken {
  bool moved = false;
  bool ended = false;
};

// Takes every code waiting (at least one), moves applied in order to `column` and `x`, so that a
// fast wheel spin or a held arrow costs one drawing, not one per report; stops at Enter or Esc,
// which end the cursor at once, leaving what follows them waiting.
Taken TakeWaiting(Console& c, const PlotFrame& f, const PlotScales& s, int& column, Real& x) {
  Taken taken;
  do {
    const int code = c.ReadKey();
    if (code == key::kEnter || code == key::kEsc) {
      taken.ended = true;
      break;
    }
    const std::optional<int> target = TargetOf(code, column, f);
    if (!target) continue;
    // X follows the column before it is held to the frame, so the readout may show up to one
    // step beyond the frame; the next step starts again from the edge.
    column = *target;
    x = (column - f.FrameLeft) * f.XPerPixel + s.ScaleMinX;
    column = std::clamp(column, static_cast<int>(f.FrameLeft), static_cast<int>(f.FrameRight));
    taken.moved = true;
  } while (c.KeyWaiting());
  return taken;
}

// Marks the cursor's cell at `column` on the curve and writes the readout for `x`; the curve's
// pixel row there.
int ShowCursor(Console& c, Framebuffer& screen, const PlotFrame& f, const PlotScales& s,
               const DataSet& data, int column, Real x) {
  const Real fx = EvaluateFit(data, x);
  const int row = CurveRow(f, s, fx);
  screen.MarkCursor(column, row, kCursorMarkColour);
  c.MoveCursor(kReadoutColumn, 1);
  c.Write(" X = " + Sci(x) + "  F(x) = " + Sci(fx));
  return row;
}

// Flashes the cross at (`column`, `row`) until a key is waiting.
void FlashUntilKey(Console& c, Framebuffer& screen, const GraphicsImage& cursor, int column,
                   int row) {
  do {
    screen.PutImageXor(column - kCursorHalfWidth, row - kCursorHalfHeight, cursor);
    c.Delay(kCursorFlashMs);
    screen.PutImageXor(column - kCursorHalfWidth, row - kCursorHalfHeight, cursor);
  } while (!c.KeyWaiting());
}

}  // namespace

void GraphicalInterpolation(Console& c, Framebuffer& screen, const GraphicsImage& cursor,
                            const PlotFrame& f, const PlotScales& s, const DataSet& data) {
  Real x = (s.ScaleMinX + s.ScaleMaxX) / 2;
  int column = PixelColumn(f, s, x);
  const int colour = screen.Colour();
  const MouseWhileOnPlot mouse(c);
  for (;;) {
    const int row = ShowCursor(c, screen, f, s, data, column, x);
    Taken taken;
    do {
      FlashUntilKey(c, screen, cursor, column, row);
      taken = TakeWaiting(c, f, s, column, x);
    } while (!taken.moved && !taken.ended);
    if (!taken.moved) break;
    if (taken.ended) {
      // The moves before the ending key are shown, without waiting for another flash.
      ShowCursor(c, screen, f, s, data, column, x);
      break;
    }
  }
  screen.ClearCursorMark();
  screen.SetColour(colour);
}
