// Host strings (file names, cells of a file) as curvada-fit's messages show them: no byte of
// them ever reaches standard error as a control character or an escape sequence.
#pragma once

#include <string>
#include <string_view>

// The bytes decoded as the programs decode file text (UTF-8, else code page 437 byte by byte);
// control characters show as their PC glyphs, C1 controls as "?". At most `max_chars`
// characters: a longer text is cut and ends in "...".
std::string SafeText(std::string_view bytes, size_t max_chars = 200);

// SafeText in double quotes.
std::string Quoted(std::string_view bytes, size_t max_chars = 24);
