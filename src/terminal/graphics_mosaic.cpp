// Mosaics of the graphics screen.
#include "terminal/graphics_mosaic.h"

#include <cstdint>
#include <vector>

#include "terminal/escape_sequences.h"
#include "terminal/screen_renderer.h"
#include "text/cp437.h"

namespace {

// Indexed by the 2 x 2 pattern: bit 0 top left, bit 1 top right, bit 2 bottom left, bit 3 bottom
// right. Pattern 0 is a space and pattern 15 is the full block.
constexpr char32_t kQuadrantSymbols[16] = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

struct Grid {
  int columns, rows;
};

// Sextants and ASCII both leave the switch and share the 2 x 3 grid returned after it.
Grid GridOf(MosaicSymbols symbols) {
  switch (symbols) {
    case MosaicSymbols::kHalfBlocks:
      return {1, 2};
    case MosaicSymbols::kQuadrants:
      return {2, 2};
    case MosaicSymbols::kBraille:
      return {2, 4};
    case MosaicSymbols::kSextants:
    case MosaicSymbols::kAscii:
      break;
  }
  return {2, 3};
}

// The most common colour among `counts`, black last; ties go to the higher colour number.
int MostCommon(const int (&counts)[kScreenColours], int excluded = -1) {
  // The scan runs from the highest colour down to 1 and replaces only on a strictly larger count,
  // so colour 0 results only when every other count is zero or excluded. For example, counts {5,
  // 2, 0, 2} give 3.
  int best = 0, best_count = 0;
  for (int c = kScreenColours - 1; c >= 1; --c) {
    if (c != excluded && counts[c] > best_count) {
      best = c;
      best_count = counts[c];
    }
  }
  return best;
}

// A negative fg or bg goes on as -1, the header's mark for the terminal's own colour; any other
// value is mapped through TerminalColour first.
std::string Sgr(const MosaicCell& cell) {
  return esc::Colours(cell.fg >= 0 ? TerminalColour(cell.fg) : -1,
                      cell.bg >= 0 ? TerminalColour(cell.bg) : -1);
}

// Braille dots by sub-pixel (left to right, top to bottom): dots 1, 4, 2, 5, 3, 6, 7, 8.
constexpr unsigned kBrailleDots[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};

// Moves each sub-pixel bit to its braille dot bit, then offsets from U+2800. For example, the two
// top sub-pixels (pattern 3) give dots 0x01 | 0x08 = 0x09, which is U+2809. An empty pattern gives
// a plain space.
char32_t BrailleSymbol(unsigned pattern) {
  unsigned dots = 0;
  for (int k = 0; k < 8; ++k) {
    if (pattern & (1u << k)) dots |= kBrailleDots[k];
  }
  return dots == 0 ? U' ' : 0x2800 + dots;
}

// A 2 x 3 pattern as the ASCII character nearest its shape: which of the three rows and two
// columns it touches, and the two diagonals.
char32_t AsciiSymbol(unsigned pattern) {
  pattern &= 63;
  if (pattern == 0) return U' ';
  // Bit 0 of `rows` stands for the top row (pattern bits 1 and 2), bit 1 for the middle row (4 and
  // 8) and bit 2 for the bottom row (16 and 32). 21 is the left column and 42 the right.
  const unsigned rows =
      (pattern & 3 ? 1u : 0u) | (pattern & 12 ? 2u : 0u) | (pattern & 48 ? 4u : 0u);
  const bool both_columns = (pattern & 21) && (pattern & 42);
  if (rows == 7) {
    if (pattern == 63) return U'#';
    // The top right and bottom left without the opposite corners read as a rising diagonal.
    if ((pattern & 2) && (pattern & 16) && !(pattern & 1) && !(pattern & 32)) return U'/';
    if ((pattern & 1) && (pattern & 32) && !(pattern & 2) && !(pattern & 16)) return U'\\';
    return both_columns && pattern != 21 && pattern != 42 ? U'#' : U'|';
  }
  // Top and bottom without the middle (rows 5) falls to the default, so pattern 17 gives ':'.
  switch (rows) {
    case 1:
      return both_columns ? U'-' : U'\'';
    case 2:
    case 3:
      return U'-';
    case 4:
    case 6:
      return both_columns ? U'_' : U'.';
    default:
      return U':';
  }
}

// The pixels of the marked points' boxes (the outline 5 x 3 and the centre), which their
// marker characters stand for: where a box reaches into the next cell it is not drawn there
// a second time. Empty when no point is marked.
std::vector<uint8_t> MarkerOutlines(const Framebuffer& screen) {
  std::vector<uint8_t> hidden;
  // An empty result lets BuildMosaic skip the lookup for every pixel.
  if (screen.MarkedPoints().empty()) return hidden;
  hidden.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  // Pixels of a box that fall off the screen are skipped, so a point at an edge hides only its
  // part on screen.
  const auto hide = [&hidden](int x, int y) {
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
      hidden[static_cast<size_t>(y) * kScreenWidth + x] = 1;
  };
  for (const auto& [px, py] : screen.MarkedPoints()) {
    for (int x = px - 2; x <= px + 2; ++x) {
      hide(x, py - 1);
      hide(x, py + 1);
    }
    // On the point's own row only the two ends and the centre are hidden; the pixels at px - 1 and
    // px + 1 stay.
    hide(px - 2, py);
    hide(px, py);
    hide(px + 2, py);
  }
  return hidden;
}

}  // namespace

const char* MosaicSymbolsName(MosaicSymbols symbols) {
  switch (symbols) {
    case MosaicSymbols::kHalfBlocks:
      return "block";
    case MosaicSymbols::kQuadrants:
      return "quadrant";
    case MosaicSymbols::kSextants:
      return "sextant";
    case MosaicSymbols::kBraille:
      return "braille";
    case MosaicSymbols::kAscii:
      break;
  }
  return "ascii";
}

// Tries every value in turn against the exact names above; any other name gives nullopt.
std::optional<MosaicSymbols> MosaicSymbolsNamed(std::string_view name) {
  for (MosaicSymbols symbols :
       {MosaicSymbols::kHalfBlocks, MosaicSymbols::kQuadrants, MosaicSymbols::kSextants,
        MosaicSymbols::kBraille, MosaicSymbols::kAscii}) {
    if (name == MosaicSymbolsName(symbols)) return symbols;
  }
  return std::nullopt;
}

// Each form masks `pattern` to its own number of sub-pixels, so higher bits are ignored.
char32_t MosaicSymbol(MosaicSymbols symbols, unsigned pattern) {
  switch (symbols) {
    case MosaicSymbols::kHalfBlocks: {
      constexpr char32_t kHalves[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};
      return kHalves[pattern & 3];
    }
    case MosaicSymbols::kQuadrants:
      return kQuadrantSymbols[pattern & 15];
    case MosaicSymbols::kBraille:
      return BrailleSymbol(pattern & 255);
    case MosaicSymbols::kAscii:
      return AsciiSymbol(pattern);
    case MosaicSymbols::kSextants:
      break;
  }
  pattern &= 63;
  if (pattern == 0) return U' ';
  if (pattern == 63) return U'\u2588';
  if (pattern == 21) return U'\u258C';  // left column
  if (pattern == 42) return U'\u2590';  // right column
  // The sextant block leaves out the blank, full, left and right column patterns, so one is
  // subtracted for each pattern skipped below this one. For example, pattern 22 gives 0x1FB00 + 22
  // - 1 - 1 = 0x1FB14.
  return 0x1FB00 + pattern - 1 - (pattern > 21) - (pattern > 42);
}

char32_t MarkSymbol(MosaicSymbols symbols, CellMark mark) {
  // Any mark other than the cursor and kNone is drawn as a data point.
  if (mark == CellMark::kCursor) return U'+';
  if (mark == CellMark::kNone) return U' ';
  // The black square is in code page 437 and in the fonts made from it.
  return symbols == MosaicSymbols::kAscii ? U'o' : U'\u25A0';
}

void BuildMosaic(const Framebuffer& screen, MosaicSymbols symbols, bool colour,
                 MosaicFrame& frame) {
  const std::vector<uint8_t> hidden = MarkerOutlines(screen);
  const Grid grid = GridOf(symbols);
  const int subpixels = grid.columns * grid.rows;
  constexpr int cw = Framebuffer::kCellWidth, ch = Framebuffer::kCellHeight;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row) {
    for (int column = 1; column <= Framebuffer::kTextColumns; ++column) {
      MosaicCell& cell = frame[(row - 1) * Framebuffer::kTextColumns + column - 1];
      // A mark takes precedence over text, and text over the pixels.
      if (const GraphicsMarkCell mark = screen.MarkAt(column, row); mark.mark != CellMark::kNone) {
        // In colour the marker gets a black background, which hides the pixels under it.
        cell = MosaicCell{MarkSymbol(symbols, mark.mark),
                          static_cast<int8_t>(colour ? mark.colour : -1),
                          static_cast<int8_t>(colour ? 0 : -1)};
        continue;
      }
      if (screen.CellShowsText(column, row)) {
        const GraphicsTextCell& text = screen.TextAt(column, row);
        cell = MosaicCell{text.ch, static_cast<int8_t>(colour ? text.colour : -1),
                          static_cast<int8_t>(colour ? 0 : -1)};
        continue;
      }
      const int x0 = (column - 1) * cw, y0 = (row - 1) * ch;
      // Per sub-pixel the count of each colour; per colour the sub-pixels it is the most
      // common non-black colour of (black where there is none).
      int counts[8][kScreenColours] = {};
      // Each sub-pixel votes for its most common non-black colour, or for black when it has none.
      int sub_counts[kScreenColours] = {};
      for (int j = 0; j < grid.rows; ++j) {
        for (int i = 0; i < grid.columns; ++i) {
          int(&c)[kScreenColours] = counts[j * grid.columns + i];
          // The sub-pixel edges come from integer division, so every pixel row and column of the
          // cell falls in exactly one sub-pixel.
          for (int y = y0 + j * ch / grid.rows; y < y0 + (j + 1) * ch / grid.rows; ++y) {
            for (int x = x0 + i * cw / grid.columns; x < x0 + (i + 1) * cw / grid.columns; ++x)
              ++c[hidden.empty() || !hidden[y * kScreenWidth + x] ? screen.At(x, y) : 0];
          }
          ++sub_counts[MostCommon(c)];
        }
      }
      const int fg = MostCommon(sub_counts);
      // A second colour is chosen only in colour mode and only when no sub-pixel is wholly black.
      // With a single colour, excluding it leaves 0. For example, sub_counts {0, 3, 0, 1} give fg
      // 1 and bg 3.
      const int bg = colour && sub_counts[0] == 0 ? MostCommon(sub_counts, fg) : 0;
      unsigned pattern = 0;
      for (int k = 0; k < subpixels; ++k) {
        // Any pixel that is neither black nor the background lights the sub-pixel.
        bool lit = false;
        // A pixel in the background colour does not light its sub-pixel, so an area wholly in bg
        // shows as background.
        for (int c = 1; c < kScreenColours && !lit; ++c) lit = counts[k][c] > 0 && c != bg;
        if (lit) pattern |= 1u << k;
      }
      if (pattern == 0) {
        cell = MosaicCell{U' ', -1, static_cast<int8_t>(colour ? bg : -1)};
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
  // After a full clear the terminal is in its reset state. Otherwise the state is unknown, so the
  // first cell written always sends its colours.
  std::string current_sgr = full ? esc::kReset : "";
  int at_row = -1, at_col = -1;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row) {
    for (int col = 1; col <= Framebuffer::kTextColumns; ++col) {
      const int i = (row - 1) * Framebuffer::kTextColumns + col - 1;
      const MosaicCell& cell = frame[i];
      // After clearing, a default cell (a space in the terminal's own colours) already shows and
      // is skipped.
      if (full ? cell == MosaicCell{} : cell == shown[i]) {
        shown[i] = cell;
        continue;
      }
      // The cursor is moved only when this cell does not directly follow the last one written;
      // each symbol is taken to advance one column. At a row's end, column 81 never matches, so
      // the next row starts with a move.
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
  // Leaves the terminal in its reset colours, unless nothing was written.
  if (!out.empty() && current_sgr != esc::kReset) out += esc::kReset;
  return out;
}
