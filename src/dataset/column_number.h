// A number in a column file, read as CSV writers write them: an optional sign ("+" or "-"),
// digits with an optional decimal point anywhere among or around them (".11019", "760."), at
// least one digit, and an optional exponent "e" or "E" with an optional sign ("1e5", "1E+05").
// Infinity, NaN and hexadecimal are refused, as the programs refuse them everywhere. With a
// decimal comma the mark is "," and a "." is no part of a number.
//
// The program's own data file keeps its own stricter rule (numbers/number_reading.h).
#pragma once

#include <optional>
#include <string_view>

#include "numbers/real.h"

enum class DecimalMark { kPoint, kComma };

// True when `cell` (without blanks around it) is written as such a number, whatever its size.
bool IsColumnNumber(std::string_view cell, DecimalMark mark);

// The number `cell` is, inside `range` (a magnitude below the range's least reads as 0);
// nothing when it is not written as a number or lies beyond the range.
std::optional<Real> ReadColumnNumber(std::string_view cell, DecimalMark mark,
                                     const RealRange& range);
