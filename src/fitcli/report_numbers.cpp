// The reports' number forms: %g for people, one form a column; the shortest round trip (or
// --digits) for programs. The digits themselves are number_format.h's.
#include "fitcli/report_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numbers/number_format.h"

namespace {

// A figure that is absent, infinite or NaN is not defined and is shown as "n/a".
bool Defined(const Figure& f) {
  return f && std::isfinite(*f);
}

}  // namespace

std::string GeneralText(const Figure& value, int digits) {
  return Defined(value) ? SignificantText(*value, digits) : "n/a";
}

// If any defined cell's %g form has an exponent, every defined cell is redone in the forced
// scientific form, so one column never mixes the two forms. The "n/a" cells stay as they are.
std::vector<std::string> NumberColumn(std::span<const Figure> values, int digits) {
  std::vector<std::string> cells;
  bool scientific = false;
  for (const Figure& v : values) {
    cells.push_back(GeneralText(v, digits));
    if (Defined(v) && cells.back().find('e') != std::string::npos) scientific = true;
  }
  if (scientific)
    for (size_t i = 0; i < values.size(); ++i)
      if (Defined(values[i])) cells[i] = SignificantText(*values[i], digits, true);
  return cells;
}

std::string ProgramText(const Figure& value, std::optional<int> digits) {
  if (!Defined(value)) return "n/a";
  return digits ? SignificantText(*value, *digits) : ShortestText(*value);
}

// The value is printed to `digits` significant figures and read back with strtod, so the number
// matches its printed text. Non-finite values and a missing `digits` pass through unchanged.
double RoundedTo(double value, std::optional<int> digits) {
  if (!digits || !std::isfinite(value)) return value;
  return std::strtod(SignificantText(value, *digits).c_str(), nullptr);
}

std::string TableText(const std::vector<TextColumn>& columns,
                      const std::vector<std::string>& notes) {
  // Each width is the widest of the header and the column's cells. The row count is the largest of
  // any column's cell count and the number of notes.
  std::vector<size_t> widths;
  size_t rows = notes.size();
  for (const TextColumn& c : columns) {
    size_t w = c.header.size();
    for (const std::string& cell : c.cells) w = std::max(w, cell.size());
    widths.push_back(w);
    rows = std::max(rows, c.cells.size());
  }
  auto line = [&](auto cell_of, const std::string& note) {
    std::string text;
    for (size_t k = 0; k < columns.size(); ++k) {
      const std::string& cell = cell_of(columns[k]);
      if (k > 0) text += "  ";
      text += std::string(widths[k] - cell.size(), ' ') + cell;
    }
    text += note;
    // Padding for short cells and empty notes is trimmed. An all-blank line becomes empty, because
    // npos + 1 wraps to 0.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::string out = line([](const TextColumn& c) -> const std::string& { return c.header; }, "");
  // A static empty string lets the lambda return a reference for a missing cell or note that
  // outlives the call.
  static const std::string kNone;
  for (size_t r = 0; r < rows; ++r)
    out += line(
        [r](const TextColumn& c) -> const std::string& {
          return r < c.cells.size() ? c.cells[r] : kNone;
        },
        r < notes.size() ? notes[r] : kNone);
  return out;
}
