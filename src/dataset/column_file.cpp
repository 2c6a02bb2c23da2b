// Column files: every record, from libcsv or from a blank-separated line, goes through one
// record reader that knows the header, the chosen columns and the line it stands on.
#include "dataset/column_file.h"

#include <csv.h>

#include <algorithm>
#include <span>

#include "numbers/number_reading.h"
#include "text/message_text.h"

namespace {

constexpr char kDataFileCountText[] = "= Total number of data points";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A point count as the data file writes it: decimal digits with an optional sign, or "$" and
// hexadecimal digits (the data file's integers).
bool IsCountToken(std::string_view token) {
  if (token.empty()) return false;
  if (token[0] == '$')
    return token.size() > 1 && std::all_of(token.begin() + 1, token.end(),
                                           [](char c) { return std::isxdigit((unsigned char)c); });
  if (token[0] == '+' || token[0] == '-') token.remove_prefix(1);
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line that holds no record: blank, or a comment.
bool IsSkipped(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::string_view t = Trimmed(line);
  return t.empty() || t[0] == '#';
}

// A cell that would be a number with a point for its comma.
bool HasDecimalComma(std::string_view cell) {
  size_t comma = cell.find(',');
  if (comma == std::string_view::npos) return false;
  std::string with_point(cell);
  with_point[comma] = '.';
  return HasRealSyntax(with_point);
}

bool LooksNumeric(std::string_view cell) {
  cell = Trimmed(cell);
  return HasRealSyntax(cell) || HasDecimalComma(cell);
}

char DetectSeparator(std::string_view line) {
  if (line.find(';') != std::string_view::npos) return ';';
  if (line.find_first_of(",\"") != std::string_view::npos) return ',';
  std::string_view t = Trimmed(line);
  if (t.find('\t') != std::string_view::npos && t.find(' ') == std::string_view::npos &&
      t.find("\t\t") == std::string_view::npos)
    return '\t';
  return ' ';
}

std::string AtColumn(int column, const std::vector<std::string>& names) {
  std::string s = "column " + std::to_string(column);
  if (column <= static_cast<int>(names.size())) s += " (" + Quoted(names[column - 1]) + ")";
  return s;
}

// Takes one record after another and keeps the points of the chosen columns.
class RecordReader {
 public:
  RecordReader(const ColumnChoice& choice, const RealRange& range, size_t max_points)
      : choice_(choice), range_(range), max_points_(max_points) {}

  // False once an error has been found.
  bool Take(std::span<const std::string_view> cells, int line, std::string_view text) {
    if (!ok()) return false;
    if (first_) {
      first_ = false;
      if (std::none_of(cells.begin(), cells.end(), LooksNumeric)) {
        for (std::string_view c : cells) data_.names.emplace_back(Trimmed(c));
        data_.header_line = std::string(Trimmed(text));
        header_cells_ = cells.size();
        return true;
      }
    }
    if (data_.x_column == 0 && !ChooseColumns(cells, line)) return false;
    if (max_points_ > 0 && data_.x.size() >= max_points_)
      return Fail(line, "more than " + std::to_string(max_points_) + " points");
    // Every record of a comma-separated file has as many cells as the first; a decimal comma
    // is the usual reason one has more.
    if (record_cells_ == 0) record_cells_ = header_cells_ > 0 ? header_cells_ : cells.size();
    if (data_.separator == ',' && cells.size() != record_cells_)
      return Fail(line, std::to_string(cells.size()) + " cells where " +
                            (header_cells_ > 0 ? "the header has " : "the first line has ") +
                            std::to_string(record_cells_) +
                            " (numbers need a decimal point, not a comma)");
    auto x = Value(cells, data_.x_column, line);
    if (!x) return false;
    auto y = Value(cells, data_.y_column, line);
    if (!y) return false;
    data_.x.push_back(*x);
    data_.y.push_back(*y);
    return true;
  }

  bool ok() const { return !refusal_; }

  // Keeps the first refusal: of the column choice `option` ("x" or "y"), or of the file at
  // `line` (0: the whole file).
  bool Fail(int line, std::string why, std::string option = "") {
    if (ok())
      refusal_ = Refusal{std::move(option), line > 0 ? "line " + std::to_string(line) : "",
                         std::move(why)};
    return false;
  }

  Outcome<ColumnData> Finish(char separator) {
    if (ok() && data_.x.empty()) Fail(0, "no data lines");
    if (!ok()) return *refusal_;
    data_.separator = separator;
    return std::move(data_);
  }

  void SetSeparator(char separator) { data_.separator = separator; }

 private:
  // The column an option names: a header name first, else a number from 1.
  bool Resolve(const std::string& wanted, const char* option, int& column) {
    for (size_t i = 0; i < data_.names.size(); ++i)
      if (data_.names[i] == wanted) {
        column = static_cast<int>(i) + 1;
        return true;
      }
    std::optional<int16_t> number = ParseInteger(wanted);
    if (number && *number >= 1 && wanted[0] != '$') {
      column = *number;
      return true;
    }
    return Fail(0, "no column named " + Quoted(wanted), option);
  }

  bool ChooseColumns(std::span<const std::string_view> cells, int line) {
    std::vector<int> numeric;
    for (size_t i = 0; i < cells.size(); ++i)
      if (LooksNumeric(cells[i])) numeric.push_back(static_cast<int>(i) + 1);
    int x = 0, y = 0;
    if (!choice_.x.empty() && !Resolve(choice_.x, "x", x)) return false;
    if (!choice_.y.empty() && !Resolve(choice_.y, "y", y)) return false;
    for (int c : numeric) {
      if (x == 0 && c != y)
        x = c;
      else if (y == 0 && c != x)
        y = c;
    }
    if (x == 0 || y == 0) {
      // Name the first cell that stood in the way.
      for (size_t i = 0; i < cells.size(); ++i)
        if (!LooksNumeric(cells[i]) && !Value(cells, static_cast<int>(i) + 1, line)) return false;
      return Fail(line, "the first data line holds no two numeric columns for X and F(X)");
    }
    data_.x_column = x;
    data_.y_column = y;
    return true;
  }

  std::optional<Real> Value(std::span<const std::string_view> cells, int column, int line) {
    if (column > static_cast<int>(cells.size())) {
      Fail(line, "no " + AtColumn(column, data_.names) + " on this line");
      return std::nullopt;
    }
    std::string_view cell = Trimmed(cells[column - 1]);
    if (cell.empty()) {
      Fail(line, "the cell of " + AtColumn(column, data_.names) + " is empty");
      return std::nullopt;
    }
    std::optional<Real> v = ParseReal(cell, range_);
    if (v) return v;
    if (HasDecimalComma(cell))
      Fail(line, Quoted(cell) + " has a decimal comma; a point is needed");
    else if (HasRealSyntax(cell))
      Fail(line, Quoted(cell) + " in " + AtColumn(column, data_.names) + " is out of range");
    else
      Fail(line, Quoted(cell) + " in " + AtColumn(column, data_.names) + " is not a number");
    return std::nullopt;
  }

  const ColumnChoice& choice_;
  const RealRange& range_;
  size_t max_points_;
  bool first_ = true;
  size_t header_cells_ = 0;
  size_t record_cells_ = 0;
  ColumnData data_;
  std::optional<Refusal> refusal_;
};

// Splits the text into lines (LF or CR LF ends) and hands each with its number to `take`.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    if (!take(text.substr(pos, next - pos), number)) return;
    pos = next;
  }
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

void ReadBlankSeparated(std::string_view text, RecordReader& reader) {
  std::vector<std::string_view> cells;
  ForEachLine(text, [&](std::string_view line, int number) {
    if (IsSkipped(line)) return true;
    line = WithoutLineEnd(line);
    cells.clear();
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      if (i > start) cells.push_back(line.substr(start, i - start));
    }
    return reader.Take(cells, number, line);
  });
}

// libcsv's callbacks gather the cells of one record; the record goes to the reader whole.
struct CsvRecord {
  RecordReader* reader;
  std::string bytes;                          // the cells of the record, one after another
  std::vector<std::pair<size_t, size_t>> at;  // each cell's start and length in `bytes`
  std::vector<std::string_view> views;
  std::string text;  // the record's first line, for a header
  int line = 0;
  bool ended = false;
};

void OnCell(void* bytes, size_t length, void* data) {
  auto* record = static_cast<CsvRecord*>(data);
  record->at.emplace_back(record->bytes.size(), length);
  record->bytes.append(static_cast<const char*>(bytes), length);
}

void OnRecordEnd(int, void* data) {
  auto* record = static_cast<CsvRecord*>(data);
  record->views.clear();
  for (auto [start, length] : record->at)
    record->views.emplace_back(record->bytes.data() + start, length);
  record->reader->Take(record->views, record->line, record->text);
  record->bytes.clear();
  record->at.clear();
  record->ended = true;
}

int OnlyBlankIsSpace(unsigned char c) {
  return c == ' ';
}

void ReadSeparated(std::string_view text, char separator, RecordReader& reader) {
  csv_parser parser;
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  if (separator == '\t') csv_set_space_func(&parser, OnlyBlankIsSpace);
  CsvRecord record{&reader, {}, {}, {}, {}, 0, false};
  bool at_record_start = true;
  int last_line = 0;
  ForEachLine(text, [&](std::string_view line, int number) {
    last_line = number;
    if (at_record_start) {
      if (IsSkipped(line)) return true;
      record.line = number;
      record.text = std::string(WithoutLineEnd(line));
    }
    record.ended = false;
    size_t used = csv_parse(&parser, line.data(), line.size(), OnCell, OnRecordEnd, &record);
    if (used != line.size())
      return reader.Fail(number,
                         "a quote inside a cell that is not quoted, or text after a "
                         "quoted cell");
    // A line that ended no record is inside a quoted cell that goes on.
    at_record_start = record.ended;
    return reader.ok();
  });
  if (reader.ok() && csv_fini(&parser, OnCell, OnRecordEnd, &record) != 0)
    reader.Fail(last_line,
                "the file ends inside a quoted cell opened on line " + std::to_string(record.line));
  csv_free(&parser);
}

}  // namespace

FileKind DetectFileKind(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (size_t eof = line.find(kEndOfFileChar); eof != std::string_view::npos)
    line = line.substr(0, eof);
  line = Trimmed(line);
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  if (!IsCountToken(line.substr(0, end))) return FileKind::kColumns;
  // The data file's reader ignores the rest of its first line; a count followed by words only
  // ("= Total number of data points", "= points") is that line, while a count followed by
  // another number is a row of a column file.
  std::string_view rest = Trimmed(line.substr(end));
  if (rest.empty() || rest == kDataFileCountText) return FileKind::kDataFile;
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsBlank(rest[i]) && rest[i] != ',' && rest[i] != ';') continue;
    if (i > start && LooksNumeric(rest.substr(start, i - start))) return FileKind::kColumns;
    start = i + 1;
  }
  return FileKind::kDataFile;
}

Outcome<ColumnData> ReadColumnFile(std::string_view text, const ColumnChoice& choice,
                                   const RealRange& range, size_t max_points) {
  if (size_t eof = text.find(kEndOfFileChar); eof != std::string_view::npos)
    text = text.substr(0, eof);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  char separator = ' ';
  ForEachLine(text, [&](std::string_view line, int) {
    if (IsSkipped(line)) return true;
    separator = DetectSeparator(WithoutLineEnd(line));
    return false;
  });
  RecordReader reader(choice, range, max_points);
  reader.SetSeparator(separator);
  if (separator == ' ')
    ReadBlankSeparated(text, reader);
  else
    ReadSeparated(text, separator, reader);
  return reader.Finish(separator);
}
