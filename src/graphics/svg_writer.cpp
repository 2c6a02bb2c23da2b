// SVG pictures: shapes on pixel centres (a pixel is the unit square from its coordinates), text
// escaped for XML and stretched to the width of its cells.
#include "graphics/svg_writer.h"

#include <cstdio>

namespace {

// The length in bytes of the well-formed UTF-8 sequence at `i`, or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const unsigned char b = s[i];
  // The lead byte gives the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx four. A
  // continuation byte, or 0xF8 and above, gives 0.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the string counts as not well formed.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  // Overlong forms and surrogates are not characters.
  const unsigned char c = n > 1 ? s[i + 1] : 0;
  if (n == 2 && b < 0xC2) return 0;
  // After E0 the second byte must be at least A0; after ED it must be below A0, which keeps out
  // U+D800..U+DFFF.
  if (n == 3 && ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0))) return 0;
  // Four-byte sequences must lie in U+10000..U+10FFFF: F0 needs a second byte of at least 90, F4
  // one below 90, and leads F5..F7 are refused.
  if (n == 4 && ((b == 0xF0 && c < 0x90) || b > 0xF4 || (b == 0xF4 && c >= 0x90))) return 0;
  return n;
}

// Pixel v covers v..v+1, so its centre is v + 0.5: pixel 3 gives "3.5".
std::string Centre(int v) {
  return std::to_string(v) + ".5";
}

// The value goes in as given; callers escape text (kind through XmlEscaped) and pass numbers and
// colours unchanged.
std::string Attribute(std::string_view name, const std::string& value) {
  return " " + std::string(name) + "=\"" + value + "\"";
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = text[i];
    const size_t n = Utf8Length(text, i);
    // Only one byte is consumed per bad sequence, so a broken three-byte sequence can give three
    // U+FFFD as each following byte is tried in turn. Tab, newline and carriage return pass.
    if (n == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Only single-byte characters can match a case; multi-byte ones are copied whole by the
    // default.
    switch (b) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string SvgColour(uint32_t rgb) {
  char buffer[8];
  // The mask keeps at most six hex digits, so "#", the digits and the terminator fit the 8-byte
  // buffer.
  std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFF);
  return buffer;
}

SvgWriter::SvgWriter(int width, int height, uint32_t background) : width_(width), height_(height) {
  // The background is the first element, so every shape added later paints over it.
  body_ += "<rect class=\"background\" x=\"0\" y=\"0\"" +
           Attribute("width", std::to_string(width)) + Attribute("height", std::to_string(height)) +
           Attribute("fill", SvgColour(background)) + "/>\n";
}

void SvgWriter::Line(std::string_view kind, int x1, int y1, int x2, int y2, uint32_t colour,
                     int thickness) {
  // The stroke runs through pixel centres with square caps reaching half a unit past each end. A
  // 1-wide line from x 2 to x 6 spans 2.0..7.0, covering pixels 2 to 6.
  body_ += "<line" + Attribute("class", XmlEscaped(kind)) + Attribute("x1", Centre(x1)) +
           Attribute("y1", Centre(y1)) + Attribute("x2", Centre(x2)) + Attribute("y2", Centre(y2)) +
           Attribute("stroke", SvgColour(colour)) +
           Attribute("stroke-width", std::to_string(thickness)) + " stroke-linecap=\"square\"/>\n";
}

void SvgWriter::Rectangle(std::string_view kind, int x1, int y1, int x2, int y2, uint32_t colour) {
  // The corners are pixel centres, so the sizes are plain differences. Corners (2,2) and (5,4)
  // give width 3 and height 2, and the 1-wide stroke covers pixel columns 2 to 5.
  body_ += "<rect" + Attribute("class", XmlEscaped(kind)) + Attribute("x", Centre(x1)) +
           Attribute("y", Centre(y1)) + Attribute("width", std::to_string(x2 - x1)) +
           Attribute("height", std::to_string(y2 - y1)) + " fill=\"none\"" +
           Attribute("stroke", SvgColour(colour)) + " stroke-width=\"1\"/>\n";
}

void SvgWriter::Pixel(std::string_view kind, int x, int y, uint32_t colour) {
  // Placed at the pixel's corner rather than its centre, so the unit square fills exactly that
  // pixel.
  body_ += "<rect" + Attribute("class", XmlEscaped(kind)) + Attribute("x", std::to_string(x)) +
           Attribute("y", std::to_string(y)) + " width=\"1\" height=\"1\"" +
           Attribute("fill", SvgColour(colour)) + "/>\n";
}

void SvgWriter::Polyline(std::string_view kind, const std::vector<std::pair<int, int>>& dots,
                         uint32_t colour) {
  // The points are space-separated "x.5,y.5" pairs; an empty list gives an empty points attribute.
  std::string points;
  for (const auto& [x, y] : dots) {
    if (!points.empty()) points += ' ';
    points += Centre(x) + "," + Centre(y);
  }
  body_ += "<polyline" + Attribute("class", XmlEscaped(kind)) + Attribute("points", points) +
           " fill=\"none\"" + Attribute("stroke", SvgColour(colour)) +
           " stroke-width=\"1\" stroke-linejoin=\"round\"/>\n";
}

void SvgWriter::CellText(std::string_view kind, int column, int row, std::string_view text,
                         uint32_t colour, uint32_t background, int cell_width, int cell_height) {
  size_t characters = 0;
  // Counts lead bytes by skipping UTF-8 continuation bytes, so a two-byte character takes one
  // cell.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
  // Empty text adds nothing, not even the background.
  if (characters == 0) return;
  const int x = (column - 1) * cell_width, y = (row - 1) * cell_height;
  // One cell per character; textLength with spacingAndGlyphs then stretches the glyphs to fill
  // exactly that width.
  const int width = static_cast<int>(characters) * cell_width;
  // The background rectangle comes first so the text paints over it. Its class is the kind
  // followed by "-cells".
  body_ += "<rect" + Attribute("class", XmlEscaped(kind) + "-cells") +
           Attribute("x", std::to_string(x)) + Attribute("y", std::to_string(y)) +
           Attribute("width", std::to_string(width)) +
           Attribute("height", std::to_string(cell_height)) +
           Attribute("fill", SvgColour(background)) + "/>\n";
  // The baseline sits where the cell's glyphs stand: a quarter of the cell above its bottom.
  body_ += "<text" + Attribute("class", XmlEscaped(kind)) + Attribute("x", std::to_string(x)) +
           Attribute("y", std::to_string(y + cell_height - cell_height / 4)) +
           Attribute("textLength", std::to_string(width)) +
           " lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\"" +
           Attribute("font-size", std::to_string(cell_height - 1)) + " font-family=\"monospace\"" +
           Attribute("fill", SvgColour(colour)) + ">" + XmlEscaped(text) + "</text>\n";
}

// Builds the document on each call and keeps the body, so a call after more shapes gives the
// larger picture.
std::string SvgWriter::Document() const {
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  // Width, height and viewBox agree, so one user unit is one pixel.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"" +
         Attribute("width", w) + Attribute("height", h) +
         Attribute("viewBox", "0 0 " + w + " " + h) + ">\n" + body_ + "</svg>\n";
}
