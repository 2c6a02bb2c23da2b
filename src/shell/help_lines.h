// The help file as the viewer reads it: the file's lines, each made fit for one screen row.
//
// Kept apart from the viewer's dialog so that any file text can be checked line by line
// without a console.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kHelpLineLength = 80;

// The lines of a text file as the viewer reads them: LF or CR LF ends a line, character 26
// ends the file. Next() is called once even for an empty file, which shows one empty line.
class HelpLineReader {
 public:
  explicit HelpLineReader(std::string_view text);
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end; only while !AtEnd(), or once at the start.
  std::string_view Next();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// One line of the file as a screen row: decoded and safe for the screen (file text never
// reaches the terminal as a control code), cut to the row's 80 characters.
std::u32string HelpScreenLine(std::string_view file_line);
