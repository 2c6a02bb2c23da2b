// Mosaics of the graphics screen.
#include "terminal/graphics_mosaic.h"

#include "terminal/escape_sequences.h"
#include "terminal/screen_renderer.h"
#include "text/cp437.h"

namespace {

constexpr char32_t kQuadrantSymbols[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

struct Grid {
  int columns, rows;
};

Grid GridOf(MosaicSymbols symbols) {
  switch (symbols) {
    case MosaicSymbols::kHalfBlocks:
      return {1, 2};
    case MosaicSymbols::kQuadrants:
      return {2, 2};
    case MosaicSymbols::kSextants:
      break;
  }
  return {2, 3};
}

// The most common colour among `counts`, black last; ties go to the higher colour number.
int MostCommon(const int (&counts)[kScreenColours], int excluded = -1) {
  int best = 0, best_count = 0;
  for (int c = kScreenColours - 1; c >= 1; --c) {
    if (c != excluded && counts[c] > best_count) {
      best = c;
      best_count = counts[c];
    }
  }
  return best;
}

std::string Sgr(const MosaicCell& cell) {
  return esc::Colours(cell.fg >= 0 ? TerminalColour(cell.fg) : -1,
                      cell.bg >= 0 ? TerminalColour(cell.bg) : -1);
}

}  // namespace

char32_t MosaicSymbol(MosaicSymbols symbols, unsigned pattern) {
  switch (symbols) {
    case MosaicSymbols::kHalfBlocks: {
      constexpr char32_t kHalves[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
      return kHalves[pattern & 3];
    }
    case MosaicSymbols::kQuadrants:
      return kQuadrantSymbols[pattern & 15];
    case MosaicSymbols::kSextants:
      break;
  }
  pattern &= 63;
  if (pattern == 0) return U' ';
  if (pattern == 63) return U'\u2588';
  if (pattern == 21) return U'\u258C';  // left column
  if (pattern == 42) return U'\u2590';  // right column
  return 0x1FB00 + pattern - 1 - (pattern > 21) - (pattern > 42);
}

void BuildMosaic(const Framebuffer& screen, MosaicSymbols symbols, bool colour,
                 MosaicFrame& frame) {
  const Grid grid = GridOf(symbols);
  constexpr int cw = Framebuffer::kCellWidth, ch = Framebuffer::kCellHeight;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row) {
    for (int column = 1; column <= Framebuffer::kTextColumns; ++column) {
      MosaicCell& cell = frame[(row - 1) * Framebuffer::kTextColumns + column - 1];
      if (screen.CellShowsText(column, row)) {
        const GraphicsTextCell& text = screen.TextAt(column, row);
        cell = MosaicCell{text.ch, static_cast<int8_t>(colour ? text.colour : -1),
                          static_cast<int8_t>(colour ? 0 : -1)};
        continue;
      }
      const int x0 = (column - 1) * cw, y0 = (row - 1) * ch;
      int sub[6];
      int sub_counts[kScreenColours] = {};
      for (int j = 0; j < grid.rows; ++j) {
        for (int i = 0; i < grid.columns; ++i) {
          int counts[kScreenColours] = {};
          for (int y = y0 + j * ch / grid.rows; y < y0 + (j + 1) * ch / grid.rows; ++y) {
            for (int x = x0 + i * cw / grid.columns; x < x0 + (i + 1) * cw / grid.columns; ++x)
              ++counts[screen.At(x, y)];
          }
          const int c = MostCommon(counts);
          sub[j * grid.columns + i] = c;
          ++sub_counts[c];
        }
      }
      const int subpixels = grid.columns * grid.rows;
      const int fg = MostCommon(sub_counts);
      int bg = 0;
      if (!colour) {
        bg = 0;
      } else if (sub_counts[0] == 0) {
        bg = MostCommon(sub_counts, fg);
      }
      unsigned pattern = 0;
      for (int k = 0; k < subpixels; ++k) {
        if (colour ? sub[k] != bg : sub[k] != 0) pattern |= 1u << k;
      }
      if (pattern == 0) {
        cell = MosaicCell{U' ', -1, static_cast<int8_t>(colour ? 0 : -1)};
      } else {
        cell = MosaicCell{MosaicSymbol(symbols, pattern), static_cast<int8_t>(colour ? fg : -1),
                          static_cast<int8_t>(colour ? bg : -1)};
      }
    }
  }
}

std::string MosaicUpdate(const MosaicFrame& frame, MosaicFrame& shown, bool full) {
  std::string out;
  if (full) out += std::string(esc::kHideCursor) + esc::kReset + esc::kHome + esc::kClearScreen;
  std::string current_sgr = full ? esc::kReset : "";
  int at_row = -1, at_col = -1;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row) {
    for (int col = 1; col <= Framebuffer::kTextColumns; ++col) {
      const int i = (row - 1) * Framebuffer::kTextColumns + col - 1;
      const MosaicCell& cell = frame[i];
      if (full ? cell == MosaicCell{} : cell == shown[i]) {
        shown[i] = cell;
        continue;
      }
      if (at_row != row || at_col != col) out += esc::CursorTo(row, col);
      const std::string sgr = Sgr(cell);
      if (sgr != current_sgr) {
        out += sgr;
        current_sgr = sgr;
      }
      out += ToUtf8(cell.ch);
      shown[i] = cell;
      at_row = row;
      at_col = col + 1;
    }
  }
  if (!out.empty() && current_sgr != esc::kReset) out += esc::kReset;
  return out;
}
