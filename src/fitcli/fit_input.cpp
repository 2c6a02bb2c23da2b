// curvada-fit's input: the file's first line decides its reader; a column file's bytes go to the
// column reader block by block as they are read, its points into a store that spools.
#include "fitcli/fit_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "dataset/data_file_format.h"
#include "runtime/block_reader.h"
#include "runtime/spool_file.h"
#include "text/message_text.h"

namespace {

std::string ColumnName(const ColumnFacts& data, int column) {
  std::string s = "column " + std::to_string(column);
  if (column <= static_cast<int>(data.names.size())) s += " " + Quoted(data.names[column - 1]);
  return s;
}

Outcome<FitInput> DataFilePoints(std::string_view text) {
  DataFileContents contents = ParseDataFile(text);
  // The data file's own refusal already names its line.
  if (!contents.error.empty()) return Refusal{"", "", contents.error};
  std::vector<double> x(contents.PointCount, 0.0), y(contents.PointCount, 0.0);
  // As F stores them: each point in the slot its number names.
  for (const DataFileLine& line : contents.lines) {
    if (line.number > contents.PointCount) continue;
    x[line.number - 1] = line.x;
    y[line.number - 1] = line.f;
  }
  FitInput input;
  for (size_t i = 0; i < x.size(); ++i) input.points.Append(std::array<double, 2>{x[i], y[i]});
  input.description = "a curvada data file";
  input.header = contents.HeaderLine;
  return input;
}

// Refused when a column is asked of a data file: its X and F(X) are fixed by the format, and a
// column asked for would be silently ignored.
Outcome<> NoColumnChoice(const ColumnChoice& choice) {
  if (!choice.x.empty() || !choice.y.empty() || !choice.weight.empty() || choice.skip > 0 ||
      choice.separator != 0 || choice.skip_missing || choice.mark == DecimalMark::kComma)
    return Refusal{!choice.x.empty()        ? "--x"
                   : !choice.y.empty()      ? "--y"
                   : !choice.weight.empty() ? "--" + choice.weight_option
                                            : "--skip, --separator, --missing, --decimal-comma",
                   "", "a curvada data file has no columns to choose and its own layout"};
  return Accepted();
}

// The input of a column file's reading, with the column options' names.
Outcome<FitInput> ColumnInput(Outcome<ColumnPoints> columns) {
  if (!columns) {
    Refusal refusal = columns.refusal();
    if (!refusal.what.empty()) refusal.what = "--" + refusal.what;  // the option's name
    return refusal;
  }
  const ColumnFacts& data = columns->facts;
  FitInput input;
  input.description =
      "X: " + ColumnName(data, data.x_column) + ", F(X): " + ColumnName(data, data.y_column);
  if (data.weight_column > 0) input.w_column = ColumnName(data, data.weight_column);
  if (data.index_column > 0)
    input.index_note = ColumnName(data, data.index_column) + " counts the points: --x " +
                       std::to_string(data.index_column) + " takes it for X";
  input.skipped = SkippedText(data);
  if (data.x_column <= static_cast<int>(data.names.size()))
    input.x_name = data.names[data.x_column - 1];
  if (data.y_column <= static_cast<int>(data.names.size()))
    input.y_name = data.names[data.y_column - 1];
  if (data.weight_column > 0 && data.weight_column <= static_cast<int>(data.names.size()))
    input.w_name = data.names[data.weight_column - 1];
  input.header = data.header_line;
  input.points = std::move(columns->points);
  return input;
}

// A spill in a spool file; its failures are exceptions, as the point store wants them.
class SpoolSpill : public PointSpill {
 public:
  explicit SpoolSpill(SpoolFile file) : file_(std::move(file)) {}
  void Write(const char* bytes, size_t n) override {
    if (Outcome<> w = file_.Write(bytes, n); !w)
      throw std::runtime_error("the temporary file in " + ShortSafeText(SpoolFolder()) +
                               " cannot be written: " + w.refusal().why);
  }
  void ReadAt(uint64_t offset, char* bytes, size_t n) const override {
    if (Outcome<> r = file_.ReadAt(offset, bytes, n); !r)
      throw std::runtime_error("the temporary file in " + ShortSafeText(SpoolFolder()) +
                               " cannot be read: " + r.refusal().why);
  }

 private:
  SpoolFile file_;
};

std::unique_ptr<PointSpill> MakeSpoolSpill() {
  Outcome<SpoolFile> file = SpoolFile::Open();
  if (!file)
    throw std::runtime_error("no temporary file can be made in " + ShortSafeText(SpoolFolder()) +
                             ": " + file.refusal().why);
  return std::make_unique<SpoolSpill>(std::move(*file));
}

// The reader of a named file or of standard input; refused with curvada-fit's words.
Outcome<BlockReader> OpenInput(const std::string& path) {
  Outcome<BlockReader> opened =
      path == "-" ? BlockReader::OfDescriptor(0, FileKinds::kAnyButAFolder, "standard input")
                  : BlockReader::Open(path, FileKinds::kRegular);
  if (opened) return opened;
  Refusal refusal = opened.refusal();
  // curvada-fit's own word for a folder.
  if (refusal.why == std::strerror(EISDIR)) refusal.why = "is a folder";
  return refusal;
}

}  // namespace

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
  if (DetectFileKind(text) == FileKind::kDataFile) {
    if (Outcome<> none = NoColumnChoice(choice); !none) return none.refusal();
    return DataFilePoints(text);
  }
  ColumnFileReader reader(choice, kDoubleRange);
  reader.Take(text);
  return ColumnInput(reader.Finish());
}

Outcome<FitInput> ReadFitInput(const std::string& path, const ColumnChoice& choice,
                               const std::string& source, const InputReading& reading) {
  Outcome<BlockReader> opened = OpenInput(path);
  if (!opened) return Refusal{source, "", "cannot be read: " + opened.refusal().why};
  LineLimit limit(kMaxInputLineBytes);
  std::string head;  // the bytes until the kind is known, then a data file's whole text
  std::optional<FileKind> kind;
  std::optional<ColumnFileReader> columns;
  bool refused = false;  // the column reader refused: the rest is only checked for long lines
  for (;;) {
    Outcome<std::string_view> block = opened->Next();
    if (!block) return Refusal{source, "", "cannot be read: " + block.refusal().why};
    if (block->empty()) break;
    if (Outcome<> fits = limit.Take(*block); !fits)
      return Refusal{source, "", fits.refusal().where + " " + fits.refusal().why};
    if (refused) continue;
    if (!kind) {
      head.append(*block);
      if (head.find('\n') == std::string::npos) continue;
      kind = DetectFileKind(head);
      if (*kind == FileKind::kDataFile) continue;
      columns.emplace(choice, kDoubleRange, 0, reading.memory_points, MakeSpoolSpill);
      refused = !columns->Take(head);
      head.clear();
      head.shrink_to_fit();
    } else if (*kind == FileKind::kDataFile) {
      head.append(*block);
    } else {
      refused = !columns->Take(*block);
    }
    if (reading.progress && columns) reading.progress(columns->RowsRead());
  }
  if (!kind) kind = DetectFileKind(head);
  Outcome<FitInput> input = Refusal{};
  if (*kind == FileKind::kDataFile) {
    if (Outcome<> none = NoColumnChoice(choice); !none)
      return Refusal{source, "", none.refusal().Text()};
    input = DataFilePoints(head);
  } else {
    if (!columns) {
      columns.emplace(choice, kDoubleRange, 0, reading.memory_points, MakeSpoolSpill);
      columns->Take(head);
    }
    input = ColumnInput(columns->Finish());
  }
  if (!input) return Refusal{source, "", input.refusal().Text()};
  return input;
}

Outcome<std::string> ReadInputFile(const std::string& path) {
  // The line limit holds while reading: an endless line is refused at its limit.
  Outcome<FileText> text = ReadWholeLines(OpenInput(path), kMaxInputLineBytes);
  if (text) return std::move(text->bytes);
  return text.refusal();
}
