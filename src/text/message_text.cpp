// Host strings in messages: the shared safe rendering, cut to a message's length.
#include "text/message_text.h"

#include "text/cp437.h"
#include "text/safe_text.h"

std::string ShortSafeText(std::string_view bytes, size_t max_chars) {
  std::u32string text = SafeScreenText(bytes.substr(0, 4 * (max_chars + 1)));
  const bool cut = text.size() > max_chars;
  if (cut) {
    text.resize(max_chars > 3 ? max_chars - 3 : 0);
    text += U"...";
  }
  return ToUtf8(text);
}

std::string Quoted(std::string_view bytes, size_t max_chars) {
  return "\"" + ShortSafeText(bytes, max_chars) + "\"";
}
