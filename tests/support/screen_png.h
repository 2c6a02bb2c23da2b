// PNG files of the graphics screen, for the tests that compare plots as images: the reference
// images are written and read here, so the graphics library itself writes no file.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"
#include "graphics/png_writer.h"
#include "runtime/replace_file.h"

// The whole screen as a PNG file, an old file replaced as ReplaceFile does; false when the
// file cannot be written.
inline bool WritePng(const std::string& path, const Framebuffer& screen) {
  const std::string bytes = EncodePng(screen, 0, 0, kScreenWidth, kScreenHeight, 9);
  return !bytes.empty() && ReplaceFile(path, bytes).ok;
}

// Reads a PNG of the screen's size back into colour numbers; nullopt when the file cannot be
// read, has another size, or holds a colour that is not in the PC palette.
inline std::optional<std::vector<uint8_t>> ReadScreenPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  std::vector<uint8_t> pixels(kScreenWidth * kScreenHeight);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t c = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    int index = -1;
    for (int k = 0; k < kScreenColours; ++k) {
      if (kPcPalette[k] == c) index = k;
    }
    if (index < 0) return std::nullopt;
    pixels[i] = static_cast<uint8_t>(index);
  }
  return pixels;
}
