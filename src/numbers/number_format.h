// Number formats of the screens, files, printer and batch outputs. Every function returns the
// text; none writes anything. Values that are not numbers or lie outside the range given fill their
// field with "*" so that no NaN or infinity ever reaches a user.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/real.h"

struct SciStyle {
  int exponent_digits;  // 2 for the six-byte real, 4 for the double
  int max_decimals;     // 10 and 17
  RealRange range;
};

inline constexpr SciStyle kSixByteSci{2, 10, kSixByteRange};
inline constexpr SciStyle kDoubleSci{4, 17, kDoubleRange};

// Scientific notation right-aligned in exactly `width` characters: sign position (blank or
// "-"), one digit, ".", width - 5 - exponent_digits decimals (at least 1, at most the
// style's maximum), "E", the exponent's sign and exponent digits. Rounded half up in
// magnitude; zero shows as 0.000...E+00.
std::string RealField(Real value, int width, const SciStyle& style);

// Fixed point with `decimals` decimals (at most 11), right-aligned in `width` columns and
// widened when the number needs more room; "-" before a negative value.
std::string FixedField(Real value, int width, int decimals, const RealRange& range = kSixByteRange);

// An integer right-aligned in `width` columns (widened when needed); width 0 is the
// minimal width.
std::string IntField(long value, int width = 0);

// A 16-bit value as exactly four upper-case hexadecimal digits.
std::string HexWord(unsigned value);

// A double in the shortest text that reads back to the same value (std::to_chars), as the batch
// programs write numbers for other programs to read.
std::string ShortestText(double value);
// The same appended to `out`, without a string of its own: the batch tables' millions of numbers.
void AppendShortest(std::string& out, double value);
// The most characters of the shortest form ("-2.2250738585072014e-308").
inline constexpr size_t kShortestMaxLength = 24;
// The same written at `out`, which has room for kShortestMaxLength characters; the end of what
// was written. A table's writer reserves a row's room once instead of growing a string per number.
char* WriteShortest(char* out, double value);
// A finite double by printf's %g rule at `digits` significant digits (1 to 17): trailing zeros
// dropped, in exponent form only when the exponent is below -4 or at least `digits`. With
// `scientific`, always in the scientific form %g takes for very large and small numbers (no
// trailing zeros after the point), so that a column of numbers can share one form.
std::string SignificantText(double value, int digits, bool scientific = false);

// The form of a batch program's results (--format).
enum class OutputFormat { kText, kCsv, kJson };

// The form named "text", "csv" or "json", or nullopt for any other name.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);
