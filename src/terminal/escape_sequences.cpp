// Colours 0..7 use the ECMA-48 codes (30+, 40+), the bright 8..15 the aixterm codes (90+, 100+)
// that every colour terminal of today reads.
#include "terminal/escape_sequences.h"

namespace esc {

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string ResizeText(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

std::string Colours(int foreground, int background, bool blink) {
  std::string sgr = "\x1b[0";
  if (foreground >= 0)
    sgr += ";" + std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8);
  if (background >= 0)
    sgr += ";" + std::to_string(background < 8 ? 40 + background : 100 + background - 8);
  if (blink) sgr += ";5";
  return sgr + "m";
}

}  // namespace esc
