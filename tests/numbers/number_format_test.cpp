/*
 * Tests the text forms of numbers: scientific fields in two exponent styles, fixed-point fields,
 * integer and hexadecimal fields, the shortest text that reads back, and output-format names. Most
 * cases compare against literal strings. One test checks RealField against a slow reference built
 * from snprintf's long digit expansion, over a fixed set plus thousands of seeded random doubles.
 * The shortest-text tests compare either with the fewest %g digits that read back or with
 * std::to_chars, which sets both the expected text and the room a writer may use.
 */
#include "numbers/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One table row: the same value and width, formatted in both styles.
struct SciCase {
  Real value;
  int width;
  const char* six_byte;  // two exponent digits
  const char* dbl;       // four exponent digits
};

TEST(RealField, ScientificFieldsOfBothBuilds) {
  // Width 17 leaves 10 decimals in the six-byte style (17 minus sign, digit, point, E, sign and 2
  // exponent digits) and 8 in the double style, which has 4 exponent digits. At width 23 the
  // six-byte style stays at its 10-decimal maximum and pads on the left, while the double style
  // reaches 14 decimals. 1.23e-300 is below the six-byte range and shows as zero, and 3.0e38 is
  // above it and fills with '*'.
  const SciCase cases[] = {
      {1, 17, " 1.0000000000E+00", " 1.00000000E+0000"},
      {1, 23, "       1.0000000000E+00", " 1.00000000000000E+0000"},
      {-1, 17, "-1.0000000000E+00", "-1.00000000E+0000"},
      {0, 17, " 0.0000000000E+00", " 0.00000000E+0000"},
      {-0.0, 17, " 0.0000000000E+00", " 0.00000000E+0000"},
      {123.456, 17, " 1.2345600000E+02", " 1.23456000E+0002"},
      {-0.00012345, 11, "-1.2345E-04", "-1.23E-0004"},
      {2.5e37, 17, " 2.5000000000E+37", " 2.50000000E+0037"},
      {1.23e-300, 17, " 0.0000000000E+00", " 1.23000000E-0300"},
      {3.0e38, 17, "*****************", " 3.00000000E+0038"},
      {9.99999999999e37, 17, " 1.0000000000E+38", " 1.00000000E+0038"},
  };
  for (const SciCase& c : cases) {
    EXPECT_EQ(RealField(c.value, c.width, kSixByteSci), c.six_byte) << c.value;
    EXPECT_EQ(RealField(c.value, c.width, kDoubleSci), c.dbl) << c.value;
  }
}

TEST(RealField, RoundsHalfUpInMagnitude) {
  // 1.03125 and 2.5 are exact binary values: the digit after the last is exactly 5.
  EXPECT_EQ(RealField(1.03125, 11, kSixByteSci), " 1.0313E+00");
  EXPECT_EQ(RealField(-1.03125, 11, kSixByteSci), "-1.0313E+00");
  EXPECT_EQ(RealField(1.03124999, 11, kSixByteSci), " 1.0312E+00");
  // 9.99995 rounds to 10.0000, and the carry moves the point, giving 1.0000E+01.
  EXPECT_EQ(RealField(9.99995, 11, kSixByteSci), " 1.0000E+01");
  EXPECT_EQ(RealField(0.5, 8, kSixByteSci), " 5.0E-01");
  // The decimals stay between 1 and the style's maximum.
  EXPECT_EQ(RealField(1.25, 7, kSixByteSci), " 1.3E+00");
  EXPECT_EQ(RealField(1, 30, kSixByteSci), std::string(13, ' ') + " 1.0000000000E+00");
}

TEST(RealField, NotANumberFillsTheField) {
  for (Real bad : {std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity(),
                   -std::numeric_limits<Real>::infinity()}) {
    // NaN and both infinities fill the whole requested width with '*' in either style.
    EXPECT_EQ(RealField(bad, 17, kSixByteSci), std::string(17, '*'));
    EXPECT_EQ(RealField(bad, 23, kDoubleSci), std::string(23, '*'));
  }
}

TEST(FixedField, WidthDecimalsAndWidening) {
  EXPECT_EQ(FixedField(2.17, 4, 2), "2.17");
  EXPECT_EQ(FixedField(0, 7, 3), "  0.000");
  // "2116.220" needs 8 characters, so the field grows past width 7 rather than losing digits.
  EXPECT_EQ(FixedField(2116.22, 7, 3), "2116.220");  // widened
  EXPECT_EQ(FixedField(-12.3456, 10, 3), "   -12.346");
  EXPECT_EQ(FixedField(0.0023769, 10, 7), " 0.0023769");
  EXPECT_EQ(FixedField(0.0005, 8, 3), "   0.001");   // half up
  // -0.0004 rounds to zero at 3 decimals and is printed without its sign.
  EXPECT_EQ(FixedField(-0.0004, 8, 3), "   0.000");  // no "-0.000"
  // The rounding carries into a fourth integer digit, giving 8 characters, which here just fits
  // the width.
  EXPECT_EQ(FixedField(999.9996, 8, 3), "1000.000");
  EXPECT_EQ(FixedField(1.0, 8, 5), " 1.00000");
  EXPECT_EQ(FixedField(std::nan(""), 8, 3), "********");
}

TEST(IntegerFields, RightAlignedOrMinimal) {
  // IntField pads on the left up to the width and never cuts a longer number. Without a width it
  // gives the minimal text.
  EXPECT_EQ(IntField(2, 3), "  2");
  EXPECT_EQ(IntField(120, 3), "120");
  EXPECT_EQ(IntField(-5), "-5");
  EXPECT_EQ(IntField(12345, 3), "12345");
}

TEST(HexWord, FourUpperCaseDigits) {
  // The value is always shown as four upper-case digits, padded with leading zeros.
  EXPECT_EQ(HexWord(0x0A3F), "0A3F");
  EXPECT_EQ(HexWord(0x01C9), "01C9");
  EXPECT_EQ(HexWord(0), "0000");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
  EXPECT_EQ(HexWord(0x1A2F), "1A2F");
}

}  // namespace

namespace {

// A slow, obvious reference: the full exact expansion, rounded half up at `decimals`.
std::string SlowSci(Real v, int decimals) {
  // Keeps the digits of the %.1100e text without the point and reads the exponent after 'e'. It
  // rounds half up from the first dropped digit. The carry loop turns each 9 into 0 and moves
  // left. A carry out of the leading digit adds a 1, drops the last digit and raises the exponent:
  // 9.99995 at 4 decimals becomes 1.0000E+0001.
  char buffer[1200];
  std::snprintf(buffer, sizeof buffer, "%.1100e", std::fabs(v));
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  int exponent = std::atoi(p + 1);
  bool up = digits[decimals + 1] >= '5';
  digits.resize(decimals + 1);
  for (int i = decimals; up && i >= 0; --i) {
    up = digits[i] == '9';
    digits[i] = up ? '0' : digits[i] + 1;
  }
  if (up) {
    digits.insert(0, "1");
    digits.pop_back();
    ++exponent;
  }
  char text[64];
  // Sign or space, one digit, the point, the decimals, then E with a sign and four exponent
  // digits: the double style's layout.
  std::snprintf(text, sizeof text, "%c%c.%sE%c%04d", v < 0 ? '-' : ' ', digits[0],
                digits.substr(1).c_str(), exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

TEST(RealField, AgreesWithTheFullExpansionEverywhere) {
  // The fixed seed makes the random values the same on every run.
  std::mt19937_64 random(12345);
  std::vector<Real> values = {
      0.5, 4.5, 1.03125, 0.1, 1e22, 1e23, 5e-324, 2.2250738585072014e-308, 123456789012345678.0,
      0.3};
  for (int i = 0; i < 4000; ++i) {
    uint64_t bits = random();
    Real v;
    // Random bit patterns read as doubles reach subnormals and extreme exponents. Non-finite
    // values and zero are left out.
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && v != 0) values.push_back(v);
    values.push_back(static_cast<Real>(random() % 2000001) / 1000.0);  // short decimals
    values.push_back(static_cast<Real>(random() % 1024) / 1024.0);     // exact binary ties
  }
  for (Real v : values) {
    if (v == 0 || std::fabs(v) >= DBL_MAX / 2) continue;
    for (int width : {11, 14, 17, 23, 26}) {
      // Width minus 9 (sign, digit, point, E, sign, four exponent digits) gives the decimals,
      // capped at 17: width 11 gives 2 and width 26 gives 17.
      const int decimals = std::min(17, width - 9);
      EXPECT_EQ(RealField(v, width, kDoubleSci), SlowSci(v, decimals)) << v << " " << width;
    }
  }
}

// The significant digits of a number's text: no sign, point, exponent or outer zeros.
size_t SignificantDigits(const std::string& text) {
  std::string digits;
  // Only the text before the exponent counts. Stripping leading and trailing zeros makes "0.0500"
  // one digit; an all-zero text gives 0.
  for (char c : text.substr(0, text.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  digits.erase(0, digits.find_first_not_of('0'));
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits.size();
}

TEST(ShortestText, TheFewestDigitsThatReadBack) {
  for (double v :
       {0.1, 10000.0, 421.95, 1.0 / 3, 2420038.0999077973, 1e-7, -304.8, 3048.000000000002}) {
    const std::string text = ShortestText(v);
    EXPECT_EQ(std::stod(text), v) << text;
    // The fewest digits that read back.
    int fewest = 1;
    // Raises the %g precision from 1 until the text parses back to v; the first precision that
    // works is the fewest digits.
    for (char shorter[40];; ++fewest) {
      std::snprintf(shorter, sizeof shorter, "%.*g", fewest, v);
      if (std::stod(shorter) == v) break;
    }
    EXPECT_EQ(SignificantDigits(text), static_cast<size_t>(fewest)) << text;
  }
}

// AppendShortest writes whole numbers without the double's digit search: the text must be the
// one std::to_chars(double) gives, %f or %e whichever is shorter, for every kind of whole number.
TEST(AppendShortest, WholeNumbersAsToChars) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                10.0,
                                100.0,
                                1000.0,
                                8000.0,
                                1e5,
                                -1e5,
                                1e6,
                                12e5,
                                123e5,
                                120000.0,
                                1e15,
                                1e16,
                                9007199254740991.0,
                                9007199254740992.0,
                                -36089.0,
                                65617.0,
                                1e22,
                                0.5,
                                1.0 / 3};
  // Adds powers of 7 from 1 to below 1e17, their floors and their negatives. The next loop adds
  // multiples of 700 from -2,000,000 to 2,000,000.
  for (double v = 1; v < 1e17; v *= 7) values.insert(values.end(), {v, std::floor(v), -v});
  for (long i = -20000; i <= 20000; i += 7) values.push_back(static_cast<double>(i) * 100);
  for (const double v : values) {
    char expected[40];
    char* end = std::to_chars(expected, expected + sizeof expected, v).ptr;
    std::string text = "x";
    // Starting from "x" checks that AppendShortest appends to the string rather than replacing it.
    AppendShortest(text, v);
    EXPECT_EQ(text, "x" + std::string(expected, end)) << v;
  }
}

// The longest shortest forms fit the room a writer is told to leave, and come out as
// std::to_chars writes them.
TEST(WriteShortest, LongestFormsFitTheRoom) {
  const double values[] = {-DBL_MIN,
                           -DBL_MAX,
                           -std::numeric_limits<double>::denorm_min(),
                           -2.2250738585072009e-308,
                           -1.2345678901234567e-100,
                           -0.00012345678901234567,
                           -123456789012345680000.0,
                           std::nan(""),
                           -INFINITY};
  for (const double v : values) {
    char expected[64];
    char* end = std::to_chars(expected, expected + sizeof expected, v).ptr;
    char room[kShortestMaxLength + 1];
    // The '#' just past kShortestMaxLength bytes must survive, which shows that nothing was
    // written beyond the room.
    room[kShortestMaxLength] = '#';
    char* written = WriteShortest(room, v);
    EXPECT_EQ(std::string(room, written), std::string(expected, end)) << v;
    EXPECT_EQ(room[kShortestMaxLength], '#') << v;
  }
}

TEST(OutputFormatNamed, TheThreeFormsAndNoOther) {
  EXPECT_EQ(OutputFormatNamed("text"), OutputFormat::kText);
  EXPECT_EQ(OutputFormatNamed("csv"), OutputFormat::kCsv);
  EXPECT_EQ(OutputFormatNamed("json"), OutputFormat::kJson);
  // Names match exactly: a different case, a trailing space, an empty name or an unknown name all
  // give nullopt.
  for (const char* name : {"", "JSON", "tsv", "csv "})
    EXPECT_EQ(OutputFormatNamed(name), std::nullopt) << name;
}

}  // namespace
