// curvada-fit's input: the points of a column file or of a data file, from a named file or from
// standard input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dataset/column_file.h"
#include "numbers/real.h"

struct FitInput {
  std::vector<Real> x, y;
  std::string description;  // how the points were found, for the report ("columns 1 and 2")
  std::string header;       // the file's header or title line, empty when it has none
};

struct FitInputResult {
  std::optional<FitInput> input;
  std::string error;  // one line naming the line or option and the reason (not the file)
};

// The points of `text`: a data file as curvada's F reads it (points in the slots their numbers
// name, in the double's range), or a column file with the columns `choice` names.
FitInputResult PointsOfText(std::string_view text, const ColumnChoice& choice);

// No line of an input is longer than this many bytes: a row of numbers takes far fewer.
inline constexpr size_t kMaxInputLineBytes = 65536;

// The bytes of a file ("-": standard input), or nullopt with `error` set to the reason. A named
// file must be a regular file: a device or a pipe could be endless or never end.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);
