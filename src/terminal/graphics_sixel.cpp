// Sixels: all work here is on the terminal's own pixel grid (the picture scaled to its cells),
// and what the terminal shows is kept on that grid, so a changed rectangle is cut from the very
// picture a whole frame would send.
#include <algorithm>

#include "terminal/escape_sequences.h"
#include "terminal/graphics_display.h"
#include "terminal/graphics_frames.h"

namespace {

// Two rectangles of changed cells are sent as one where that adds no more than this many
// cells: each picture costs its header and colour registers (about 150 bytes).
constexpr int kMergeSlackCells = 6;

int RoundUpToBand(int rows) {
  return (rows + 5) / 6 * 6;
}

CellRect Union(const CellRect& a, const CellRect& b) {
  const int left = std::min(a.column, b.column), top = std::min(a.row, b.row);
  const int right = std::max(a.column + a.columns, b.column + b.columns);
  const int bottom = std::max(a.row + a.rows, b.row + b.rows);
  return CellRect{left, top, right - left, bottom - top};
}

int Area(const CellRect& r) {
  return r.columns * r.rows;
}

// Joins rectangles while a union costs little more than its parts (the union of overlapping
// rectangles always counts as cheap: it never sends a cell twice).
std::vector<CellRect> Merged(std::vector<CellRect> rects) {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects.size() && !joined; ++i) {
      for (size_t j = i + 1; j < rects.size() && !joined; ++j) {
        const CellRect u = Union(rects[i], rects[j]);
        if (Area(u) <= Area(rects[i]) + Area(rects[j]) + kMergeSlackCells) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
  }
  return rects;
}

}  // namespace

// The picture is scaled here, by whole pixels (nearest neighbour, so thin lines stay sharp and
// colours pure), to whole bands of six rows, and encoded here with the PC palette's sixteen
// colour registers: a general encoder (libchafa's) builds its own palette from a sample of
// the pixels and shows a lone light red pixel white and yellow text pale. xterm leaves the last
// band of an image that reaches into the screen's bottom pixel rows undrawn, so where the cells
// are larger than the picture's own the picture is fitted into all but the last ten rows; where
// they are not, it keeps its scale and loses at most five blank rows under the bottom labels.
struct GraphicsDisplay::Sixel {
  int cell_width = 0, cell_height = 0;
  // The whole picture: `width` x `height` pixels drawn from the framebuffer scaled to
  // `scaled_height` rows; the screen is `width` x `screen_height` pixels.
  int width = 0, height = 0, scaled_height = 0, screen_height = 0;
  std::vector<uint8_t> now, shown;  // colour indexes on the terminal's pixel grid

  Sixel(int cw, int ch) : cell_width(cw), cell_height(ch) {
    width = Framebuffer::kTextColumns * cell_width;
    screen_height = Framebuffer::kTextRows * cell_height;
    const int fitted = (screen_height - 10) / 6 * 6;
    if (fitted >= kScreenHeight) {
      height = scaled_height = fitted;
    } else {
      height = screen_height / 6 * 6;
      scaled_height = screen_height;
    }
    now.assign(static_cast<size_t>(width) * screen_height, 0);
    shown = now;
  }

  // `now` := the screen as the terminal would show the whole picture (black below it).
  void Scale(const Framebuffer& screen) {
    for (int y = 0; y < screen_height; ++y) {
      uint8_t* row = &now[static_cast<size_t>(y) * width];
      if (y >= height) {
        std::fill(row, row + width, 0);
        continue;
      }
      const int sy = y * kScreenHeight / scaled_height;
      for (int x = 0; x < width; ++x) row[x] = screen.At(x * kScreenWidth / width, sy);
    }
  }

  // The sixel picture of `now`'s pixels x0 .. x0+w-1, y0 .. y0+h-1 (h whole bands).
  std::string Encode(int x0, int y0, int w, int h) const {
    return SixelPicture(&now[static_cast<size_t>(y0) * width + x0], width, w, h);
  }
};

std::string SixelPicture(const uint8_t* pixels, int stride, int w, int h) {
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  bool used[kScreenColours] = {};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) used[pixels[static_cast<size_t>(y) * stride + x]] = true;
  }
  // Colour registers in percent of full intensity, rounded.
  for (int c = 0; c < kScreenColours; ++c) {
    if (!used[c]) continue;
    out += "#" + std::to_string(c) + ";2";
    for (int shift : {16, 8, 0}) {
      out += ";" + std::to_string((((kPcPalette[c] >> shift) & 0xff) * 100 + 127) / 255);
    }
  }
  std::vector<uint8_t> sixels(static_cast<size_t>(w));
  for (int band = 0; band < h; band += 6) {
    bool first = true;
    for (int c = 0; c < kScreenColours; ++c) {
      if (!used[c]) continue;
      // This colour's six-pixel columns in the band; a colour absent from it is left out.
      int last = -1;
      for (int x = 0; x < w; ++x) {
        uint8_t bits = 0;
        for (int k = 0; k < 6 && band + k < h; ++k) {
          if (pixels[static_cast<size_t>(band + k) * stride + x] == c) bits |= 1 << k;
        }
        sixels[static_cast<size_t>(x)] = bits;
        if (bits) last = x;
      }
      if (last < 0) continue;
      out += first ? "#" : "$#";
      first = false;
      out += std::to_string(c);
      // Runs of one sixel: "!count" before it where that is shorter.
      for (int x = 0; x <= last;) {
        int run = 1;
        while (x + run <= last &&
               sixels[static_cast<size_t>(x + run)] == sixels[static_cast<size_t>(x)])
          ++run;
        const char sixel = static_cast<char>('?' + sixels[static_cast<size_t>(x)]);
        if (run > 3) {
          out += "!" + std::to_string(run) + sixel;
        } else {
          out.append(static_cast<size_t>(run), sixel);
        }
        x += run;
      }
    }
    if (band + 6 < h) out += "-";
  }
  return out + "\x1b\\";
}

void GraphicsDisplay::SixelDeleter::operator()(Sixel* sixel) const {
  delete sixel;
}

std::string GraphicsDisplay::SixelFrame(bool full) {
  if (!sixel_) sixel_.reset(new Sixel(facts_.cell_width, facts_.cell_height));
  sixel_->Scale(screen_);
  if (!full && facts_.sixel_at_cursor) {
    if (std::optional<std::string> partial = SixelPartialFrame()) {
      sixel_->shown = sixel_->now;
      return *partial;
    }
  }
  std::string out = full ? BlackScreen() + esc::kHome : esc::kHome;
  // Display mode on: a picture as tall as the screen is drawn from its corner, no scrolling.
  out += esc::kSixelDisplayModeOn;
  out += sixel_->Encode(0, 0, sixel_->width, sixel_->height);
  out += esc::kSixelDisplayModeOff;
  sixel_->shown = sixel_->now;
  return out;
}

std::optional<std::string> GraphicsDisplay::SixelPartialFrame() {
  Sixel& sixel = *sixel_;
  const int cw = sixel.cell_width, ch = sixel.cell_height;
  const std::vector<CellRect> rects =
      Merged(ChangedCellsOnGrid(sixel.now.data(), sixel.shown.data(), sixel.width, cw, ch,
                                Framebuffer::kTextColumns, Framebuffer::kTextRows));
  int area = 0;
  for (const CellRect& r : rects) {
    area += Area(r);
    // A picture ends with a whole band of six rows, which may reach into the row below. One
    // that reaches the last row may scroll the screen when the cursor follows it down.
    const int bottom = (r.row - 1) * ch + RoundUpToBand(r.rows * ch);
    if (bottom > (Framebuffer::kTextRows - 1) * ch) return std::nullopt;
  }
  // A large change costs about as much in pieces as whole.
  if (area * 3 > Framebuffer::kTextColumns * Framebuffer::kTextRows) return std::nullopt;
  std::string out;
  if (rects.empty()) return out;
  // Display mode off: each picture is drawn at the cursor, at its cells.
  out += esc::kSixelDisplayModeOff;
  for (const CellRect& r : rects) {
    out += esc::CursorTo(r.row, r.column);
    out += sixel.Encode((r.column - 1) * cw, (r.row - 1) * ch, r.columns * cw,
                        RoundUpToBand(r.rows * ch));
  }
  return out;
}
