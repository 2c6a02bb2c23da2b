// Whole text files written without losing what is there (reading is runtime/block_reader.h).
//
// A failure is a refusal that names the file and gives a short reason ("No such file or
// directory", "No space left on device", ...), never an end of the program.
#pragma once

#include <string>
#include <string_view>

#include "numbers/refusal.h"

enum class SaveMode {
  kCreate,     // a new file; fails when the name is taken
  kOverWrite,  // replaces the contents
  kAppend,     // after the old contents, cut first at a character 26 in their last 128 bytes
};

// Writes `content` to `path`. A regular file is never left half written: OverWrite replaces it
// as ReplaceFile does (keeping its owner, group, mode and hard links), a failed Append takes the
// file back to what it was, and a failed Create removes what it made. Anything else (a device,
// a pipe) is written in place with bounded waits and never replaced; a terminal is refused.
Outcome<> SaveTextFile(const std::string& path, std::string_view content, SaveMode mode);
