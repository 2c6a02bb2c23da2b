// Any bytes as the help file: the viewer's lines cover the file up to its end-of-file
// character without losing or repeating a byte, and every screen row made of them is at most
// 80 characters of visible text: no control code of the file reaches the screen.
#include <string>

#include "fuzz_check.h"
#include "numbers/number_reading.h"
#include "shell/help_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view file = text.substr(0, text.find(kEndOfFileChar));
  HelpLineReader reader(text);
  size_t pos = 0;  // where the next line must start in the file
  size_t lines = 0;
  do {
    const std::string_view line = reader.Next();
    ++lines;
    FUZZ_CHECK(lines <= file.size() + 1);
    FUZZ_CHECK(file.substr(pos, line.size()) == line);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    pos += line.size();
    if (pos < file.size() && file[pos] == '\r') ++pos;  // the CR of a CR LF, or a last CR
    FUZZ_CHECK(pos == file.size() || file[pos] == '\n');
    ++pos;

    const std::u32string row = HelpScreenLine(line);
    FUZZ_CHECK(row.size() <= kHelpLineLength);
    for (char32_t ch : row) {
      FUZZ_CHECK(ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0));
      FUZZ_CHECK(ch < 0xD800 || (ch > 0xDFFF && ch <= 0x10FFFF));
    }
    bool plain = line.size() <= kHelpLineLength;
    for (unsigned char c : line) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) FUZZ_CHECK(row == std::u32string(line.begin(), line.end()));
  } while (!reader.AtEnd());
  FUZZ_CHECK(pos >= file.size());
  return 0;
}
