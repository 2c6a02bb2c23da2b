// curvada-fit's input: the points of a column file or of a data file, from a named file or from
// standard input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fitcli/column_file.h"
#include "numbers/real.h"

struct FitInput {
  std::vector<Real> x, y;
  std::string description;  // how the points were found, for the report ("columns 1 and 2")
};

struct FitInputResult {
  std::optional<FitInput> input;
  std::string error;  // one line naming the line or option and the reason (not the file)
};

// The points of `text`: a data file as curvada's F reads it (points in the slots their numbers
// name, in the double's range), or a column file with the columns `choice` names.
FitInputResult PointsOfText(std::string_view text, const ColumnChoice& choice);

// The bytes of a file ("-": standard input), or nullopt with `error` set to the reason.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);
