// Host strings (file names, cells of a file) as curvada-fit's messages show them: through the
// programs' one safe rendering, and short enough for a one-line message.
#pragma once

#include <string>
#include <string_view>

// The safe rendering of `bytes`, at most `max_chars` characters: a longer text is cut and
// ends in "...".
std::string ShortSafeText(std::string_view bytes, size_t max_chars = 200);

// ShortSafeText in double quotes.
std::string Quoted(std::string_view bytes, size_t max_chars = 24);
