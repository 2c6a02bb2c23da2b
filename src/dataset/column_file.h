// Column files: measurements as columns of text, read into X and F(X). Pure: text in, points or
// one error out, so every front end (the batch fit, the interactive F) reads them alike.
//
// A column file is comma separated (RFC 4180 quoting), semicolon or tab separated (all three
// through libcsv), or blank separated (runs of blanks and tabs, read directly). Lines that are
// blank or whose first non-blank character is "#" are skipped. The first line that is not
// skipped is a header of column names when none of its cells is a number. A file whose first
// line holds a point count and no other number is the program's own data file, never a column
// file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/real.h"
#include "numbers/refusal.h"

enum class FileKind { kDataFile, kColumns };

// kDataFile when the first line holds a point count and no other number (the data file writes
// "= Total number of data points" after it, and its reader ignores any words there); kColumns
// otherwise.
FileKind DetectFileKind(std::string_view text);

// Which columns are X and F(X): a header name or a column number from 1, as typed by the user;
// empty for the default (the first two numeric columns of the first data line).
struct ColumnChoice {
  std::string x;
  std::string y;
};

struct ColumnData {
  std::vector<Real> x, y;
  std::vector<std::string> names;  // the header's cells, empty without a header
  std::string header_line;         // the header line as written, empty without a header
  int x_column = 0, y_column = 0;  // from 1
  char separator = ',';            // ',', ';', '\t', or ' ' for blank separated
};

// Reads a column file. Numbers are read as the programs read them, inside `range`. With
// max_points > 0 a file with more data lines is refused at the first line too many.
//
// A refusal's `what` is the column choice refused ("x" or "y"), empty when the file is; its
// `where` the file's line ("line 12"), empty when about the whole file (a choice is always);
// its `why` one line of UTF-8 with host text in it already rendered safely.
Outcome<ColumnData> ReadColumnFile(std::string_view text, const ColumnChoice& choice,
                                   const RealRange& range, size_t max_points = 0);
