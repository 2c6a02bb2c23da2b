// The X values to evaluate at. A range's k-th value is START + k (STOP - START) / (COUNT - 1),
// the last one STOP itself, so that the range ends where it was asked to.
#include "fitcli/at_options.h"

#include <cmath>

#include "dataset/column_file.h"
#include "numbers/number_reading.h"
#include "text/message_text.h"

namespace {

// START:STOP:COUNT split at its colons; empty unless there are exactly two.
std::vector<std::string> RangeParts(const std::string& text) {
  std::vector<std::string> parts{""};
  for (char c : text) {
    if (c == ':')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts.size() == 3 ? parts : std::vector<std::string>{};
}

}  // namespace

Outcome<> ReadAtText(const std::string& text, std::vector<Real>& at) {
  if (text.find(':') == std::string::npos) {
    std::optional<Real> v = ParseReal(text, kDoubleRange);
    if (!v) return Refusal{"--at", "", Quoted(text) + " is not a number"};
    at.push_back(*v);
    return Accepted();
  }
  const std::vector<std::string> parts = RangeParts(text);
  const Refusal refused{"--at", "",
                        Quoted(text) +
                            " is not START:STOP:COUNT (two numbers and a count from 2 to " +
                            std::to_string(kMostAtCount) + ")"};
  if (parts.empty()) return refused;
  const std::optional<Real> start = ParseReal(parts[0], kDoubleRange);
  const std::optional<Real> stop = ParseReal(parts[1], kDoubleRange);
  const std::optional<Real> count = ParseReal(parts[2], kDoubleRange);
  if (!start || !stop || !count) return refused;
  const double first = *start, last = *stop, n = *count;
  if (n != std::floor(n) || n < 2 || n > kMostAtCount) return refused;
  for (long k = 0; k < static_cast<long>(n) - 1; ++k)
    at.push_back(first + static_cast<double>(k) * (last - first) / (n - 1));
  at.push_back(last);
  return Accepted();
}

Outcome<std::vector<Real>> XValuesOfText(std::string_view text) {
  ColumnChoice choice;
  choice.x_only = true;
  Outcome<ColumnData> data = ReadColumnFile(text, choice, kDoubleRange);
  if (!data) return data.refusal();
  return std::move(data->x);
}
