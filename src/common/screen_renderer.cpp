// The screen renderer: cursor addressing (CUP), SGR colours and UTF-8 text.
#include "common/screen_renderer.h"

#include "common/cp437.h"

namespace {

// True when the cells from `col` to the row's end are blanks of one look, more than a few.
bool BlankToRowEnd(const TextScreen& screen, int col, int row) {
  if (TextScreen::kColumns - col < 4) return false;
  const Cell& first = screen.At(col, row);
  if (first.ch != U' ' || first.blink) return false;
  for (int c = col + 1; c <= TextScreen::kColumns; ++c) {
    const Cell& cell = screen.At(c, row);
    if (cell.ch != U' ' || cell.bg != first.bg || cell.blink) return false;
  }
  return true;
}

}  // namespace

int TerminalColour(int pc) {
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc >> 2) & 1);
}

void ScreenRenderer::Invalidate() {
  valid_ = false;
}

std::string ScreenRenderer::Sgr(const Cell& cell, bool colours_shown) const {
  std::string sgr = "\x1b[0";
  if (colours_shown) {
    if (cell.fg >= 0) {
      int t = TerminalColour(cell.fg);
      sgr += ";" + std::to_string(t < 8 ? 30 + t : 90 + t - 8);
    }
    if (cell.bg >= 0) sgr += ";" + std::to_string(40 + TerminalColour(cell.bg));
    if (cell.blink) sgr += ";5";
  }
  return sgr + "m";
}

std::string ScreenRenderer::Render(const TextScreen& screen) {
  const bool colours_shown = colour_ && screen.Mode() == TextMode::kCO80;
  std::string out;
  if (!valid_) out += "\x1b[0m\x1b[H\x1b[2J";
  int at_col = -1, at_row = -1;  // where the terminal's cursor stands, if known
  std::string current_sgr = valid_ ? "" : "\x1b[0m";
  bool any = false;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const Cell& cell = screen.At(col, row);
      Cell& shown = shown_[(row - 1) * TextScreen::kColumns + col - 1];
      // After a clear, blank default cells are already on the terminal.
      bool blank_default = cell.ch == U' ' && (!colours_shown || cell.bg < 0);
      if (valid_ ? cell == shown : blank_default) {
        shown = cell;
        continue;
      }
      if (!any) {
        out += "\x1b[?25l";
        any = true;
      }
      if (at_row != row || at_col != col)
        out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
      std::string sgr = Sgr(cell, colours_shown);
      if (sgr != current_sgr) {
        out += sgr;
        current_sgr = sgr;
      }
      const bool erase_shows_cell = back_colour_erase_ || !colours_shown || cell.bg < 0;
      if (erase_shows_cell && BlankToRowEnd(screen, col, row)) {
        // One erase (in the current background) instead of a run of blanks.
        out += "\x1b[K";
        for (int c = col; c <= TextScreen::kColumns; ++c)
          shown_[(row - 1) * TextScreen::kColumns + c - 1] = screen.At(c, row);
        at_row = -1;
        break;
      }
      out += ToUtf8(cell.ch);
      shown = cell;
      at_row = row;
      at_col = col + 1;
    }
  }
  const bool was_valid = valid_;
  valid_ = true;
  const bool cursor_moved =
      screen.CursorRow() != cursor_row_ || screen.CursorColumn() != cursor_col_;
  if (any || !was_valid || cursor_moved) {
    if (any) out += "\x1b[0m";
    out += "\x1b[" + std::to_string(screen.CursorRow()) + ";" +
           std::to_string(screen.CursorColumn()) + "H";
    if (any || !was_valid) out += "\x1b[?25h";
    cursor_row_ = screen.CursorRow();
    cursor_col_ = screen.CursorColumn();
  }
  return out;
}
