// Host strings (file names, cells or tokens of a file) as one-line messages show them: through
// the programs' one safe rendering, and short enough for a one-line message. A text longer than
// its length is cut and ends in "...", so that the text shown is exactly that length.
#pragma once

#include <string>
#include <string_view>

// The safe rendering of `bytes`, at most `max_chars` characters: a longer text is cut and
// ends in "...".
std::string ShortSafeText(std::string_view bytes, size_t max_chars = 200);

// ShortSafeText in double quotes: a cell or a token is quoted within 24 characters, a token
// of a data file (a number that should be) within 12.
std::string Quoted(std::string_view bytes, size_t max_chars = 24);
