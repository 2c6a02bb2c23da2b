// curvada-fit's input: the points of a column file or of a data file, from a named file or from
// standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/column_file.h"
#include "numbers/real.h"
#include "numbers/refusal.h"

struct FitInput {
  std::vector<Real> x, y;
  std::vector<Real> w;         // the --weights or --sigma column's values, empty without
  std::string description;     // how the points were found, for the report ("columns 1 and 2")
  std::string header;          // the file's header or title line, empty when it has none
  std::string index_note;      // the point-number column passed over for X, empty for none
  std::string skipped;         // what the column file's reader skipped, empty for nothing
  std::string x_name, y_name;  // the columns' names in the header, empty without
  std::string w_name;          // the weight column's name in the header, empty without
  std::string w_column;        // the weight column ("column 3 \"sigma\""), empty without
};

// The points of `text`: a data file as curvada's F reads it (points in the slots their numbers
// name, in the double's range), or a column file with the columns `choice` names. A refusal
// names the option (what) or the line (where) and the reason, not the file: its Text() is the
// message's one line.
Outcome<FitInput> PointsOfText(std::string_view text, const ColumnChoice& choice);

// No line of an input is longer than this many bytes: a row of numbers takes far fewer.
inline constexpr size_t kMaxInputLineBytes = 65536;

// The bytes of a file ("-": standard input, which may be a pipe). A named file must be a
// regular file: a device or a pipe could be endless or never end. A refusal's `why` is the
// reason ("is a folder", "it is not a regular file", the system's words); a line longer than
// kMaxInputLineBytes is refused as it is read, with `where` "line N".
Outcome<std::string> ReadInputFile(const std::string& path);
