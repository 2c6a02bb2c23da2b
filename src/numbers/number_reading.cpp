// Number reading: the token syntax is checked character by character before the value is
// converted, so that nothing the C library would also accept ("inf", "0x1p3", ".5") slips in.
#include "numbers/number_reading.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Advances i over one or more digits; false when there is none.
bool Digits(std::string_view s, size_t& i) {
  size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i > start;
}

}  // namespace

// Walks an optional sign, one or more digits, an optional "." that must be followed by digits, and
// an optional exponent, then requires the whole token to be used: "1e5" passes, while ".5", "1."
// and "1e" fail.
bool HasRealSyntax(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (!Digits(s, i)) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!Digits(s, i)) return false;
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!Digits(s, i)) return false;
  }
  return i == s.size();
}

// Only the part before the first "E"/"e" is checked, so "0.000e-50" names zero while "1e-50" does
// not.
bool NamesZero(std::string_view s) {
  const std::string_view mantissa = s.substr(0, s.find_first_of("Ee"));
  return mantissa.find_first_of("123456789") == std::string_view::npos;
}

// The "$" branch stops as soon as the value passes 0xFFFF, and the cast turns words above 0x7FFF
// into negative values.
std::optional<int16_t> ParseInteger(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s[0] == '$') {
    if (s.size() < 2) return std::nullopt;
    unsigned value = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
      value = value * 16 + (IsDigit(s[i]) ? s[i] - '0' : std::toupper(s[i]) - 'A' + 10);
      if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<int16_t>(value);  // $FFFF is -1, as 16-bit hexadecimal words go
  }
  size_t i = 0;
  bool negative = false;
  // A sign is taken only as the first character; a lone "+" or "-" is refused on the next line.
  if (s[0] == '+' || s[0] == '-') negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  long value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    value = value * 10 + (s[i] - '0');
    // Allowing 32768 during the loop lets "-32768" through; the test after negation still refuses
    // "+32768". Stopping here also keeps `long` from overflowing on long digit runs.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

std::optional<Real> ParseReal(std::string_view s, const RealRange& range) {
  if (!HasRealSyntax(s)) return std::nullopt;
  // std::from_chars does not take a leading "+", so it is dropped here, after the syntax has been
  // checked.
  if (s[0] == '+') s.remove_prefix(1);
  return ConvertReal(s, range);
}

std::optional<Real> ConvertReal(std::string_view s, const RealRange& range) {
  Real value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) return std::nullopt;
  // For an out-of-range result std::from_chars leaves `value` as it was, so the exponent's sign
  // decides: "1e-400" reads as 0 and "1e400" is refused.
  if (ec == std::errc::result_out_of_range) {
    // Overflow is an error; underflow reads as 0. Tell them apart by the exponent's sign.
    size_t e = s.find_first_of("Ee");
    bool tiny = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    if (!tiny) return std::nullopt;
    return 0.0;
  }
  if (ec != std::errc()) return std::nullopt;
  // With kSixByteRange, 2e38 is refused here and 1e-40 comes back as 0 from Normalised.
  if (!InRange(value, range)) return std::nullopt;
  return Normalised(value, range);
}

std::string_view FirstToken(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsNumberSeparator(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !IsNumberSeparator(line[end])) ++end;
  return line.substr(start, end - start);
}

// Nothing after the first character 26 is ever scanned.
TextScanner::TextScanner(std::string_view text) : text_(text) {
  if (size_t eof = text_.find(kEndOfFileChar); eof != std::string_view::npos)
    text_ = text_.substr(0, eof);
}

std::string_view TextScanner::NextToken() {
  while (pos_ < text_.size() && IsNumberSeparator(text_[pos_])) {
    // Lines are counted only while separators are skipped, so "5\n" leaves the line number at 1.
    if (text_[pos_] == '\n' && pos_ + 1 < text_.size()) ++line_;  // the last line end starts none
    ++pos_;
  }
  size_t start = pos_;
  while (pos_ < text_.size() && !IsNumberSeparator(text_[pos_])) ++pos_;
  last_token_ = text_.substr(start, pos_ - start);
  touched_end_ = pos_ >= text_.size();
  return last_token_;
}

std::optional<int16_t> TextScanner::ReadInteger() {
  std::string_view token = NextToken();
  // An empty token can only come from reaching the end of the text, which reads as 0.
  if (token.empty()) return 0;
  return ParseInteger(token);
}

std::optional<Real> TextScanner::ReadReal(const RealRange& range) {
  std::string_view token = NextToken();
  if (token.empty()) return 0.0;
  return ParseReal(token, range);
}

std::string TextScanner::ReadLine() {
  size_t end = text_.find('\n', pos_);
  touched_end_ = end == std::string_view::npos;
  if (touched_end_) end = text_.size();
  std::string_view line = text_.substr(pos_, end - pos_);
  // A CR is removed only when it comes just before the LF, so CR LF and LF lines read the same.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = end;
  if (pos_ < text_.size()) ++pos_;
  if (pos_ < text_.size()) ++line_;  // the last line end starts no line
  return std::string(line);
}
