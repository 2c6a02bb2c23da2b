// Column files: measurements as columns of text, read into X and F(X). Pure: text in, points or
// one error out, so every front end (the batch fit, the interactive F) reads them alike.
//
// A column file is comma separated (RFC 4180 quoting), semicolon or tab separated (all three
// through libcsv), or blank separated (runs of blanks and tabs). It is read as spreadsheets and
// instruments export it:
// - A data row is a line with at least two cells that read as numbers (column_number.h). The
//   separator is the first of ";", tab, "," and blank that makes the first such line one,
//   judged outside quoted cells; with a decimal comma "," is no separator.
// - The header is the last line before the first data row with as many cells (not all empty);
//   the lines above it (titles, dates) are skipped and counted. Blank lines, lines whose first
//   non-blank character is "#" (but a header whose first cell is "#") and rows whose cells are
//   all empty are skipped anywhere.
// - Inside the data, a row with text or an empty cell in a used column refuses the file naming
//   its line, or with `skip_missing` is left out and counted.
// - A UTF-8 byte order mark, CR LF line ends and everything after the character 26 are nothing.
// A file whose first line holds a point count and no other number is the program's own data
// file, never a column file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/column_number.h"
#include "numbers/real.h"
#include "numbers/refusal.h"

enum class FileKind { kDataFile, kColumns };

// kDataFile when the first line holds a point count and no other number (the data file writes
// "= Total number of data points" after it, and its reader ignores any words there); kColumns
// otherwise.
FileKind DetectFileKind(std::string_view text);

// How to read a column file: which columns are X and F(X) (a header name or a column number
// from 1, as typed by the user; empty for the default), and the guesses a user may override.
struct ColumnChoice {
  std::string x;
  std::string y;
  int skip = 0;               // lines ignored before anything else is looked at
  char separator = 0;         // ',', ';', '\t' or ' '; 0 to guess it
  bool skip_missing = false;  // rows with text or an empty cell in a used column are left out
  DecimalMark mark = DecimalMark::kPoint;
  // A column of X alone (values to evaluate a fit at): a data row needs one number, X is `x` or
  // the first numeric column, and no F(X) is read (ColumnData::y stays empty).
  bool x_only = false;
  // A third column read with each point (weights, uncertainties), by name or number as `x`;
  // empty for none. Each of its values must be a positive number: one that is not refuses the
  // file naming its line, even with skip_missing. It is never taken for X or F(X).
  std::string weight = "";
  std::string weight_option = "weights";  // the refusals' `what` for it
};

// How many line numbers of rows left out a result keeps.
inline constexpr size_t kListedMissingRows = 5;

struct ColumnData {
  std::vector<Real> x, y;
  std::vector<Real> w;             // the weight column's values, empty without one
  std::vector<std::string> names;  // the header's cells, empty without a header
  std::string header_line;         // the header line as written, empty without a header
  int x_column = 0, y_column = 0;  // from 1
  int weight_column = 0;           // from 1, 0 without one
  char separator = ',';            // ',', ';', '\t', or ' ' for blank separated
  int index_column = 0;            // a point-number column passed over for X, or 0
  int lines_before_header = 0;     // lines skipped above the header (or the first data row)
  int empty_rows = 0;              // rows of empty cells skipped inside and after the data
  int missing_rows = 0;            // rows left out by skip_missing
  std::vector<int> missing_lines;  // the first kListedMissingRows of their line numbers
  int values_read_as_zero = 0;     // X and F(X) values not 0 but below the range's least

  // Every line skipped: above the header, empty rows and rows left out.
  int SkippedLines() const { return lines_before_header + empty_rows + missing_rows; }
};

// Reads a column file. Numbers are read inside `range`. With max_points > 0 a file with more
// points is refused at the first line too many.
//
// A refusal's `what` is the column choice refused ("x" or "y"), empty when the file is; its
// `where` the file's line ("line 12"), empty when about the whole file (a choice is always);
// its `why` one line of UTF-8 with host text in it already rendered safely.
Outcome<ColumnData> ReadColumnFile(std::string_view text, const ColumnChoice& choice,
                                   const RealRange& range, size_t max_points = 0);

// What was skipped, for a result line ("3 lines before the header skipped, 1 empty row
// skipped"); empty when nothing was.
std::string SkippedText(const ColumnData& data);
