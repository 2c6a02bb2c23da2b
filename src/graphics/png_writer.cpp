// PNG images of the graphics screen (libpng), made in memory.
#include "graphics/png_writer.h"

#include <png.h>

namespace {

// libpng's write callback. The io pointer is the output string given to png_set_write_fn, so each
// chunk libpng emits is appended in order.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Output goes straight into the string, so a flush has nothing to do.
void NoFlush(png_structp) {}

// The rows as 4-bit palette indices, two pixels a byte, left pixel in the high nibble.
std::vector<uint8_t> PackedRows(const Framebuffer& screen, int x, int y, int width, int height) {
  // Each row rounds up to whole bytes: a width of 5 takes 3 bytes, and the last byte's low nibble
  // stays 0.
  const size_t stride = (static_cast<size_t>(width) + 1) / 2;
  std::vector<uint8_t> rows(stride * height, 0);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int px = x + col, py = y + row;
      // Reads absolute pixels, so a rectangle reaching off the screen is padded with colour 0.
      const uint8_t c =
          (px >= 0 && py >= 0 && px < kScreenWidth && py < kScreenHeight) ? screen.At(px, py) : 0;
      // The rows start zeroed, so OR-ing in each nibble fills the byte. Pixel 4 of a row sets the
      // high nibble of byte 2.
      rows[row * stride + col / 2] |= (col % 2 == 0) ? static_cast<uint8_t>(c << 4) : c;
    }
  }
  return rows;
}

}  // namespace

std::string EncodePng(const Framebuffer& screen, int x, int y, int width, int height,
                      int compression) {
  std::string out;
  // A zero or negative size gives an empty string, the same as a failure.
  if (width <= 0 || height <= 0) return out;
  std::vector<uint8_t> rows = PackedRows(screen, x, y, width, height);
  const size_t stride = (static_cast<size_t>(width) + 1) / 2;
  std::vector<png_bytep> row_pointers(height);
  for (int row = 0; row < height; ++row) row_pointers[row] = &rows[row * stride];

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. Both structs are freed and an empty string is
  // returned, so partial output is discarded.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  // A bit depth of 4 with a palette matches the nibble packing of PackedRows; the palette maps
  // each colour number to its PC colour.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kScreenColours];
  for (int i = 0; i < kScreenColours; ++i) {
    // The png_byte cast keeps the low byte of each shift: 0xAA5500 gives red 0xAA, green 0x55 and
    // blue 0x00.
    palette[i].red = static_cast<png_byte>(kPcPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPcPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPcPalette[i]);
  }
  png_set_PLTE(png, info, palette, kScreenColours);
  png_set_compression_level(png, compression);
  // Every row is written unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_write_image(png, row_pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
