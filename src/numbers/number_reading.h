// Number reading of keyboard lines and data files.
//
// Blanks, tabs and line ends before a number are skipped; a number is the following run of
// non-blank characters. An integer is an optional sign and decimal digits, or "$" and
// hexadecimal digits, and must fit 16 bits. A real is an optional sign, digits, optionally
// "." and digits (a digit on each side of the point), optionally "E"/"e" and an optionally
// signed integer exponent, inside the build's range. Anything else is an input error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/real.h"

inline constexpr char kEndOfFileChar = 26;

std::optional<int16_t> ParseInteger(std::string_view token);
std::optional<Real> ParseReal(std::string_view token, const RealRange& range);
// The value of a token of digits with an optional "-", point and exponent (no "+"), inside
// `range` as ParseReal reads it: overflow is nothing, underflow reads as 0; nothing also when
// std::from_chars does not take the whole token.
std::optional<Real> ConvertReal(std::string_view token, const RealRange& range);
// True when the token is written as a real, whatever its magnitude.
bool HasRealSyntax(std::string_view token);
// True when the digits of the token before any exponent are all 0: it names zero itself, so
// reading it as 0 loses nothing (a token with another digit that reads as 0 was too small).
bool NamesZero(std::string_view token);

// True for the characters that separate numbers: blank, tab, CR, LF.
inline bool IsNumberSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first blank-delimited token of a line, or "" when it holds none.
std::string_view FirstToken(std::string_view line);

// Reads numbers and lines from the text of a file, as the data files are read. Line ends are
// CR LF or LF; the character 26 ends the file. At the end of the file a number reads as 0.
class TextScanner {
 public:
  explicit TextScanner(std::string_view text);

  // Skips separators (line ends included) and takes the next token. nullopt for a token that
  // is no number. At the end of the file: 0.
  std::optional<int16_t> ReadInteger();
  std::optional<Real> ReadReal(const RealRange& range);

  // The rest of the current line (without its line end); moves to the next line.
  std::string ReadLine();
  void SkipLine() { ReadLine(); }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // 1-based number of the line the scanner stands in (where the last token was read).
  int LineNumber() const { return line_; }
  // The last token read (for messages).
  std::string_view LastToken() const { return last_token_; }
  // True when the last read ran into the end of the text: a token that ends there, no token
  // at all, or a line without its line end. Where the text is only the start of a longer
  // file, such a read may hold a cut token or line.
  bool TouchedEnd() const { return touched_end_; }

 private:
  std::string_view NextToken();
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  std::string_view last_token_;
  bool touched_end_ = false;
};
