// Turns the text screen model into terminal output, sending only the cells that changed since
// the last frame. Pure: it returns bytes and never writes them.
#pragma once

#include <array>
#include <string>

#include "text/text_screen.h"

// The terminal colour number (SGR order) of a PC colour number: bits 0 and 2 swap, so PC 1
// (blue) is terminal 4 and PC 12 (light red) is terminal 9.
int TerminalColour(int pc_colour);

class ScreenRenderer {
 public:
  // `colour` false shows every cell in the terminal's default colours.
  explicit ScreenRenderer(bool colour = true) : colour_(colour) { Invalidate(); }

  // Bytes that bring a terminal showing the last frame to `screen`, cursor included.
  std::string Render(const TextScreen& screen);
  // The next Render draws every cell (after a resize, or when the terminal was disturbed).
  void Invalidate();
  void SetColour(bool colour) {
    colour_ = colour;
    Invalidate();
  }
  // NO_COLOR: no colour or blinking is sent; a cell whose background is not black shows in
  // reverse video, so that highlighted rows stay visible.
  void SetNoColour(bool on) {
    no_colour_ = on;
    Invalidate();
  }
  // False where an erase fills with the default background (GNU screen): coloured blanks are
  // then written as blanks.
  void SetBackColourErase(bool on) {
    back_colour_erase_ = on;
    Invalidate();
  }

 private:
  std::string Sgr(const Cell& cell, bool colours_shown) const;
  // True when NO_COLOR shows the cell in reverse video (its background is not black).
  bool ShownReversed(const Cell& cell, bool colours_shown) const;
  std::array<Cell, TextScreen::kColumns * TextScreen::kRows> shown_;
  bool valid_ = false;
  int cursor_row_ = 0, cursor_col_ = 0;
  bool colour_;
  bool back_colour_erase_ = true;
  bool no_colour_ = false;
};
