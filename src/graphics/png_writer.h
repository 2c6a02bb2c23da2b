// PNG images of the graphics screen, made in memory: the picture format of the kitty and
// iTerm2 terminal protocols and of curvada-fit's plots. Whoever needs a file writes the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/framebuffer.h"

// A palette PNG (4 bits a pixel, the PC palette) of the `width` x `height` rectangle whose top
// left pixel is (x, y). `compression` is the zlib level 0..9.
std::string EncodePng(const Framebuffer& screen, int x, int y, int width, int height,
                      int compression = 6);
