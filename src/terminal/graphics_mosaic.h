// The graphics screen as Unicode mosaics of exactly 80 x 25 cells, for terminals that cannot
// show pixels.
//
// Each cell's pixels are first reduced to a small grid of sub-pixels (1 x 2, 2 x 2, 2 x 3 or
// 2 x 4 braille dots per cell). The cell's colour is the most common colour that is not black;
// a sub-pixel is lit where any pixel of its area differs from the cell's background (black, or
// the second colour where the cell has no black), so that lines one pixel thin, ticks and
// markers stay unbroken. A cell then shows the symbol of its lit sub-pixels. A cell that still
// holds exactly the character the console drew into it shows that character as text; a cell
// marked as a data point's or the interpolation cursor's shows a marker character in the
// mark's colour over all of that, and the point's 5 x 3 box, which that character stands for,
// is left out of the cells next to it. Colours are the terminal colours of the same names as the
// PC colours.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/framebuffer.h"

enum class MosaicSymbols {
  kHalfBlocks,  // 1 x 2: upper and lower half blocks, in every console font
  kQuadrants,   // 2 x 2: quadrant blocks, in nearly every terminal font
  kSextants,    // 2 x 3: sextants (Symbols for Legacy Computing)
  kBraille,     // 2 x 4: braille dots
  kAscii,       // 2 x 3 read as ASCII line characters, for fonts with no blocks at all
};

// The names a user chooses them by: "block", "quadrant", "sextant", "braille", "ascii".
const char* MosaicSymbolsName(MosaicSymbols symbols);
std::optional<MosaicSymbols> MosaicSymbolsNamed(std::string_view name);

struct MosaicCell {
  char32_t ch = U' ';
  int8_t fg = -1;  // PC colour, -1 for the terminal's own colour
  int8_t bg = -1;
  bool operator==(const MosaicCell&) const = default;
};

using MosaicFrame = std::array<MosaicCell, Framebuffer::kTextColumns * Framebuffer::kTextRows>;

// `colour` false: every lit sub-pixel in the terminal's own colours.
void BuildMosaic(const Framebuffer& screen, MosaicSymbols symbols, bool colour, MosaicFrame& frame);

// Bytes that bring a terminal showing `shown` to `frame` (every cell when `full`, after
// clearing the screen); `shown` becomes `frame`.
std::string MosaicUpdate(const MosaicFrame& frame, MosaicFrame& shown, bool full);

// The symbol of a pattern of lit sub-pixels: bit 0 the top left, then left to right, top to
// bottom.
char32_t MosaicSymbol(MosaicSymbols symbols, unsigned pattern);
// The character of a marked cell: a square for a data point ("o" in ASCII), "+" for the cursor.
char32_t MarkSymbol(MosaicSymbols symbols, CellMark mark);
