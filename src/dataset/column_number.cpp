// Column-file numbers: the cell is checked against the rule of column_number.h, rewritten in
// the programs' own stricter form (a digit on each side of a point, no "+") and read by the
// programs' own reader, so range and underflow follow one rule everywhere.
#include "dataset/column_number.h"

#include <string>

#include "numbers/number_reading.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The cell in the programs' own form, or "" when it breaks the rule.
std::string StrictForm(std::string_view cell, DecimalMark mark) {
  const char point = mark == DecimalMark::kComma ? ',' : '.';
  std::string out;
  size_t i = 0;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
    if (cell[i] == '-') out.push_back('-');
    ++i;
  }
  size_t before = 0, after = 0;
  std::string whole, fraction;
  while (i < cell.size() && IsDigit(cell[i])) whole.push_back(cell[i++]), ++before;
  const bool has_point = i < cell.size() && cell[i] == point;
  if (has_point) {
    ++i;
    while (i < cell.size() && IsDigit(cell[i])) fraction.push_back(cell[i++]), ++after;
  }
  if (before + after == 0) return "";
  out += before > 0 ? whole : "0";
  if (has_point) out += "." + (after > 0 ? fraction : std::string("0"));
  if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
    out.push_back('E');
    ++i;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) out.push_back(cell[i++]);
    const size_t digits = i;
    while (i < cell.size() && IsDigit(cell[i])) out.push_back(cell[i++]);
    if (i == digits) return "";
  }
  return i == cell.size() ? out : "";
}

}  // namespace

bool IsColumnNumber(std::string_view cell, DecimalMark mark) {
  return !StrictForm(cell, mark).empty();
}

std::optional<Real> ReadColumnNumber(std::string_view cell, DecimalMark mark,
                                     const RealRange& range) {
  const std::string strict = StrictForm(cell, mark);
  if (strict.empty()) return std::nullopt;
  return ParseReal(strict, range);
}
