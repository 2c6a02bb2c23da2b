// The calculator's number entry: a prompt, then a decimal number typed key by key.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "numbers/real.h"

inline constexpr int kMaxNumberLength = 25;

// Writes `prompt` at (column, row) and collects a number behind it: digits, signs, the point
// and the exponent letters are echoed, any other key rings the bell, Backspace takes back the
// last character, and Enter, Esc or the 25th character end the typing. A text that is no
// number in the six-byte range is erased with a bell and typed again: the only way out is a
// valid number. The cursor stays behind the typed text.
Real GetNumber(Console& console, int column, int row, std::string_view prompt);

// The number a text is as an entry: only the characters the entry accepts, at most 25 of
// them, forming a decimal number in the six-byte range. nullopt otherwise.
std::optional<Real> ParseEntryNumber(std::string_view text);
