// Number reading of typed lines and file text: ParseInteger, ParseReal in both ranges (the
// calculator's entry uses the standard one), FirstToken and the TextScanner of data files.
//
// Each answer is checked against the C library's reading of the same digits, which the
// readers must agree with wherever the syntax allows a number at all.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "numbers/number_reading.h"

namespace {

bool AllOf(std::string_view s, std::string_view allowed) {
  return s.find_first_not_of(allowed) == std::string_view::npos;
}

void CheckInteger(std::string_view token) {
  const std::optional<int16_t> value = ParseInteger(token);
  const std::string s(token);
  if (!s.empty() && s[0] == '$') {
    const std::string digits = s.substr(1);
    const bool syntax = !digits.empty() && AllOf(digits, "0123456789abcdefABCDEF");
    const size_t first = digits.find_first_not_of('0');
    const bool fits = first == std::string::npos || digits.size() - first <= 4;
    FUZZ_CHECK(value.has_value() == (syntax && fits));
    if (value) {
      const unsigned long expected = std::strtoul(digits.c_str(), nullptr, 16);
      FUZZ_CHECK(static_cast<uint16_t>(*value) == expected);
    }
    return;
  }
  const size_t sign = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const std::string digits = s.substr(sign);
  const bool syntax = !digits.empty() && AllOf(digits, "0123456789");
  if (!syntax) {
    FUZZ_CHECK(!value);
    return;
  }
  const size_t first = digits.find_first_not_of('0');
  const bool short_enough = first == std::string::npos || digits.size() - first <= 6;
  const long expected = short_enough ? std::strtol(s.c_str(), nullptr, 10) : 1L << 20;
  FUZZ_CHECK(value.has_value() == (expected >= -32768 && expected <= 32767));
  if (value) FUZZ_CHECK(*value == expected);
}

void CheckReal(std::string_view token, const RealRange& range) {
  const std::optional<Real> value = ParseReal(token, range);
  if (!value) return;
  // What reads as a number is a number of the range, in plain decimal notation only.
  FUZZ_CHECK(InRange(*value, range));
  FUZZ_CHECK(*value == 0 || std::fabs(*value) >= range.min_magnitude);
  FUZZ_CHECK(AllOf(token, "+-0123456789.eE"));
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] != '.') continue;  // a point needs a digit on each side
    FUZZ_CHECK(i > 0 && std::isdigit(static_cast<unsigned char>(token[i - 1])));
    FUZZ_CHECK(i + 1 < token.size() && std::isdigit(static_cast<unsigned char>(token[i + 1])));
  }
  const std::string s(token);
  errno = 0;
  char* end = nullptr;
  const Real expected = std::strtod(s.c_str(), &end);
  FUZZ_CHECK(end == s.c_str() + s.size());
  if (std::fabs(expected) < range.min_magnitude) {
    FUZZ_CHECK(*value == 0);
  } else {
    // An underflow may read as 0 or as the nearest subnormal; nothing else may differ.
    FUZZ_CHECK(*value == expected || (*value == 0 && errno == ERANGE));
  }
}

void CheckFirstToken(std::string_view line) {
  const std::string_view token = FirstToken(line);
  const size_t at = token.empty() ? line.size() : static_cast<size_t>(token.data() - line.data());
  FUZZ_CHECK(at <= line.size() && at + token.size() <= line.size());
  for (size_t i = 0; i < at; ++i) FUZZ_CHECK(IsNumberSeparator(line[i]));
  for (char c : token) FUZZ_CHECK(!IsNumberSeparator(c));
  if (at + token.size() < line.size()) FUZZ_CHECK(IsNumberSeparator(line[at + token.size()]));
}

// Reads the text as the data file reader does, in an order the input chooses. Every call
// moves on or stands at the end, nothing after a character 26 is read, and the line count
// follows the line ends.
void CheckScanner(std::string_view text, FuzzedDataProvider& steps) {
  const std::string_view file = text.substr(0, text.find(kEndOfFileChar));
  size_t line_ends = 0;
  for (char c : file) line_ends += c == '\n';
  TextScanner scan(text);
  int last_line = 1;
  for (size_t step = 0; step <= file.size() + 1; ++step) {
    if (scan.AtEnd()) break;
    switch (steps.ConsumeIntegralInRange(0, 2)) {
      case 0: {
        const std::optional<int16_t> n = scan.ReadInteger();
        if (scan.LastToken().empty()) FUZZ_CHECK(n == 0);
        FUZZ_CHECK(n.has_value() == ParseInteger(scan.LastToken()).has_value() ||
                   scan.LastToken().empty());
        break;
      }
      case 1: {
        const std::optional<Real> v = scan.ReadReal(kSixByteRange);
        if (scan.LastToken().empty()) FUZZ_CHECK(v == 0.0);
        if (v) FUZZ_CHECK(InRange(*v, kSixByteRange));
        break;
      }
      default: {
        const std::string line = scan.ReadLine();
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        FUZZ_CHECK(file.find(line) != std::string_view::npos);
        break;
      }
    }
    const std::string_view token = scan.LastToken();
    FUZZ_CHECK(token.find(kEndOfFileChar) == std::string_view::npos);
    if (!token.empty()) {
      FUZZ_CHECK(token.data() >= file.data() && token.data() + token.size() <= file.end());
    }
    FUZZ_CHECK(scan.LineNumber() >= last_line);
    FUZZ_CHECK(static_cast<size_t>(scan.LineNumber()) <= line_ends + 1);
    last_line = scan.LineNumber();
  }
  FUZZ_CHECK(scan.AtEnd() || file.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The whole input as one token, as a typed answer's first token, and as file text.
  CheckInteger(text);
  CheckReal(text, kSixByteRange);
  CheckReal(text, kDoubleRange);
  CheckFirstToken(text);
  const std::string_view first = FirstToken(text);
  CheckInteger(first);
  CheckReal(first, kSixByteRange);
  CheckReal(first, kDoubleRange);
  FuzzedDataProvider steps(data, size);
  CheckScanner(text, steps);
  return 0;
}
