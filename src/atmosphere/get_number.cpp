// Number entry.
#include "atmosphere/get_number.h"

#include <optional>
#include <string>

#include "console/answer_keys.h"
#include "numbers/number_reading.h"

namespace {

// Checks character by character only: "1-2" passes here and is refused later by ParseReal.
bool IsNumberChar(int code) {
  return (code >= '0' && code <= '9') || code == '+' || code == '-' || code == '.' || code == 'E' ||
         code == 'e';
}

}  // namespace

std::optional<Real> ParseEntryNumber(std::string_view text) {
  // The length check runs first, so a text of more than 25 characters is refused without parsing.
  if (text.size() > kMaxNumberLength) return std::nullopt;
  for (char c : text) {
    if (!IsNumberChar(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return ParseReal(text, kSixByteRange);
}

Real GetNumber(Console& c, int column, int row, std::string_view prompt) {
  c.MoveCursor(column, row);
  c.Write(prompt);
  const int answer_column = column + static_cast<int>(prompt.size());
  for (;;) {
    std::string text;
    for (;;) {
      const int code = ReadAnswerKey(c);
      if (IsNumberChar(code)) {
        text.push_back(static_cast<char>(code));
        c.Write(std::string_view(&text.back(), 1));
        // Typing ends by itself at the 25th character, as if Enter had been pressed.
        if (text.size() >= kMaxNumberLength) break;
      } else if (code == key::kBackspace) {
        // Backspace redraws the answer: the cursor goes back to the answer column, the last
        // character is dropped (nothing happens on empty text), the rest is cleared and the text
        // is written again.
        c.MoveCursor(answer_column, row);
        if (!text.empty()) text.pop_back();
        c.ClearToLineEnd();
        c.Write(text);
      } else if (code == key::kEnter || code == key::kEsc) {
        break;
      } else {
        c.Write("\a");  // an extended key is one key, read whole
      }
    }
    // Esc gives no way out: empty or bad text rings the bell, is erased, and typing starts over on
    // the same row.
    if (std::optional<Real> value = ParseEntryNumber(text)) return *value;
    c.MoveCursor(answer_column, row);
    c.Write("\a");
    c.ClearToLineEnd();
  }
}
