// Column-file numbers: the cell is checked against the rule of column_number.h in one scan that
// allocates nothing, then converted by the programs' own conversion (std::from_chars, which reads
// a point with digits on one side only as such a reader must), so range and underflow follow
// one rule everywhere; with a decimal point the conversion's grammar is the rule's, and its one
// scan checks the cell too. A leading "+" is passed over and a decimal comma becomes a point in a
// copy on the stack, because the conversion takes neither.
#include "dataset/column_number.h"

#include <array>
#include <string>

#include "numbers/number_reading.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the mark stands in `cell` (npos for none), or nothing when the cell breaks the rule.
std::optional<size_t> MarkOf(std::string_view cell, DecimalMark mark) {
  const char point = mark == DecimalMark::kComma ? ',' : '.';
  size_t i = 0;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
  size_t digits = 0;
  while (i < cell.size() && IsDigit(cell[i])) ++i, ++digits;
  size_t at = std::string_view::npos;
  if (i < cell.size() && cell[i] == point) {
    at = i++;
    while (i < cell.size() && IsDigit(cell[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
    ++i;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    const size_t start = i;
    while (i < cell.size() && IsDigit(cell[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != cell.size()) return std::nullopt;
  return at;
}

}  // namespace

bool IsColumnNumber(std::string_view cell, DecimalMark mark) {
  return MarkOf(cell, mark).has_value();
}

std::optional<Real> ReadColumnNumber(std::string_view cell, DecimalMark mark,
                                     const RealRange& range) {
  if (mark == DecimalMark::kPoint) {
    // With a decimal point the conversion's own grammar, once a digit or the point stands after
    // the one sign (so that neither inf, nan nor a second sign passes), is the rule itself: the
    // cell is scanned once.
    if (!cell.empty() && cell[0] == '+') cell.remove_prefix(1);
    const size_t lead = !cell.empty() && cell[0] == '-' ? 1 : 0;
    if (cell.size() <= lead || !(IsDigit(cell[lead]) || cell[lead] == '.')) return std::nullopt;
    return ConvertReal(cell, range);
  }
  const std::optional<size_t> at = MarkOf(cell, mark);
  if (!at) return std::nullopt;
  if (cell[0] == '+') cell.remove_prefix(1);
  if (*at == std::string_view::npos) return ConvertReal(cell, range);
  std::array<char, 64> small;
  std::string large;
  char* copy = small.data();
  if (cell.size() > small.size()) {
    large.assign(cell);
    copy = large.data();
  } else {
    cell.copy(copy, cell.size());
  }
  // The cell's one comma is its mark.
  copy[std::string_view(copy, cell.size()).find(',')] = '.';
  return ConvertReal(std::string_view(copy, cell.size()), range);
}
