// Pure plot drawing: one code page 437 byte a text cell.
#include "plot/draw_text.h"

#include "text/cp437.h"

void DrawText(Framebuffer& screen, int column, int row, std::string_view text, int colour) {
  for (unsigned char b : text) {
    const bool printable = b >= 32 && b < 127;
    screen.DrawChar(column++, row, printable ? char32_t{b} : Cp437ToUnicode(b), colour);
  }
}
