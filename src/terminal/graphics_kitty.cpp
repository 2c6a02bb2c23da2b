// Kitty graphics: every changed rectangle of cells goes as a PNG image placed over those cells,
// and the terminal keeps only the images that still show a cell (the rest are deleted by id).
#include "terminal/graphics_display.h"

#include "graphics/png_writer.h"
#include "terminal/escape_sequences.h"
#include "terminal/graphics_frames.h"

namespace {

constexpr size_t kKittyChunk = 4096;  // base64 bytes per control string

}  // namespace

std::string GraphicsDisplay::KittyImage(const CellRect& r, uint32_t id) const {
  const std::string png = EncodePng(
      screen_, (r.column - 1) * Framebuffer::kCellWidth, (r.row - 1) * Framebuffer::kCellHeight,
      r.columns * Framebuffer::kCellWidth, r.rows * Framebuffer::kCellHeight, kPngLevel);
  const std::string payload = Base64(png);
  std::string out = esc::CursorTo(r.row, r.column);
  for (size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool last = at + kKittyChunk >= payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",c=" + std::to_string(r.columns) +
             ",r=" + std::to_string(r.rows) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out += payload.substr(at, kKittyChunk);
    out += "\x1b\\";
  }
  return out;
}

// Places an image over the rectangle and deletes the images it hides completely, so that the
// terminal holds only what is on the screen.
std::string GraphicsDisplay::KittyPlace(const CellRect& r) {
  const uint32_t id = next_id_;
  next_id_ = next_id_ >= 0x7FFFFFFF ? 1 : next_id_ + 1;
  std::string out = KittyImage(r, id);
  for (int row = r.row; row < r.row + r.rows; ++row) {
    for (int col = r.column; col < r.column + r.columns; ++col) {
      uint32_t& owner = owner_[(row - 1) * Framebuffer::kTextColumns + col - 1];
      if (owner != 0) {
        auto it = owned_cells_.find(owner);
        if (it != owned_cells_.end() && --it->second == 0) {
          out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(owner) + "\x1b\\";
          owned_cells_.erase(it);
        }
      }
      owner = id;
      ++owned_cells_[id];
    }
  }
  return out;
}

std::string GraphicsDisplay::KittyFrame(bool full) {
  std::string out;
  if (full) {
    out = BlackScreen() + KittyForgetAll();
    out += KittyPlace(CellRect{1, 1, Framebuffer::kTextColumns, Framebuffer::kTextRows});
    return out;
  }
  for (const CellRect& r : ChangedCells(screen_.Pixels(), sent_.data())) out += KittyPlace(r);
  return out;
}

std::string GraphicsDisplay::KittyForgetAll() {
  owner_.fill(0);
  owned_cells_.clear();
  return "\x1b_Ga=d,d=A,q=2\x1b\\";
}
