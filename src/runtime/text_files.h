// Whole text files read and written without losing what is there.
//
// Every function reports a failure as false and a short reason in `error` ("No such file or
// directory", "No space left on device", ...), never by ending the program.
#pragma once

#include <string>
#include <string_view>

// More than this is never read: a data or help file is far smaller, and a device that never
// ends must not hold the program.
inline constexpr size_t kMaxTextFileBytes = 16 << 20;

// Reads a regular file (at most `max_bytes` of it). Directories, devices and pipes are
// refused, so that reading can neither hang nor take the keyboard's terminal. `cut`, when
// given, tells whether the file holds more than was read: then the text's last token or line
// may be cut short, and a reader must not take it as whole.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  size_t max_bytes = kMaxTextFileBytes, bool* cut = nullptr);

enum class SaveMode {
  kCreate,     // a new file; fails when the name is taken
  kOverWrite,  // replaces the contents
  kAppend,     // after the old contents, cut first at a character 26 in their last 128 bytes
};

// Writes `content` to `path`. A regular file is never left half written: OverWrite replaces it
// as ReplaceFile does (keeping its owner, group, mode and hard links), a failed Append takes the
// file back to what it was, and a failed Create removes what it made. Anything else (a device,
// a pipe) is written in place with bounded waits and never replaced; a terminal is refused.
bool SaveTextFile(const std::string& path, std::string_view content, SaveMode mode,
                  std::string& error);
