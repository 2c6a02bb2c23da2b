// The seam between text output and the graphics screen: whatever takes the characters written
// while graphics mode is on implements this, so the console need not know the framebuffer.
#pragma once

// Receives the characters written while graphics mode is on: `column` and `row` are the
// absolute text cell (1-based), `colour` the text colour.
class GraphicsText {
 public:
  virtual ~GraphicsText() = default;
  virtual void DrawChar(int column, int row, char32_t ch, int colour) = 0;
};
