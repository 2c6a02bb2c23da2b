// The safe rendering of host strings: no byte of what it gives can be obeyed by a terminal.
#include "text/safe_text.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace {

// True when `text` is valid UTF-8 whose every character takes one cell and none is a C0 or C1
// control or DEL.
bool ShowsSafely(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    const int len = Utf8SequenceAt(text, i, ch);
    if (len == 0 || ch < 32 || (ch >= 127 && ch <= 159) || !IsSingleCell(ch)) return false;
    i += static_cast<size_t>(len);
  }
  return true;
}

TEST(SafeText, EachKindOfHostCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.dat", "plain name.dat"},
      {"M\u00fcller \u03c0", "M\u00fcller \u03c0"},
      // C0 controls and DEL show as the PC's glyphs: ESC is an arrow, BEL a bullet.
      {"inj\x1b]0;PWNED\a\x1b[31mRED", "inj\u2190]0;PWNED\u2022\u2190[31mRED"},
      {"\t\n\r\b", "\u25cb\u25d9\u266a\u25d8"},
      {"\x7f", "\u2302"},
      // C1 controls written as UTF-8 (CSI, NEL, DCS) are never shown as themselves.
      {"a\xc2\x9b"
       "b\xc2\x85\xc2\x90",
       "a?b??"},
      // Raw C1 bytes and other bytes that are not UTF-8 read as code page 437.
      {"\x9b\x90\x9d", "\u00a2\u00c9\u00a5"},
      {"\xff", "\u00a0"},
      {"\xe2\x82", "\u0393\u00e9"},            // a sequence cut short
      {"\xc0\xaf", "\u2514\u00bb"},            // an overlong form
      {"\xed\xa0\x80", "\u03c6\u00e1\u00c7"},  // a surrogate
      // Characters that do not take exactly one cell.
      {"\u6f22\u5b57", "??"},
      {"e\xcc\x81", "e?"},
      {"\u200b\u202e", "??"},  // zero width, right-to-left override
  };
  for (const auto& [host, shown] : cases) {
    EXPECT_EQ(SafeText(host), shown) << host;
    EXPECT_EQ(ToUtf8(SafeScreenText(host)), shown) << host;
    char buffer[256];
    *AppendSafeText(buffer, buffer + sizeof buffer - 1, host.c_str()) = 0;
    EXPECT_EQ(std::string(buffer), shown) << host;
  }
}

// File text on the screen: whatever a file holds shows as characters of one cell each.
TEST(SafeScreenText, ControlCodesShowAndNeverReachTheTerminal) {
  const struct {
    const char* bytes;
    std::u32string shown;
  } cases[] = {
      {"plain text", U"plain text"},
      {"\x1b[2J\x07\x7f", U"\u2190[2J\u2022\u2302"},  // C0 and DEL: their PC glyphs
      {"\xc2\x9b"
       "2J",
       U"?2J"},  // C1 (CSI) in UTF-8: no glyph, no cell
      {"\xc2\x85\xc2\x9f", U"??"},
      {"\x9b"
       "2J",
       U"\u00A22J"},                            // a lone byte is code page 437
      {"\xc3\xa9t\xc3\xa9", U"\u00E9t\u00E9"},  // valid UTF-8
      {"\xe4\xb8\xad", U"?"},                   // two cells wide
  };
  for (const auto& c : cases) EXPECT_EQ(SafeScreenText(c.bytes), c.shown) << c.bytes;
}

TEST(SafeText, EveryOneAndTwoByteStringShowsSafelyAndStaysAsShown) {
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string host(1, static_cast<char>(a));
      if (b > 0) host.push_back(static_cast<char>(b));
      const std::string shown = SafeText(host);
      ASSERT_TRUE(ShowsSafely(shown)) << a << " " << b;
      ASSERT_EQ(SafeText(shown), shown) << a << " " << b;  // a second rendering changes nothing
    }
  }
}

TEST(SafeText, TheSignalSafeFormNeverCutsACharacterOrPassesItsEnd) {
  char buffer[8] = "xxxxxxx";
  char* end = AppendSafeText(buffer, buffer + 4, "ab\u00fc\u00fc");
  EXPECT_EQ(std::string(buffer, end), "ab\u00fc");
  EXPECT_EQ(buffer[4], 'x');
  end = AppendSafeText(buffer, buffer + 3, "a\u2302");  // needs 1 + 3 bytes: the arrow stays out
  EXPECT_EQ(std::string(buffer, end), "a");
}

}  // namespace
