// Column files in two passes over the lines. The first looks only as far as the first data row:
// it chooses the separator there (outside quoted cells), then the header above it. The second
// hands every record from the header on, from libcsv or from a blank-separated line, to one
// record reader that knows the header, the chosen columns and the line it stands on; the rows'
// values are kept until the end, where the point-number column is judged and rows are taken or
// left out.
#include "dataset/column_file.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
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

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The lines of the text without their ends (LF or CR LF); line i is number i + 1.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(WithoutLineEnd(text.substr(pos, next - pos)));
    pos = next;
  }
  return lines;
}

bool IsBlankLine(std::string_view line) {
  return Trimmed(line).empty();
}

bool StartsWithHash(std::string_view line) {
  std::string_view t = Trimmed(line);
  return !t.empty() && t[0] == '#';
}

bool IsNumberCell(std::string_view cell, DecimalMark mark) {
  return IsColumnNumber(Trimmed(cell), mark);
}

bool AllEmpty(std::span<const std::string> cells) {
  return std::all_of(cells.begin(), cells.end(),
                     [](const std::string& c) { return Trimmed(c).empty(); });
}

// libcsv's callbacks gather the cells of a record.
struct CellSink {
  std::vector<std::string> cells;
  bool ended = false;
};

void OnSinkCell(void* bytes, size_t length, void* data) {
  static_cast<CellSink*>(data)->cells.emplace_back(static_cast<const char*>(bytes), length);
}

void OnSinkEnd(int, void* data) {
  static_cast<CellSink*>(data)->ended = true;
}

int OnlyBlankIsSpace(unsigned char c) {
  return c == ' ';
}

void InitParser(csv_parser& parser, char separator, unsigned char options) {
  csv_init(&parser, options);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  if (separator == '\t') csv_set_space_func(&parser, OnlyBlankIsSpace);
}

std::vector<std::string> BlankSeparatedCells(std::string_view line) {
  std::vector<std::string> cells;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) cells.emplace_back(line.substr(start, i - start));
  }
  return cells;
}

// The cells of one line alone, a quote left open closing at its end: for guessing only.
std::vector<std::string> CellsOfLine(std::string_view line, char separator) {
  if (separator == ' ') return BlankSeparatedCells(line);
  csv_parser parser;
  InitParser(parser, separator, 0);
  CellSink sink;
  csv_parse(&parser, line.data(), line.size(), OnSinkCell, OnSinkEnd, &sink);
  csv_fini(&parser, OnSinkCell, OnSinkEnd, &sink);
  csv_free(&parser);
  return std::move(sink.cells);
}

// A tab is taken for the separator only where no blank stands beside one and no two stand
// together: columns lined up with blanks and tabs are blank separated.
bool TabsSeparate(std::string_view line) {
  std::string_view t = Trimmed(line);
  return t.find('\t') != std::string_view::npos && t.find(' ') == std::string_view::npos &&
         t.find("\t\t") == std::string_view::npos;
}

// A line taken for a comment: "#" first, unless "#" is its whole first cell (a header's name
// for a point-number column).
bool IsComment(std::string_view line, char separator) {
  if (!StartsWithHash(line)) return false;
  const std::vector<std::string> cells = CellsOfLine(line, separator);
  return cells.empty() || Trimmed(cells[0]) != "#";
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case '\t':
      return "tabs";
    case ' ':
      return "blanks";
    default:
      return Quoted(std::string(1, separator));
  }
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first data row and the separator that makes it one.
struct FirstRow {
  size_t index = 0;  // into the lines
  char separator = ',';
  size_t cells = 0;
};

Outcome<FirstRow> FindFirstRow(std::span<const std::string_view> lines,
                               const ColumnChoice& choice) {
  std::vector<char> candidates;
  if (choice.separator != 0)
    candidates = {choice.separator};
  else if (choice.mark == DecimalMark::kComma)
    candidates = {';', '\t', ' '};
  else
    candidates = {';', '\t', ',', ' '};
  for (size_t i = static_cast<size_t>(choice.skip); i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (IsBlankLine(line) || StartsWithHash(line)) continue;
    for (char separator : candidates) {
      if (separator == '\t' && choice.separator == 0 && !TabsSeparate(line)) continue;
      if (separator != ' ' && separator != '\t' && line.find(separator) == std::string_view::npos)
        continue;
      const std::vector<std::string> cells = CellsOfLine(line, separator);
      const auto numbers = std::count_if(cells.begin(), cells.end(), [&](const std::string& c) {
        return IsNumberCell(c, choice.mark);
      });
      if (numbers >= (choice.x_only ? 1 : 2)) return FirstRow{i, separator, cells.size()};
      if (choice.mark == DecimalMark::kComma || separator == ',') continue;
      // Numbers with a decimal comma where the comma cannot separate: the file is European.
      const auto comma_numbers =
          std::count_if(cells.begin(), cells.end(), [](const std::string& c) {
            return IsNumberCell(c, DecimalMark::kPoint) || IsNumberCell(c, DecimalMark::kComma);
          });
      if (comma_numbers >= 2)
        for (const std::string& c : cells)
          if (!IsNumberCell(c, DecimalMark::kPoint) && IsNumberCell(c, DecimalMark::kComma))
            return Refusal{"", "line " + std::to_string(i + 1),
                           Quoted(Trimmed(c)) + " has a decimal comma (use --decimal-comma)"};
    }
  }
  const std::string numbers = choice.x_only ? "a number" : "two numbers";
  if (choice.separator != 0)
    return Refusal{"", "",
                   "no data lines: no line holds " + numbers + " separated by " +
                       SeparatorName(choice.separator)};
  return Refusal{"", "", "no data lines: no line holds " + numbers};
}

// The header: the last line above the first data row with as many cells, not all empty; -1
// for none.
long FindHeader(std::span<const std::string_view> lines, const ColumnChoice& choice,
                const FirstRow& first) {
  for (size_t i = first.index; i-- > static_cast<size_t>(choice.skip);) {
    const std::string_view line = lines[i];
    if (IsBlankLine(line) || IsComment(line, first.separator)) continue;
    const std::vector<std::string> cells = CellsOfLine(line, first.separator);
    if (cells.size() == first.cells && !AllEmpty(cells)) return static_cast<long>(i);
  }
  return -1;
}

std::string AtColumn(int column, const std::vector<std::string>& names) {
  std::string s = "column " + std::to_string(column);
  if (column <= static_cast<int>(names.size())) s += " (" + Quoted(names[column - 1]) + ")";
  return s;
}

// The names a header gives a column of point numbers.
bool NamesPointNumbers(std::string_view name) {
  std::string lower(Trimmed(name));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::string_view kNames[] = {"point", "no", "no.",    "nr", "#",
                                                "index", "id", "sample", "n",  "i"};
  return std::find(std::begin(kNames), std::end(kNames), lower) != std::end(kNames);
}

// Values that count 0, 1, 2... or 1, 2, 3... (with gaps where rows were left out).
bool CountsPoints(std::span<const Real> values, bool gaps_allowed) {
  if (values.size() < 2 || (values[0] != 0 && values[0] != 1)) return false;
  for (size_t i = 1; i < values.size(); ++i) {
    const Real step = values[i] - values[i - 1];
    if (step != 1 && !(gaps_allowed && step > 1 && values[i] == std::floor(values[i])))
      return false;
  }
  return true;
}

// Takes one record after another and keeps the values of the columns that may be used.
class RecordReader {
 public:
  RecordReader(const ColumnChoice& choice, const RealRange& range, size_t max_points)
      : choice_(choice), range_(range), max_points_(max_points) {}

  void TakeHeader(std::span<const std::string> cells, std::string_view text) {
    for (const std::string& c : cells) data_.names.emplace_back(Trimmed(c));
    data_.header_line = std::string(Trimmed(text));
    header_cells_ = cells.size();
  }

  // False once an error has been found.
  bool Take(std::span<const std::string> cells, int line) {
    if (!ok()) return false;
    if (AllEmpty(cells)) {
      ++data_.empty_rows;
      return true;
    }
    if (columns_ == 0 && !ChooseColumns(cells, line)) return false;
    // Every record of a comma-separated file has as many cells as the first; a decimal comma
    // is the usual reason one has more.
    if (record_cells_ == 0) record_cells_ = header_cells_ > 0 ? header_cells_ : cells.size();
    if (data_.separator == ',' && cells.size() != record_cells_)
      return Fail(line, std::to_string(cells.size()) + " cells where " +
                            (header_cells_ > 0 ? "the header has " : "the first line has ") +
                            std::to_string(record_cells_) +
                            " (numbers need a decimal point, not a comma)");
    Row row{line, {}, 0, 0};
    for (int slot = 0; slot < kSlots; ++slot) {
      if (slot >= columns_ && slot != kWeightSlot) continue;
      if (slot == kWeightSlot && column_[slot] == 0) continue;
      std::optional<Real> v = Value(cells, column_[slot]);
      if (v) {
        row.values[slot] = *v;
        if (*v == 0 && !NamesZero(Trimmed(cells[column_[slot] - 1]))) row.tiny |= 1u << slot;
        if (slot == kWeightSlot && !(*v > 0))
          return Fail(line, Quoted(Trimmed(cells[column_[slot] - 1])) + " in " +
                                AtColumn(column_[slot], data_.names) +
                                " is not a positive number (--" + choice_.weight_option + ")");
        continue;
      }
      row.bad |= 1u << slot;
      // Slot 2 is used only if slot 0 turns out to count the points; the others always are.
      if (!choice_.skip_missing && slot != 2) return Fail(line, std::move(why_));
      failures_.push_back({rows_.size() * kSlots + slot, std::move(why_)});
    }
    rows_.push_back(row);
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

  Outcome<ColumnData> Finish() {
    if (ok()) TakeRows();
    if (ok() && data_.x.empty()) Fail(0, "no data lines");
    if (!ok()) return *refusal_;
    return std::move(data_);
  }

  ColumnData& data() { return data_; }

 private:
  // The slots of a row: X, F(X) and a third (X and F(X) after a point-number column), then
  // the weight column's.
  static constexpr int kSlots = 4;
  static constexpr int kWeightSlot = 3;

  struct Row {
    int line;
    std::array<Real, kSlots> values;
    unsigned bad;   // bit i: the cell of slot i is not a number
    unsigned tiny;  // bit i: the cell of slot i is not 0 but reads as 0 (below the range)
  };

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

  bool ChooseColumns(std::span<const std::string> cells, int line) {
    std::vector<int> numeric;
    for (size_t i = 0; i < cells.size(); ++i)
      if (IsNumberCell(cells[i], choice_.mark)) numeric.push_back(static_cast<int>(i) + 1);
    int x = 0, y = 0;
    if (!choice_.x.empty() && !Resolve(choice_.x, "x", x)) return false;
    if (!choice_.x_only && !choice_.weight.empty()) {
      int w = 0;
      if (!Resolve(choice_.weight, choice_.weight_option.c_str(), w)) return false;
      column_[kWeightSlot] = w;
      // The weights are never X or F(X) of the default choice.
      std::erase(numeric, w);
    }
    if (choice_.x_only) {
      if (x == 0 && numeric.empty()) return Fail(line, "the first data line holds no number");
      column_ = {x != 0 ? x : numeric[0], 0, 0, 0};
      columns_ = 1;
      return true;
    }
    if (!choice_.y.empty() && !Resolve(choice_.y, "y", y)) return false;
    const bool chosen = x != 0 || y != 0;
    for (int c : numeric) {
      if (x == 0 && c != y)
        x = c;
      else if (y == 0 && c != x)
        y = c;
    }
    if (x == 0 || y == 0)
      return Fail(line, "the first data line holds no two numeric columns for X and F(X)");
    column_ = {x, y, 0, column_[kWeightSlot]};
    columns_ = 2;
    if (!chosen && numeric.size() >= 3 && numeric[0] <= static_cast<int>(data_.names.size()) &&
        NamesPointNumbers(data_.names[numeric[0] - 1])) {
      column_ = {numeric[0], numeric[1], numeric[2], column_[kWeightSlot]};
      columns_ = 3;
    }
    return true;
  }

  // The value of `column` in the record, or nothing with the reason in why_.
  std::optional<Real> Value(std::span<const std::string> cells, int column) {
    if (column > static_cast<int>(cells.size())) {
      why_ = "no " + AtColumn(column, data_.names) + " on this line";
      return std::nullopt;
    }
    std::string_view cell = Trimmed(cells[column - 1]);
    if (cell.empty()) {
      why_ = "the cell of " + AtColumn(column, data_.names) + " is empty";
      return std::nullopt;
    }
    std::optional<Real> v = ReadColumnNumber(cell, choice_.mark, range_);
    if (v) return v;
    if (choice_.mark == DecimalMark::kPoint && cell.find(',') != std::string_view::npos &&
        IsColumnNumber(cell, DecimalMark::kComma))
      why_ = Quoted(cell) + " has a decimal comma (use --decimal-comma)";
    else if (IsColumnNumber(cell, choice_.mark))
      why_ = Quoted(cell) + " in " + AtColumn(column, data_.names) + " is out of range";
    else
      why_ = Quoted(cell) + " in " + AtColumn(column, data_.names) + " is not a number";
    if (choice_.skip_missing) why_ += " (--missing skip leaves such rows out)";
    return std::nullopt;
  }

  // The first column counts the points when its every value does: X and F(X) are the next two.
  bool FirstColumnCountsPoints() const {
    if (columns_ < 3) return false;
    std::vector<Real> counted;
    for (const Row& row : rows_)
      if (!(row.bad & 1u)) counted.push_back(row.values[0]);
    return CountsPoints(counted, choice_.skip_missing);
  }

  void TakeRows() {
    const int x_slot = FirstColumnCountsPoints() ? 1 : 0;
    if (x_slot == 1) data_.index_column = column_[0];
    data_.x_column = column_[x_slot];
    data_.y_column = column_[x_slot + 1];
    data_.weight_column = column_[kWeightSlot];
    const bool weighted = column_[kWeightSlot] != 0;
    const unsigned used =
        ((choice_.x_only ? 1u : 3u) << x_slot) | (weighted ? 1u << kWeightSlot : 0u);
    for (size_t i = 0; i < rows_.size(); ++i) {
      const Row& row = rows_[i];
      if (row.bad & used) {
        if (choice_.skip_missing) {
          if (data_.missing_lines.size() < kListedMissingRows)
            data_.missing_lines.push_back(row.line);
          ++data_.missing_rows;
          continue;
        }
        const int slot = (row.bad & (1u << x_slot))   ? x_slot
                         : (row.bad & (2u << x_slot)) ? x_slot + 1
                                                      : kWeightSlot;
        for (auto& [at, why] : failures_)
          if (at == i * kSlots + slot) return void(Fail(row.line, why));
      }
      if (max_points_ > 0 && data_.x.size() >= max_points_)
        return void(Fail(row.line, "more than " + std::to_string(max_points_) + " points"));
      data_.x.push_back(row.values[x_slot]);
      if (!choice_.x_only) data_.y.push_back(row.values[x_slot + 1]);
      if (weighted) data_.w.push_back(row.values[kWeightSlot]);
      data_.values_read_as_zero += std::popcount(row.tiny & used);
    }
  }

  const ColumnChoice& choice_;
  const RealRange& range_;
  size_t max_points_;
  size_t header_cells_ = 0;
  size_t record_cells_ = 0;
  std::array<int, kSlots> column_{};  // the columns whose values are kept, by slot; 0 unused
  int columns_ = 0;
  std::vector<Row> rows_;
  std::vector<std::pair<size_t, std::string>> failures_;  // row * kSlots + slot, why
  std::string why_;
  ColumnData data_;
  std::optional<Refusal> refusal_;
};

// The lines from `start` on that hold records: the header's, and every line from the first
// data row on that is neither blank nor a comment.
bool HoldsRecord(std::span<const std::string_view> lines, size_t i, long header,
                 const FirstRow& first) {
  if (static_cast<long>(i) == header) return true;
  if (i < first.index) return false;
  return !IsBlankLine(lines[i]) && !IsComment(lines[i], first.separator);
}

void ReadBlankSeparated(std::span<const std::string_view> lines, long header, const FirstRow& first,
                        RecordReader& reader) {
  for (size_t i = header >= 0 ? static_cast<size_t>(header) : first.index; i < lines.size(); ++i) {
    if (!HoldsRecord(lines, i, header, first)) continue;
    const std::vector<std::string> cells = BlankSeparatedCells(lines[i]);
    if (static_cast<long>(i) == header)
      reader.TakeHeader(cells, lines[i]);
    else if (!reader.Take(cells, static_cast<int>(i) + 1))
      return;
  }
}

void ReadSeparated(std::span<const std::string_view> lines, long header, const FirstRow& first,
                   RecordReader& reader) {
  csv_parser parser;
  InitParser(parser, first.separator, CSV_STRICT | CSV_STRICT_FINI);
  CellSink sink;
  bool at_record_start = true;
  size_t record_line = 0;
  const size_t start = header >= 0 ? static_cast<size_t>(header) : first.index;
  for (size_t i = start; i < lines.size() && reader.ok(); ++i) {
    if (at_record_start) {
      if (!HoldsRecord(lines, i, header, first)) continue;
      record_line = i;
    }
    sink.ended = false;
    const std::string_view line = lines[i];
    size_t used = csv_parse(&parser, line.data(), line.size(), OnSinkCell, OnSinkEnd, &sink);
    if (used == line.size()) used += csv_parse(&parser, "\n", 1, OnSinkCell, OnSinkEnd, &sink);
    if (used != line.size() + 1) {
      reader.Fail(static_cast<int>(i) + 1,
                  "a quote inside a cell that is not quoted, or text after a quoted cell");
      break;
    }
    // A line that ended no record is inside a quoted cell that goes on.
    at_record_start = sink.ended;
    if (!sink.ended) continue;
    if (static_cast<long>(record_line) == header)
      reader.TakeHeader(sink.cells, lines[record_line]);
    else
      reader.Take(sink.cells, static_cast<int>(record_line) + 1);
    sink.cells.clear();
  }
  if (reader.ok() && !at_record_start)
    reader.Fail(
        static_cast<int>(lines.size()),
        "the file ends inside a quoted cell opened on line " + std::to_string(record_line + 1));
  csv_free(&parser);
}

// The lines above the first data row that hold something and are neither the header nor a
// comment.
int LinesBefore(std::span<const std::string_view> lines, const ColumnChoice& choice, long header,
                const FirstRow& first) {
  int count = 0;
  for (size_t i = static_cast<size_t>(choice.skip); i < first.index; ++i)
    if (static_cast<long>(i) != header && !IsBlankLine(lines[i]) &&
        !IsComment(lines[i], first.separator))
      ++count;
  return count;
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
    if (i > start) {
      std::string_view cell = rest.substr(start, i - start);
      if (IsColumnNumber(cell, DecimalMark::kPoint) || IsColumnNumber(cell, DecimalMark::kComma))
        return FileKind::kColumns;
    }
    start = i + 1;
  }
  return FileKind::kDataFile;
}

Outcome<ColumnData> ReadColumnFile(std::string_view text, const ColumnChoice& choice,
                                   const RealRange& range, size_t max_points) {
  if (size_t eof = text.find(kEndOfFileChar); eof != std::string_view::npos)
    text = text.substr(0, eof);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  const std::vector<std::string_view> lines = LinesOf(text);
  const Outcome<FirstRow> first = FindFirstRow(lines, choice);
  if (!first) return first.refusal();
  const long header = FindHeader(lines, choice, *first);
  RecordReader reader(choice, range, max_points);
  reader.data().separator = first->separator;
  reader.data().lines_before_header = LinesBefore(lines, choice, header, *first);
  if (first->separator == ' ')
    ReadBlankSeparated(lines, header, *first, reader);
  else
    ReadSeparated(lines, header, *first, reader);
  return reader.Finish();
}

std::string SkippedText(const ColumnData& data) {
  std::vector<std::string> parts;
  if (data.lines_before_header > 0)
    parts.push_back(
        Plural(data.lines_before_header, "line", "lines") +
        (data.names.empty() ? " before the data skipped" : " before the header skipped"));
  if (data.empty_rows > 0)
    parts.push_back(Plural(data.empty_rows, "empty row", "empty rows") + " skipped");
  if (data.missing_rows > 0) {
    std::string lines;
    for (int line : data.missing_lines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    if (data.missing_rows > static_cast<int>(data.missing_lines.size())) lines += ", ...";
    parts.push_back(Plural(data.missing_rows, "row", "rows") +
                    " with text or an empty cell left out (line" +
                    (data.missing_rows == 1 ? " " : "s ") + lines + ")");
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}
