// iTerm2 inline images: every changed rectangle of cells goes as a PNG file drawn over those
// cells without moving the cursor.
#include "terminal/graphics_display.h"

#include "graphics/png_writer.h"
#include "terminal/escape_sequences.h"
#include "terminal/graphics_frames.h"

std::string GraphicsDisplay::Iterm2Frame(bool full) {
  std::string out;
  std::vector<CellRect> rects;
  if (full) {
    out = BlackScreen();
    rects.push_back(CellRect{1, 1, Framebuffer::kTextColumns, Framebuffer::kTextRows});
  } else {
    rects = ChangedCells(screen_.Pixels(), sent_.data());
  }
  for (const CellRect& r : rects) {
    const std::string png = EncodePng(
        screen_, (r.column - 1) * Framebuffer::kCellWidth, (r.row - 1) * Framebuffer::kCellHeight,
        r.columns * Framebuffer::kCellWidth, r.rows * Framebuffer::kCellHeight, kPngLevel);
    out += esc::CursorTo(r.row, r.column) +
           "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(r.columns) + ";height=" + std::to_string(r.rows) +
           ";preserveAs"
           "pectRatio=0;doNotMoveCursor=1:" +
           Base64(png) + "\a";
  }
  return out;
}
