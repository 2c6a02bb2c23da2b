// Number formats. Rounding is half up in magnitude on the exact decimal value of the double:
// glibc prints any double exactly when asked for enough digits, so the digit after the last
// one shown decides the rounding, with no double rounding on the way.
#include "numbers/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The exact decimal expansion of |v| (v finite, non-zero): digits d1 d2 d3 ... with the value
// d1.d2d3... x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal Print(Real v, int significant) {
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(v));
  Decimal d;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

// True when |v|'s whole decimal expansion has at most `significant` digits, so that printing
// that many digits rounded nothing. A double is m 2^k: it has -k fraction digits when k < 0.
bool PrintIsExact(Real v, int decimal_exponent, int significant) {
  int e2 = 0;
  const Real fraction = std::frexp(std::fabs(v), &e2);
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int shift = e2 - 53;
  while (mantissa != 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    ++shift;
  }
  const int fraction_digits = shift < 0 ? -shift : 0;
  return decimal_exponent + fraction_digits + 1 <= significant;
}

// The decimal expansion of |v| (v finite, non-zero), exact in at least its first `needed`
// digits (`needed` counts from the decimal exponent when `from_point` is set, as fixed
// notation needs). 40 digits serve almost always; they are trusted when nothing was rounded,
// or when a digit after the needed ones is not 0 (a carry from the rounding would have left
// only zeros); otherwise the full expansion (at most 767 digits) is printed.
Decimal ExactDecimal(Real v, int needed, bool from_point = false) {
  constexpr int kShort = 40;
  Decimal d = Print(v, kShort);
  if (from_point) needed += d.exponent;
  if (needed < kShort - 1) {
    if (PrintIsExact(v, d.exponent, kShort)) return d;
    if (d.digits.find_first_not_of('0', std::max(needed, 0)) != std::string::npos) return d;
  }
  return Print(v, 1101);
}

// Keeps `keep` digits of d (keep >= 0), rounding half up; a carry out of the first digit
// raises the exponent. With keep = 0 the result is "" or "1" (exponent raised).
void RoundHalfUp(Decimal& d, int keep) {
  if (keep < 0) {
    d.digits = "0";
    return;
  }
  bool up = keep < static_cast<int>(d.digits.size()) && d.digits[keep] >= '5';
  d.digits.resize(keep, '0');
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i >= 0) {
    d.digits[i]++;
  } else {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    d.exponent++;
    if (keep == 0) d.digits = "1";
  }
}

// True when the figure d stands for lies beyond the range's end: rounded up from a value at
// the very top of the range, it would read back as out of range.
bool BeyondRange(const Decimal& d, const RealRange& range) {
  if (d.exponent < static_cast<int>(std::log10(range.max_magnitude))) return false;
  const std::string figure =
      d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
  return std::strtod(figure.c_str(), nullptr) > range.max_magnitude;
}

std::string PadLeft(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

std::string RealField(Real value, int width, const SciStyle& style) {
  const int decimals = std::max(1, std::min(style.max_decimals, width - 5 - style.exponent_digits));
  const int natural = decimals + 5 + style.exponent_digits;
  if (!InRange(value, style.range)) return std::string(std::max(width, 1), '*');
  value = Normalised(value, style.range);

  std::string mantissa;
  int exponent = 0;
  if (value == 0) {
    mantissa = "0." + std::string(decimals, '0');
  } else {
    Decimal d = ExactDecimal(value, decimals + 2);
    Decimal rounded = d;
    RoundHalfUp(rounded, decimals + 1);
    // A value inside the range is written inside it, so that what is saved reads back: at
    // the very top the digits are cut instead of rounded up.
    if (BeyondRange(rounded, style.range)) {
      d.digits.resize(decimals + 1);
    } else {
      d = rounded;
    }
    mantissa = d.digits.substr(0, 1) + "." + d.digits.substr(1);
    exponent = d.exponent;
  }
  // A rounded value may step over the range's end (9.99...E+38 in a narrow field): that
  // cannot be shown either.
  std::string exp_text = std::to_string(std::abs(exponent));
  if (static_cast<int>(exp_text.size()) > style.exponent_digits)
    return std::string(std::max(width, natural), '*');
  exp_text.insert(0, style.exponent_digits - exp_text.size(), '0');
  std::string text =
      (value < 0 ? "-" : " ") + mantissa + "E" + (exponent < 0 ? "-" : "+") + exp_text;
  return PadLeft(text, width);
}

std::string FixedField(Real value, int width, int decimals, const RealRange& range) {
  decimals = std::max(0, std::min(decimals, 11));
  if (!InRange(value, range)) return std::string(std::max(width, 1), '*');
  value = Normalised(value, range);

  std::string int_part = "0";
  std::string frac_part(decimals, '0');
  bool negative = false;
  if (value != 0) {
    Decimal d = ExactDecimal(value, decimals + 2, true);
    // Digits before the point: exponent + 1 of them (none when the value is below 1).
    RoundHalfUp(d, d.exponent + 1 + decimals);
    std::string all = d.digits;
    int int_len = d.exponent + 1;
    if (int_len <= 0) {
      all.insert(0, -int_len, '0');
      int_len = 0;
    }
    all.resize(int_len + decimals, '0');
    int_part = int_len > 0 ? all.substr(0, int_len) : "0";
    frac_part = all.substr(int_len);
    negative = value < 0 && all.find_first_not_of('0') != std::string::npos;
  }
  std::string text = (negative ? "-" : "") + int_part;
  if (decimals > 0) text += "." + frac_part;
  return PadLeft(text, width);
}

std::string IntField(long value, int width) {
  return PadLeft(std::to_string(value), width);
}

std::string HexWord(unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
  return text;
}

std::string ShortestText(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "n/a";
}

namespace {

// A whole number below 2^53 in the form std::to_chars(double) gives it, or nullptr when that
// form is the exponent one. That form is the shorter of %f and %e (%f on a tie): d digits with
// t trailing zeros are d characters in %f, s + (s > 1) + 4 in %e with s = d - t significant
// ones (two exponent digits below 10^100). The integer's own to_chars is many times faster
// than the double's shortest-digit search, and tables are full of whole altitudes and factors.
char* AppendWhole(char* out, double value) {
  if (!(value > -9007199254740992.0 && value < 9007199254740992.0)) return nullptr;
  const auto whole = static_cast<int64_t>(value);
  if (static_cast<double>(whole) != value || (whole == 0 && std::signbit(value))) return nullptr;
  char* const start = out;
  char* const end = std::to_chars(out, out + 24, whole).ptr;
  const char* first = *start == '-' ? start + 1 : start;
  const auto digits = static_cast<int>(end - first);
  int zeros = 0;
  while (zeros < digits - 1 && end[-1 - zeros] == '0') ++zeros;
  const int significant = digits - zeros;
  return digits <= significant + (significant > 1) + 4 ? end : nullptr;
}

}  // namespace

char* WriteShortest(char* out, double value) {
  if (char* whole = AppendWhole(out, value)) return whole;
  const auto [end, ec] = std::to_chars(out, out + kShortestMaxLength, value);
  if (ec == std::errc()) return end;
  std::memcpy(out, "n/a", 3);
  return out + 3;
}

void AppendShortest(std::string& out, double value) {
  char buffer[kShortestMaxLength];
  out.append(buffer, WriteShortest(buffer, value));
}

std::string SignificantText(double value, int digits, bool scientific) {
  char buffer[64];
  digits = std::clamp(digits, 1, 17);
  if (!scientific) {
    // std::to_chars in the general form is printf's %g without the locale and the format parse:
    // baromix's tables write millions of these.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return ec == std::errc() ? std::string(buffer, end) : "n/a";
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  std::string text = buffer;
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + text.substr(e);
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
  if (name == "text") return OutputFormat::kText;
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "json") return OutputFormat::kJson;
  return std::nullopt;
}
