// The one safe rendering of host strings: everything a terminal shows of a name, a title or a
// file's text passes through SafeCharacterAt, which allocates nothing and calls nothing.
#include "text/safe_text.h"

#include <cstring>

#include "text/cp437.h"

char32_t SafeCharacter(char32_t ch) {
  if (ch < 32 || ch == 127) return Cp437ToUnicode(static_cast<unsigned char>(ch));
  return IsSingleCell(ch) ? ch : U'?';
}

char32_t SafeCharacterAt(std::string_view bytes, size_t& i) {
  char32_t ch = 0;
  const int len = Utf8SequenceAt(bytes, i, ch);
  if (len == 0) {
    // Not UTF-8: the byte as the PC showed it (no code page 437 character is a control).
    return SafeCharacter(Cp437ToUnicode(static_cast<unsigned char>(bytes[i++])));
  }
  i += static_cast<size_t>(len);
  return SafeCharacter(ch);
}

std::string SafeText(std::string_view bytes) {
  std::string text;
  char utf8[4];
  for (size_t i = 0; i < bytes.size();)
    text.append(utf8, EncodeUtf8(SafeCharacterAt(bytes, i), utf8));
  return text;
}

std::u32string SafeScreenText(std::string_view bytes) {
  std::u32string text;
  for (size_t i = 0; i < bytes.size();) text.push_back(SafeCharacterAt(bytes, i));
  return text;
}

char* AppendSafeText(char* out, const char* end, const char* bytes) {
  const std::string_view text(bytes, std::strlen(bytes));
  char utf8[4];
  for (size_t i = 0; i < text.size();) {
    const size_t n = EncodeUtf8(SafeCharacterAt(text, i), utf8);
    if (static_cast<size_t>(end - out) < n) break;
    std::memcpy(out, utf8, n);
    out += n;
  }
  return out;
}
