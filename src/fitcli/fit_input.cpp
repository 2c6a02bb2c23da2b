// curvada-fit's input: the file's kind decides its reader.
#include "fitcli/fit_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dataset/data_file_format.h"
#include "runtime/block_reader.h"
#include "text/message_text.h"

namespace {

// The column counts from 1, so the name is `names[column - 1]`, added only when the header gives
// that many names. For example, column 3 with the names {"t", "v"} gives just "column 3", while
// column 2 gives "column 2" followed by the quoted name "v".
std::string ColumnName(const ColumnData& data, int column) {
  std::string s = "column " + std::to_string(column);
  if (column <= static_cast<int>(data.names.size())) s += " " + Quoted(data.names[column - 1]);
  return s;
}

// The points are laid out by the numbers their lines carry, not by the order the lines come in.
Outcome<FitInput> DataFilePoints(std::string_view text) {
  DataFileContents contents = ParseDataFile(text);
  // The data file's own refusal already names its line.
  if (!contents.error.empty()) return Refusal{"", "", contents.error};
  FitInput input;
  input.x.assign(contents.PointCount, 0.0);
  input.y.assign(contents.PointCount, 0.0);
  // As F stores them: each point in the slot its number names.
  for (const DataFileLine& line : contents.lines) {
    // A line whose number is past PointCount would index beyond the vectors, so it is passed over.
    if (line.number > contents.PointCount) continue;
    input.x[line.number - 1] = line.x;
    input.y[line.number - 1] = line.f;
  }
  // No weights come from a data file, so `w` stays empty and the fit is unweighted.
  input.description = "a curvada data file";
  input.header = contents.HeaderLine;
  return input;
}

}  // namespace

// Every line's length is checked first, before the file's kind is detected or any reader runs.
// Lines count from 1. `end` is the newline's position, or the text's end for a last line without
// one. `start = end + 1` steps over the newline, so a trailing newline ends the loop without
// counting an empty line.
Outcome<FitInput> PointsOfText(std::string_view text, const ColumnChoice& choice) {
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > kMaxInputLineBytes)
      return Refusal{"", "",
                     "line " + std::to_string(line) + " is longer than " +
                         std::to_string(kMaxInputLineBytes) + " characters"};
    start = end + 1;
  }
  // Only one option is named in the refusal, in the order --x, --y, the weight option, then the
  // remaining layout options together.
  if (DetectFileKind(text) == FileKind::kDataFile) {
    // Its X and F(X) are fixed by the format: a column asked for would be silently ignored.
    if (!choice.x.empty() || !choice.y.empty() || !choice.weight.empty() || choice.skip > 0 ||
        choice.separator != 0 || choice.skip_missing || choice.mark == DecimalMark::kComma)
      return Refusal{!choice.x.empty()        ? "--x"
                     : !choice.y.empty()      ? "--y"
                     : !choice.weight.empty() ? "--" + choice.weight_option
                                              : "--skip, --separator, --missing, --decimal-comma",
                     "", "a curvada data file has no columns to choose and its own layout"};
    return DataFilePoints(text);
  }
  // Every column file's numbers are read within the double's range, matching the data file's
  // points.
  Outcome<ColumnData> columns = ReadColumnFile(text, choice, kDoubleRange);
  if (!columns) {
    Refusal refusal = columns.refusal();
    // The reader names an option without its dashes. An empty `what` means the refusal names a
    // line instead, and it is left as it is.
    if (!refusal.what.empty()) refusal.what = "--" + refusal.what;  // the option's name
    return refusal;
  }
  // The reference is non-const so that x, y and w can be moved out, not copied, below.
  ColumnData& data = *columns;
  FitInput input;
  input.description =
      "X: " + ColumnName(data, data.x_column) + ", F(X): " + ColumnName(data, data.y_column);
  if (data.weight_column > 0) input.w_column = ColumnName(data, data.weight_column);
  if (data.index_column > 0)
    input.index_note = ColumnName(data, data.index_column) + " counts the points: --x " +
                       std::to_string(data.index_column) + " takes it for X";
  input.skipped = SkippedText(data);
  // The header's names are taken only where they reach the column. Otherwise the name stays empty.
  if (data.x_column <= static_cast<int>(data.names.size()))
    input.x_name = data.names[data.x_column - 1];
  if (data.y_column <= static_cast<int>(data.names.size()))
    input.y_name = data.names[data.y_column - 1];
  if (data.weight_column > 0 && data.weight_column <= static_cast<int>(data.names.size()))
    input.w_name = data.names[data.weight_column - 1];
  input.header = data.header_line;
  input.x = std::move(data.x);
  input.y = std::move(data.y);
  input.w = std::move(data.w);
  return input;
}

// "-" reads descriptor 0 and takes any kind of file but a folder, so a pipe is allowed. A named
// path must be a regular file. The line limit is passed to the reader itself.
Outcome<std::string> ReadInputFile(const std::string& path) {
  const bool standard_input = path == "-";
  // The line limit holds while reading: an endless line is refused at its limit.
  Outcome<FileText> text = ReadWholeLines(
      standard_input ? BlockReader::OfDescriptor(0, FileKinds::kAnyButAFolder, "standard input")
                     : BlockReader::Open(path, FileKinds::kRegular),
      kMaxInputLineBytes);
  if (text) return std::move(text->bytes);
  Refusal refusal = text.refusal();
  // curvada-fit's own word for a folder.
  if (refusal.why == std::strerror(EISDIR)) refusal.why = "is a folder";
  return refusal;
}
