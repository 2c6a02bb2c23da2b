// Pure plot drawing: text in the character cells of the graphics screen.
#pragma once

#include <string_view>

#include "graphics/framebuffer.h"

// Program text in code page 437, one byte a cell from text cell (column, row) to the right,
// each glyph in `colour` on black replacing the cell's pixels; control codes show as their PC
// glyphs and cells beyond the screen are left out.
void DrawText(Framebuffer& screen, int column, int row, std::string_view text, int colour);
