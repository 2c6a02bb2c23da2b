// The help file's lines.
#include "shell/help_lines.h"

#include "numbers/number_reading.h"
#include "text/safe_text.h"

HelpLineReader::HelpLineReader(std::string_view text)
    : text_(text.substr(0, text.find(kEndOfFileChar))) {}

std::string_view HelpLineReader::Next() {
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::string_view line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::u32string HelpScreenLine(std::string_view file_line) {
  // A character takes at most 4 bytes, so this much text is enough for a whole row.
  std::u32string line = SafeScreenText(file_line.substr(0, 4 * kHelpLineLength));
  if (line.size() > kHelpLineLength) line.resize(kHelpLineLength);
  return line;
}
