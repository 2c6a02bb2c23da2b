// curvada-fit's input: the points of a column file or of a data file, from a named file or from
// standard input, read as they come: a column file in one pass into a point store that holds
// kMemoryPoints points in memory and spools the rest to a temporary file nothing leaves behind
// (runtime/spool_file.h); a data file (a few hundred points at most) whole.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/column_file.h"
#include "dataset/point_store.h"
#include "numbers/real.h"
#include "numbers/refusal.h"

struct FitInput {
  PointStore points{2};  // X and F(X), and the --weights or --sigma column's values

  std::string description;     // how the points were found, for the report ("columns 1 and 2")
  std::string header;          // the file's header or title line, empty when it has none
  std::string index_note;      // the point-number column passed over for X, empty for none
  std::string skipped;         // what the column file's reader skipped, empty for nothing
  std::string x_name, y_name;  // the columns' names in the header, empty without
  std::string w_name;          // the weight column's name in the header, empty without
  std::string w_column;        // the weight column ("column 3 \"sigma\""), empty without

  // The points' X and F(X); only while the store holds them in memory.
  std::span<const double> x() const { return points.Field(0); }
  std::span<const double> y() const { return points.Field(1); }
  // The weight column's values (empty without one); only while in memory.
  std::span<const double> w() const {
    return points.Fields() > 2 ? points.Field(2) : std::span<const double>();
  }
};

// The points of `text`: a data file as curvada's F reads it (points in the slots their numbers
// name, in the double's range), or a column file with the columns `choice` names. A refusal
// names the option (what) or the line (where) and the reason, not the file: its Text() is the
// message's one line.
Outcome<FitInput> PointsOfText(std::string_view text, const ColumnChoice& choice);

// No line of an input is longer than this many bytes: a row of numbers takes far fewer.
inline constexpr size_t kMaxInputLineBytes = 65536;

// How a file is read beyond the column choice.
struct InputReading {
  size_t memory_points = kMemoryPoints;  // points held in memory before the store spools
  // Called after each block read with the data rows read so far; may be empty.
  std::function<void(size_t rows)> progress;
};

// The points of the file `path` ("-": standard input, which may be a pipe) as PointsOfText reads
// them, read block by block. A named file must be a regular file: a device or a pipe could be
// endless or never end. A refusal's `what` is `source`, its `why` the message: "cannot be read:
// <reason>" ("is a folder", "it is not a regular file", the system's words), "line N is longer
// than 65536 characters" (refused as it is read, before any other fault of the file), or
// PointsOfText's. A spool file that cannot be made or written throws std::runtime_error.
Outcome<FitInput> ReadFitInput(const std::string& path, const ColumnChoice& choice,
                               const std::string& source, const InputReading& reading = {});

// The bytes of a file ("-": standard input), for the small files read whole (--at-file). Its
// refusals are those of ReadFitInput's reading, `where` "line N" for a line too long.
Outcome<std::string> ReadInputFile(const std::string& path);
