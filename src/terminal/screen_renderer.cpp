// The screen renderer: cursor addressing (CUP), SGR colours and UTF-8 text.
#include "terminal/screen_renderer.h"

#include "terminal/escape_sequences.h"
#include "text/cp437.h"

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

bool ScreenRenderer::ShownReversed(const Cell& cell, bool colours_shown) const {
  return no_colour_ && colours_shown && cell.bg > 0;
}

std::string ScreenRenderer::Sgr(const Cell& cell, bool colours_shown) const {
  if (!colours_shown) return esc::kReset;
  if (no_colour_) return ShownReversed(cell, colours_shown) ? esc::kReverse : esc::kReset;
  return esc::Colours(cell.fg >= 0 ? TerminalColour(cell.fg) : -1,
                      cell.bg >= 0 ? TerminalColour(cell.bg) : -1, cell.blink);
}

std::string ScreenRenderer::Render(const TextScreen& screen) {
  const bool colours_shown = colour_ && screen.Mode() == TextMode::kCO80;
  std::string out;
  if (!valid_) out += std::string(esc::kReset) + esc::kHome + esc::kClearScreen;
  int at_col = -1, at_row = -1;  // where the terminal's cursor stands, if known
  std::string current_sgr = valid_ ? "" : esc::kReset;
  bool any = false;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int col = 1; col <= TextScreen::kColumns; ++col) {
      const Cell& cell = screen.At(col, row);
      Cell& shown = shown_[(row - 1) * TextScreen::kColumns + col - 1];
      // After a clear, blank default cells are already on the terminal.
      bool blank_default =
          cell.ch == U' ' && (!colours_shown || (no_colour_ ? cell.bg <= 0 : cell.bg < 0));
      if (valid_ ? cell == shown : blank_default) {
        shown = cell;
        continue;
      }
      if (!any) {
        out += esc::kHideCursor;
        any = true;
      }
      if (at_row != row || at_col != col) out += esc::CursorTo(row, col);
      std::string sgr = Sgr(cell, colours_shown);
      if (sgr != current_sgr) {
        out += sgr;
        current_sgr = sgr;
      }
      // Reverse video is left out: not every terminal erases in it.
      const bool erase_shows_cell = no_colour_
                                        ? !ShownReversed(cell, colours_shown)
                                        : back_colour_erase_ || !colours_shown || cell.bg < 0;
      if (erase_shows_cell && BlankToRowEnd(screen, col, row)) {
        // One erase (in the current background) instead of a run of blanks.
        out += esc::kClearToRowEnd;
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
    if (any) out += esc::kReset;
    out += esc::CursorTo(screen.CursorRow(), screen.CursorColumn());
    if (any || !was_valid) out += esc::kShowCursor;
    cursor_row_ = screen.CursorRow();
    cursor_col_ = screen.CursorColumn();
  }
  return out;
}
