// A pure model of the graphics screen: 640 x 350 pixels of 16 colours, the EGA's high
// resolution mode, with the drawing operations the plot needs.
//
// Coordinates of drawing operations are relative to the viewport (the whole screen unless set
// otherwise) with rows growing downwards; with clipping on nothing is drawn outside the
// viewport, and nothing is ever drawn outside the screen. Text is drawn in 8 x 14 character
// cells that tile the screen as 80 x 25 text rows. The model does no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/graphics_text.h"

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kScreenColours = 16;

// The standard PC palette as 0xRRGGBB, by PC colour number.
inline constexpr std::array<uint32_t, kScreenColours> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A rectangle of pixels saved from the screen, put back by exclusive-or.
struct GraphicsImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row
};

// A character drawn into a text cell of the graphics screen (ch 0: none since the last clear).
struct GraphicsTextCell {
  char32_t ch = 0;
  int8_t colour = 0;
};

// What a cell shows above its pixels where a terminal draws the screen as characters: a data
// point or the interpolation cursor, each in its own colour (pixel pictures ignore it).
enum class CellMark : uint8_t { kNone, kPoint, kCursor };
struct GraphicsMarkCell {
  CellMark mark = CellMark::kNone;
  int8_t colour = 0;
  bool operator==(const GraphicsMarkCell&) const = default;
};

class Framebuffer : public GraphicsText {
 public:
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 14;
  static constexpr int kTextColumns = kScreenWidth / kCellWidth;
  static constexpr int kTextRows = kScreenHeight / kCellHeight;

  Framebuffer();

  // Selecting the graphics mode: every pixel black, the viewport the whole screen with
  // clipping on, the current colour the highest colour number, solid lines 1 pixel thick.
  void Reset();

  // Whether the display shows this screen (graphics mode) rather than the text screen.
  bool Shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }

  int MaxX() const { return kScreenWidth - 1; }
  int MaxY() const { return kScreenHeight - 1; }
  int MaxColour() const { return kScreenColours - 1; }

  // Absolute corners; ignored unless they lie on the screen in order.
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void SetColour(int colour) { colour_ = colour & (kScreenColours - 1); }
  int Colour() const { return colour_; }
  // Solid lines 1 or 3 pixels thick (anything else counts as 1).
  void SetLineThickness(int thickness) { thickness_ = thickness == 3 ? 3 : 1; }
  int LineThickness() const { return thickness_; }

  // A Bresenham line in the current colour, both end points drawn. A line 3 pixels thick adds
  // the lines one pixel to either side across its direction: above and below when it is
  // closer to horizontal (or at 45 degrees), left and right otherwise.
  void Line(int x1, int y1, int x2, int y2);
  // The four sides as lines.
  void Rectangle(int x1, int y1, int x2, int y2);
  void PutPixel(int x, int y, int colour);
  // Viewport-relative; 0 outside the screen.
  int GetPixel(int x, int y) const;

  // Bytes an image of the rectangle takes (four bit planes and a small header, as the EGA
  // stored it).
  static long ImageSize(int x1, int y1, int x2, int y2);
  // Pixels outside the screen are saved as 0.
  GraphicsImage GetImage(int x1, int y1, int x2, int y2) const;
  // Combines the image with the screen at (x, y) by exclusive-or; putting it twice at one
  // place restores the screen. Clipped like every drawing.
  void PutImageXor(int x, int y, const GraphicsImage& image);

  // A character in text cell (column, row), both from 1: the glyph in `colour` on black,
  // replacing the cell's pixels and a point's mark. Cells off the screen are ignored.
  void DrawChar(int column, int row, char32_t ch, int colour) override;
  // What DrawChar last put into the cell since the last Reset.
  const GraphicsTextCell& TextAt(int column, int row) const {
    return text_[(row - 1) * kTextColumns + column - 1];
  }
  // True when the cell still holds exactly the glyph DrawChar put there.
  bool CellShowsText(int column, int row) const;

  // Marks the text cell that holds pixel (x, y) (viewport-relative) as a data point; ignored
  // off the screen.
  void MarkPoint(int x, int y, int colour);
  // The interpolation cursor's cell, at pixel (x, y); one at a time. ClearCursorMark removes it.
  void MarkCursor(int x, int y, int colour);
  void ClearCursorMark();
  // The cursor's mark where it lies, else the point's mark of the cell.
  GraphicsMarkCell MarkAt(int column, int row) const;
  // The pixels (absolute) of the points marked since the last Reset.
  const std::vector<std::pair<int, int>>& MarkedPoints() const { return marked_points_; }
  // Counts every change of the marks, so that a display sees a change without new pixels.
  uint32_t MarkChanges() const { return mark_changes_; }

  // Absolute pixel access for the display and for tests.
  uint8_t At(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  const uint8_t* Pixels() const { return pixels_.data(); }
  // Replaces every pixel (kScreenWidth x kScreenHeight colour numbers), for tests and tools.
  void Load(const std::vector<uint8_t>& pixels);

 private:
  bool Visible(int ax, int ay) const;
  void Plot(int x, int y, int colour);
  void ThinLine(int x1, int y1, int x2, int y2);

  std::vector<uint8_t> pixels_;
  std::array<GraphicsTextCell, kTextColumns * kTextRows> text_{};
  std::array<int8_t, kTextColumns * kTextRows> point_marks_{};  // colour + 1, 0 for none
  std::vector<std::pair<int, int>> marked_points_;
  int cursor_cell_ = -1;
  int8_t cursor_colour_ = 0;
  uint32_t mark_changes_ = 0;
  int view_left_ = 0, view_top_ = 0, view_right_ = kScreenWidth - 1,
      view_bottom_ = kScreenHeight - 1;
  bool clip_ = true;
  int colour_ = kScreenColours - 1;
  int thickness_ = 1;
  bool shown_ = false;
};
