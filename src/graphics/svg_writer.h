// SVG pictures in the screen's pixel coordinates: every shape is placed on pixel centres, so a
// line one unit wide covers the pixels the framebuffer would set, and text is real text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// `text` (UTF-8) with the characters XML gives a meaning escaped and the characters XML 1.0
// cannot carry (control codes, bytes that are not UTF-8) replaced by U+FFFD.
std::string XmlEscaped(std::string_view text);

// A colour 0xRRGGBB as "#rrggbb".
std::string SvgColour(uint32_t rgb);

class SvgWriter {
 public:
  // A picture `width` x `height` pixels on a background of `background`.
  SvgWriter(int width, int height, uint32_t background);

  // Shapes are drawn in the order they are added; `kind` becomes the element's class.
  void Line(std::string_view kind, int x1, int y1, int x2, int y2, uint32_t colour,
            int thickness = 1);
  // The outline of the rectangle whose corner pixels are (x1, y1) and (x2, y2).
  void Rectangle(std::string_view kind, int x1, int y1, int x2, int y2, uint32_t colour);
  // One filled pixel.
  void Pixel(std::string_view kind, int x, int y, uint32_t colour);
  // A line through the centres of the pixels `dots`, in order.
  void Polyline(std::string_view kind, const std::vector<std::pair<int, int>>& dots,
                uint32_t colour);
  // UTF-8 text in the character cells from (column, row) of a grid of cells `cell_width` x
  // `cell_height` pixels, one cell a character, on a background of `background`.
  void CellText(std::string_view kind, int column, int row, std::string_view text, uint32_t colour,
                uint32_t background, int cell_width, int cell_height);

  // The whole document.
  std::string Document() const;

 private:
  int width_, height_;
  std::string body_;
};
