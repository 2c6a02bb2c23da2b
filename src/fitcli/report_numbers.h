// Numbers of curvada-fit's reports. For people, the text report writes each number by the %g
// rule at a number of significant digits (10 unless --digits says otherwise), one form per
// column: a column is all fixed point unless %g would write one of its numbers in scientific
// notation, and then all of it is. For programs, CSV and JSON write the shortest text that reads
// back to the same double, or the number rounded to --digits significant digits when given.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fit/report_fit.h"

// The text report's significant digits without --digits.
inline constexpr int kTextDigits = 10;
// --digits takes 1 to this: 17 significant digits read back to any double.
inline constexpr int kMostDigits = 17;

// One figure by %g at `digits` significant digits; "n/a" for an undefined or infinite one.
std::string GeneralText(const Figure& value, int digits);

// A column of figures at `digits` significant digits, all in one form (see above).
std::vector<std::string> NumberColumn(std::span<const Figure> values, int digits);

// One figure of CSV: the shortest text that reads back, or %g at `digits` when given; "n/a"
// for an undefined one.
std::string ProgramText(const Figure& value, std::optional<int> digits);

// `value` rounded to `digits` significant digits when given (for JSON), else itself.
double RoundedTo(double value, std::optional<int> digits);

// A column of a text table: its header and its cells, one a row.
struct TextColumn {
  std::string header;
  std::vector<std::string> cells;
};

// The table as lines: every column right-aligned to its widest cell or header, two blanks
// between columns, then the row's note (may be empty), no blanks at a line's end.
std::string TableText(const std::vector<TextColumn>& columns,
                      const std::vector<std::string>& notes = {});
