// PNG images of the graphics screen: for looking at plots, for tests that compare plots as
// images, and as the picture format of the kitty and iTerm2 terminal protocols.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/framebuffer.h"

// A palette PNG (4 bits a pixel, the PC palette) of the `width` x `height` rectangle whose top
// left pixel is (x, y). `compression` is the zlib level 0..9.
std::string EncodePng(const Framebuffer& screen, int x, int y, int width, int height,
                      int compression = 6);
// The whole screen as a PNG file, an old file replaced as ReplaceFile does; false when the
// file cannot be written.
bool WritePng(const std::string& path, const Framebuffer& screen);

// Reads a PNG of the screen's size back into colour numbers; nullopt when the file cannot be
// read, has another size, or holds a colour that is not in the PC palette.
std::optional<std::vector<uint8_t>> ReadScreenPng(const std::string& path);
