/*
 * Tests reading numbers from text. ParseInteger accepts 16-bit decimal or $-prefixed hexadecimal.
 * ParseReal accepts a strict decimal syntax and checks it against a range. TextScanner keeps a
 * position in one text across calls, so the order of reads decides what each returns; it also
 * tracks the line number, the last token, the end-of-file character 26, and whether a read reached
 * the end of the text.
 */
#include "numbers/number_reading.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseInteger, DecimalAndHexadecimal) {
  // Decimal values must fit int16_t. Hexadecimal after '$' is read as 16 bits, so $FFFF is -1 and
  // a fifth digit is refused. No sign may come before '$', and the whole text must be used.
  const std::pair<const char*, std::optional<int16_t>> cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"$1F", 31},
      {"$ff", 255},
      {"$FFFF", -1},
      {"$10000", std::nullopt},
      {"$", std::nullopt},
      {"-$1", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"0000000000012", 12},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(ParseInteger(text), expected) << text;
}

TEST(ParseReal, TheDecimalSyntax) {
  // Digits are required on both sides of the point and after E. Leading or trailing points, inf,
  // nan, 0x, commas and '$' are all refused.
  const std::pair<const char*, std::optional<Real>> cases[] = {
      {"12.5", 12.5},
      {"-3", -3},
      {"+7", 7},
      {"1E5", 1e5},
      {"2.5e-3", 2.5e-3},
      {"0", 0},
      {"1.5E+2", 150},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"1E", std::nullopt},
      {"1e+", std::nullopt},
      {"--1", std::nullopt},
      {"1-2", std::nullopt},
      {"E5", std::nullopt},
      {"", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      {"$10", std::nullopt},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(ParseReal(text, kSixByteRange), expected) << text;
}

TEST(ParseReal, TheBuildsRange) {
  // Above the six-byte range's top, 1.8E38 is refused, yet kDoubleRange accepts it. Values below a
  // range's bottom read as 0 rather than being refused.
  EXPECT_EQ(ParseReal("1.7E38", kSixByteRange), 1.7e38);
  EXPECT_EQ(ParseReal("1.8E38", kSixByteRange), std::nullopt);
  EXPECT_EQ(ParseReal("1.8E38", kDoubleRange), 1.8e38);
  EXPECT_EQ(ParseReal("1E400", kDoubleRange), std::nullopt);
  EXPECT_EQ(ParseReal("1E-40", kSixByteRange), 0.0);  // below the range reads as 0
  EXPECT_EQ(ParseReal("1E-40", kDoubleRange), 1e-40);
  EXPECT_EQ(ParseReal("1E-400", kDoubleRange), 0.0);
}

TEST(TextScanner, NumbersAcrossLinesAndTheEndOfFile) {
  // ReadInteger skips blanks, tabs and the empty line. SkipLine drops the rest of the line, and
  // ReadLine returns the next line without its "\r\n". After "1" is read on the fourth line,
  // LineNumber is 4.
  TextScanner s("  3 = Total\r\n  I   X\r\n\r\n\t1  1.5\t2.5 rest\r\n  2 -1 $ignored\x1a 9 9");
  EXPECT_EQ(s.ReadInteger(), 3);
  s.SkipLine();
  EXPECT_EQ(s.ReadLine(), "  I   X");
  EXPECT_EQ(s.ReadInteger(), 1);
  EXPECT_EQ(s.LineNumber(), 4);
  EXPECT_EQ(s.ReadReal(kSixByteRange), 1.5);
  EXPECT_EQ(s.ReadReal(kSixByteRange), 2.5);
  s.SkipLine();
  EXPECT_EQ(s.ReadInteger(), 2);
  EXPECT_EQ(s.ReadReal(kSixByteRange), -1);
  // "$ignored" is not a real, so the read gives nullopt, and LastToken still shows the token. The
  // next read finds character 26.
  EXPECT_EQ(s.ReadReal(kSixByteRange), std::nullopt);
  EXPECT_EQ(s.LastToken(), "$ignored");
  // Character 26 ends the file: from here on numbers read as 0.
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_TRUE(s.AtEnd());
  EXPECT_EQ(s.ReadReal(kSixByteRange), 0.0);
}

// A read that runs into the end of the text is marked, so that a reader of a text cut at a
// size limit never takes a token that may continue beyond it.
TEST(TextScanner, AReadThatRunsIntoTheEndIsMarked) {
  TextScanner s("12 title\n3 4.5");
  // The space after "12" proves the token ended, so this read has not touched the end.
  EXPECT_EQ(s.ReadInteger(), 12);
  EXPECT_FALSE(s.TouchedEnd());
  EXPECT_EQ(s.ReadLine(), " title");
  EXPECT_FALSE(s.TouchedEnd());
  EXPECT_EQ(s.ReadInteger(), 3);
  EXPECT_FALSE(s.TouchedEnd());
  EXPECT_EQ(s.ReadReal(kSixByteRange), 4.5);
  EXPECT_TRUE(s.TouchedEnd());  // "4.5" may be "4.5678" in the file
  EXPECT_EQ(s.ReadInteger(), 0);
  EXPECT_TRUE(s.TouchedEnd());

  TextScanner line("no line end");
  EXPECT_EQ(line.ReadLine(), "no line end");
  EXPECT_TRUE(line.TouchedEnd());
  TextScanner ended("7 \r\n");
  // The blank after "7" ends the token, and ReadLine stops at "\r\n", so neither read reaches the
  // end of the text.
  EXPECT_EQ(ended.ReadInteger(), 7);
  EXPECT_FALSE(ended.TouchedEnd());
  EXPECT_EQ(ended.ReadLine(), " ");
  EXPECT_FALSE(ended.TouchedEnd());  // the line ended before the text did
}

TEST(FirstToken, SkipsBlanksAndTabs) {
  // Leading blanks and tabs are skipped, and the token stops at the next blank. A text of blanks
  // alone gives an empty token.
  EXPECT_EQ(FirstToken("  \t 12 34"), "12");
  EXPECT_EQ(FirstToken("   "), "");
  EXPECT_EQ(FirstToken("abc"), "abc");
}

}  // namespace
