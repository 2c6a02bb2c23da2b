// The graphics screen as Unicode mosaics of exactly 80 x 25 cells, for terminals that cannot
// show pixels.
//
// Each cell's pixels are first reduced to a small grid of sub-pixels (1 x 2, 2 x 2 or 2 x 3
// per cell) by the most common colour that is not black, so that lines one pixel thin, ticks
// and markers stay visible. A cell then shows the block symbol of its sub-pixels in the most
// common colour on black (or on the second colour where the cell has no black). A cell that
// still holds exactly the character the console drew into it shows that character as text.
// Colours are the terminal colours of the same names as the PC colours.
#pragma once

#include <array>
#include <string>

#include "graphics/framebuffer.h"

enum class MosaicSymbols {
  kHalfBlocks,  // 1 x 2: upper and lower half blocks, in every console font
  kQuadrants,   // 2 x 2: quadrant blocks, in nearly every terminal font
  kSextants,    // 2 x 3: sextants (Symbols for Legacy Computing)
};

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
