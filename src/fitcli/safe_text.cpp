// Safe rendering of host strings for curvada-fit's messages.
#include "fitcli/safe_text.h"

#include "common/cp437.h"

std::string SafeText(std::string_view bytes, size_t max_chars) {
  // UTF-8 takes at most 4 bytes a character, so 4 × (max_chars + 1) bytes still yield one
  // character past the limit when there is one, which sets cut.
  std::u32string text = DecodeFileText(bytes.substr(0, 4 * (max_chars + 1)));
  bool cut = text.size() > max_chars;
  // With max_chars 24, 21 characters are kept and "..." brings the text back to 24.
  if (cut) text.resize(max_chars > 3 ? max_chars - 3 : 0);
  for (char32_t& ch : text) {
    if (ch < 32 || ch == 127)
      ch = Cp437ToUnicode(static_cast<unsigned char>(ch));
    else if (ch >= 0x80 && ch < 0xA0)
      ch = U'?';
  }
  if (cut) text += U"...";
  return ToUtf8(text);
}

std::string Quoted(std::string_view bytes, size_t max_chars) {
  return "\"" + SafeText(bytes, max_chars) + "\"";
}
