// What the pixel protocols' frames share: the black screen a whole frame starts from and the
// PNG compression of the images.
#pragma once

#include <string>

#include "terminal/escape_sequences.h"

inline constexpr int kPngLevel = 6;

// Clears the screen to black (where a picture leaves a margin it is the picture's black) and
// hides the text cursor.
inline std::string BlackScreen() {
  return std::string(esc::kHideCursor) + esc::Colours(-1, 0) + esc::kHome + esc::kClearScreen +
         esc::kReset;
}
