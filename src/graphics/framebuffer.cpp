// The graphics screen model.
#include "graphics/framebuffer.h"

#include <cstdlib>

#include "graphics/glyphs_8x14.h"

// Starts black, one byte per pixel, row by row with x fastest. The other members start at their
// defaults, which match what Reset sets.
Framebuffer::Framebuffer() : pixels_(kScreenWidth * kScreenHeight, 0) {}

void Framebuffer::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  text_.fill(GraphicsTextCell{});
  point_marks_.fill(0);
  marked_points_.clear();
  cursor_cell_ = -1;
  // Counted even when there were no marks, so a display watching MarkChanges redraws after any
  // reset. The shown flag is left as it was.
  ++mark_changes_;
  view_left_ = view_top_ = 0;
  view_right_ = kScreenWidth - 1;
  view_bottom_ = kScreenHeight - 1;
  clip_ = true;
  colour_ = MaxColour();
  thickness_ = 1;
}

void Framebuffer::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  // A rejected viewport leaves the previous one and its clip flag unchanged. For example, (0, 0,
  // 640, 349) fails because 640 > MaxX.
  if (x1 < 0 || y1 < 0 || x2 > MaxX() || y2 > MaxY() || x1 > x2 || y1 > y2) return;
  view_left_ = x1;
  view_top_ = y1;
  view_right_ = x2;
  view_bottom_ = y2;
  clip_ = clip;
}

bool Framebuffer::Visible(int ax, int ay) const {
  if (ax < 0 || ay < 0 || ax >= kScreenWidth || ay >= kScreenHeight) return false;
  // With clipping off only the screen's bounds apply, so drawing may spill outside the viewport
  // but never outside the screen.
  return !clip_ || (ax >= view_left_ && ax <= view_right_ && ay >= view_top_ && ay <= view_bottom_);
}

void Framebuffer::Plot(int x, int y, int colour) {
  // Viewport offsets are at most 639 and callers' coordinates fit 16 bits: no overflow.
  const int ax = x + view_left_, ay = y + view_top_;
  // Only the low four bits are stored, so colour 17 is drawn as 1.
  if (Visible(ax, ay)) pixels_[ay * kScreenWidth + ax] = static_cast<uint8_t>(colour & 15);
}

void Framebuffer::PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
}

int Framebuffer::GetPixel(int x, int y) const {
  // Unlike Plot, this ignores clipping: a pixel outside the viewport but on the screen is still
  // read.
  const int ax = x + view_left_, ay = y + view_top_;
  if (ax < 0 || ay < 0 || ax >= kScreenWidth || ay >= kScreenHeight) return 0;
  return pixels_[ay * kScreenWidth + ax];
}

void Framebuffer::ThinLine(int x1, int y1, int x2, int y2) {
  // Bresenham's error term err = dx + dy with dy kept negative; each step moves in x, in y or in
  // both. From (0,0) to (3,1): dx 3, dy -1, err 2, and the pixels drawn are (0,0), (1,0), (2,1),
  // (3,1).
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int x = x1, y = y1;;) {
    Plot(x, y, colour_);
    // The end test comes after the plot, so both end points are drawn and a line of zero length
    // sets one pixel.
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Framebuffer::Line(int x1, int y1, int x2, int y2) {
  ThinLine(x1, y1, x2, y2);
  if (thickness_ != 3) return;
  // The >= sends 45-degree lines to the horizontal case, so they are thickened above and below.
  if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
    ThinLine(x1, y1 - 1, x2, y2 - 1);
    ThinLine(x1, y1 + 1, x2, y2 + 1);
  } else {
    ThinLine(x1 - 1, y1, x2 - 1, y2);
    ThinLine(x1 + 1, y1, x2 + 1, y2);
  }
}

void Framebuffer::Rectangle(int x1, int y1, int x2, int y2) {
  // Each corner is plotted by both sides that meet there; plotting sets pixels rather than
  // combining them, so the result is the same.
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

long Framebuffer::ImageSize(int x1, int y1, int x2, int y2) {
  // The corners may come in either order. Width is counted in whole bytes per plane: 10 x 2 pixels
  // gives (10+7)/8 = 2 bytes, and 4 + 4*2*2 = 20.
  const long width = std::labs(static_cast<long>(x2) - x1) + 1;
  const long height = std::labs(static_cast<long>(y2) - y1) + 1;
  return 4 + 4 * ((width + 7) / 8) * height;
}

GraphicsImage Framebuffer::GetImage(int x1, int y1, int x2, int y2) const {
  GraphicsImage image;
  // Reversed corners give an empty 0 x 0 image, unlike ImageSize, which accepts either order.
  if (x2 < x1 || y2 < y1) return image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Reads through GetPixel, so the corners are viewport-relative and pixels off the screen are
      // saved as 0.
      image.pixels[y * image.width + x] = static_cast<uint8_t>(GetPixel(x1 + x, y1 + y));
    }
  }
  return image;
}

void Framebuffer::PutImageXor(int x, int y, const GraphicsImage& image) {
  for (int iy = 0; iy < image.height; ++iy) {
    for (int ix = 0; ix < image.width; ++ix) {
      const int ax = x + ix + view_left_, ay = y + iy + view_top_;
      if (!Visible(ax, ay)) continue;
      // Only the image's low four bits take part, which keeps every pixel within 0..15.
      pixels_[ay * kScreenWidth + ax] ^= image.pixels[iy * image.width + ix] & 15;
    }
  }
}

void Framebuffer::DrawChar(int column, int row, char32_t ch, int colour) {
  // Cells sit on the absolute grid: the viewport neither offsets nor clips text.
  if (column < 1 || row < 1 || column > kTextColumns || row > kTextRows) return;
  const uint8_t* glyph = Glyph8x14(ch);
  const uint8_t fg = static_cast<uint8_t>(colour & 15);
  uint8_t* cell = &pixels_[(row - 1) * kCellHeight * kScreenWidth + (column - 1) * kCellWidth];
  for (int y = 0; y < kCellHeight; ++y, cell += kScreenWidth) {
    // Bit 7 of each glyph row byte is the leftmost pixel. Clear bits become black, so the whole
    // cell is replaced.
    for (int x = 0; x < kCellWidth; ++x) cell[x] = (glyph[y] & (0x80 >> x)) ? fg : 0;
  }
  // The masked colour is stored, so CellShowsText compares against the pixels actually written.
  text_[(row - 1) * kTextColumns + column - 1] = GraphicsTextCell{ch, static_cast<int8_t>(fg)};
  // Text replaces the cell as it replaces its pixels: a point's mark under it goes.
  if (int8_t& mark = point_marks_[(row - 1) * kTextColumns + column - 1]; mark != 0) {
    mark = 0;
    ++mark_changes_;
  }
}

namespace {

// The index of the text cell that holds absolute pixel (x, y); -1 off the screen.
int CellIndex(int x, int y) {
  // Pixel (100, 30) lies in cell row 30/14 = 2 and column 100/8 = 12, giving index 2*80 + 12 =
  // 172.
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
  return (y / Framebuffer::kCellHeight) * Framebuffer::kTextColumns + x / Framebuffer::kCellWidth;
}

}  // namespace

void Framebuffer::MarkPoint(int x, int y, int colour) {
  const int at = CellIndex(x + view_left_, y + view_top_);
  if (at < 0) return;
  // Stored as colour + 1 so that 0 means no mark; colour 0 is kept as 1.
  point_marks_[at] = static_cast<int8_t>((colour & (kScreenColours - 1)) + 1);
  // Kept in absolute pixels, and every call appends, so marking one pixel twice lists it twice.
  marked_points_.emplace_back(x + view_left_, y + view_top_);
  ++mark_changes_;
}

void Framebuffer::MarkCursor(int x, int y, int colour) {
  // A pixel off the screen gives -1, which shows no cursor, yet it still counts as a change.
  cursor_cell_ = CellIndex(x + view_left_, y + view_top_);
  cursor_colour_ = static_cast<int8_t>(colour & (kScreenColours - 1));
  ++mark_changes_;
}

void Framebuffer::ClearCursorMark() {
  if (cursor_cell_ < 0) return;
  cursor_cell_ = -1;
  ++mark_changes_;
}

GraphicsMarkCell Framebuffer::MarkAt(int column, int row) const {
  const int at = (row - 1) * kTextColumns + column - 1;
  // The cursor wins over a point's mark in the same cell. Nothing checks the bounds, so column and
  // row must lie on the grid.
  if (at == cursor_cell_) return {CellMark::kCursor, cursor_colour_};
  if (point_marks_[at] > 0) return {CellMark::kPoint, static_cast<int8_t>(point_marks_[at] - 1)};
  return {};
}

bool Framebuffer::CellShowsText(int column, int row) const {
  const GraphicsTextCell& text = TextAt(column, row);
  // A cell not drawn into since Reset shows no text.
  if (text.ch == 0) return false;
  const uint8_t* glyph = Glyph8x14(text.ch);
  const uint8_t* cell =
      &pixels_[(row - 1) * kCellHeight * kScreenWidth + (column - 1) * kCellWidth];
  for (int y = 0; y < kCellHeight; ++y, cell += kScreenWidth) {
    for (int x = 0; x < kCellWidth; ++x) {
      // Any later drawing over the cell, such as a line, a pixel or an image, makes this false,
      // while TextAt still reports the character.
      if (cell[x] != ((glyph[y] & (0x80 >> x)) ? text.colour : 0)) return false;
    }
  }
  return true;
}

void Framebuffer::Load(const std::vector<uint8_t>& pixels) {
  // A buffer of the wrong size is ignored entirely. Values are masked to four bits, and the text
  // records and marks are left as they were.
  if (pixels.size() != pixels_.size()) return;
  for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = pixels[i] & 15;
}
