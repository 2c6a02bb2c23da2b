// Column files in one pass as the bytes come. The lines up to the first data row are kept: the
// separator is chosen there (outside quoted cells), then the header above it. From the header on
// every record, from libcsv (a line with a quote, which may go on over lines) or split at the
// separator (a line without one: the same cells, found without copying), or from a
// blank-separated line, goes to one record reader that knows the header, the chosen columns and
// the line it stands on. Where a point-number column may stand first, the rows keep three values
// and both readings (X first, or X after the point numbers) are tallied as the rows come; the
// end judges the column and keeps the reading it chose.
#include "dataset/column_file.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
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

template <typename Cell>
bool AllEmpty(std::span<const Cell> cells) {
  return std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return Trimmed(c).empty(); });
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

// The cells of a blank-separated line, into `cells`.
void SplitAtBlanks(std::string_view line, std::vector<std::string_view>& cells) {
  cells.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) cells.push_back(line.substr(start, i - start));
  }
}

// The cells of a line without quotes split at the separator, into `cells`: what libcsv makes of
// such a line once every cell is trimmed, as the reader trims them.
void SplitAt(std::string_view line, char separator, std::vector<std::string_view>& cells) {
  cells.clear();
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return;
    }
    cells.push_back(line.substr(start, end - start));
    start = end + 1;
  }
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

// The first data row when line i (at or after the lines --skip passes over) is one; nothing when
// it is not; refused when its numbers have a decimal comma the choice does not expect.
Outcome<std::optional<FirstRow>> FirstRowAt(std::string_view line, size_t i,
                                            const ColumnChoice& choice) {
  std::vector<char> candidates;
  if (choice.separator != 0)
    candidates = {choice.separator};
  else if (choice.mark == DecimalMark::kComma)
    candidates = {';', '\t', ' '};
  else
    candidates = {';', '\t', ',', ' '};
  if (IsBlankLine(line) || StartsWithHash(line)) return std::optional<FirstRow>();
  for (char separator : candidates) {
    if (separator == '\t' && choice.separator == 0 && !TabsSeparate(line)) continue;
    if (separator != ' ' && separator != '\t' && line.find(separator) == std::string_view::npos)
      continue;
    const std::vector<std::string> cells = CellsOfLine(line, separator);
    const auto numbers = std::count_if(cells.begin(), cells.end(), [&](const std::string& c) {
      return IsNumberCell(c, choice.mark);
    });
    if (numbers >= (choice.x_only ? 1 : 2))
      return std::optional<FirstRow>(FirstRow{i, separator, cells.size()});
    if (choice.mark == DecimalMark::kComma || separator == ',') continue;
    // Numbers with a decimal comma where the comma cannot separate: the file is European.
    const auto comma_numbers = std::count_if(cells.begin(), cells.end(), [](const std::string& c) {
      return IsNumberCell(c, DecimalMark::kPoint) || IsNumberCell(c, DecimalMark::kComma);
    });
    if (comma_numbers >= 2)
      for (const std::string& c : cells)
        if (!IsNumberCell(c, DecimalMark::kPoint) && IsNumberCell(c, DecimalMark::kComma))
          return Refusal{"", "line " + std::to_string(i + 1),
                         Quoted(Trimmed(c)) + " has a decimal comma (use --decimal-comma)"};
  }
  return std::optional<FirstRow>();
}

// The refusal of a file in which no line is a data row.
Refusal NoDataLines(const ColumnChoice& choice) {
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
    if (cells.size() == first.cells && !AllEmpty(std::span<const std::string>(cells)))
      return static_cast<long>(i);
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

// One reading of the rows: X in slot x_slot and F(X) after it (slot 0, or slot 1 behind a
// column of point numbers), with what it leaves out, keeps and refuses.
struct Reading {
  int x_slot = 0;
  unsigned used = 0;  // bit i: slot i is used
  size_t kept = 0;
  int missing_rows = 0;
  std::vector<int> missing_lines;
  int values_read_as_zero = 0;
  std::optional<Refusal> refusal;  // the first row it refuses
};

// Whether the values of one column count 0, 1, 2... or 1, 2, 3... (with gaps where rows were
// left out), judged as they come.
class PointCount {
 public:
  explicit PointCount(bool gaps_allowed) : gaps_allowed_(gaps_allowed) {}
  void Take(Real value) {
    if (count_ == 0)
      counts_ = value == 0 || value == 1;
    else if (counts_) {
      const Real step = value - last_;
      counts_ = step == 1 || (gaps_allowed_ && step > 1 && value == std::floor(value));
    }
    last_ = value;
    ++count_;
  }
  bool Counts() const { return count_ >= 2 && counts_; }

 private:
  bool gaps_allowed_;
  size_t count_ = 0;
  bool counts_ = false;
  Real last_ = 0;
};

// Takes one record after another and keeps the values of the columns that may be used.
class RecordReader {
 public:
  RecordReader(const ColumnChoice& choice, const RealRange& range, size_t max_points,
               size_t memory_points, PointStore::SpillMaker make_spill)
      : choice_(choice),
        range_(range),
        max_points_(max_points),
        memory_points_(memory_points),
        make_spill_(std::move(make_spill)),
        count_(choice.skip_missing) {}

  void TakeHeader(std::span<const std::string_view> cells, std::string_view text) {
    for (std::string_view c : cells) data_.names.emplace_back(Trimmed(c));
    data_.header_line = std::string(Trimmed(text));
    header_cells_ = cells.size();
  }

  // False once an error has been found.
  bool Take(std::span<const std::string_view> cells, int line) {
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
    std::array<Real, kSlots> values{};
    unsigned bad = 0;   // bit i: the cell of slot i is not a number
    unsigned tiny = 0;  // bit i: the cell of slot i is not 0 but reads as 0 (below the range)
    std::array<std::string, kSlots> why;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (slot >= columns_ && slot != kWeightSlot) continue;
      if (slot == kWeightSlot && column_[slot] == 0) continue;
      std::optional<Real> v = Value(cells, column_[slot]);
      if (v) {
        values[slot] = *v;
        if (*v == 0 && !NamesZero(Trimmed(cells[column_[slot] - 1]))) tiny |= 1u << slot;
        if (slot == kWeightSlot && !(*v > 0))
          return Fail(line, Quoted(Trimmed(cells[column_[slot] - 1])) + " in " +
                                AtColumn(column_[slot], data_.names) +
                                " is not a positive number (--" + choice_.weight_option + ")");
        continue;
      }
      values[slot] = std::numeric_limits<Real>::quiet_NaN();
      bad |= 1u << slot;
      // Slot 2 is used only if slot 0 turns out to count the points; the others always are.
      if (!choice_.skip_missing && slot != 2) return Fail(line, std::move(why_));
      why[slot] = std::move(why_);
    }
    if (columns_ == 3 && !(bad & 1u)) count_.Take(values[0]);
    bool stored = false;
    for (int r = 0; r < readings_; ++r) stored |= Tally(reading_[r], bad, tiny, why, line);
    if (stored) {
      // The row's store: the values of the columns_ slots, then the weight.
      if (column_[kWeightSlot] != 0) values[columns_] = values[kWeightSlot];
      store_->Append(std::span<const Real>(values.data(), store_->Fields()));
    }
    ++rows_;
    return true;
  }

  bool ok() const { return !refusal_; }
  size_t rows() const { return rows_; }

  // Keeps the first refusal: of the column choice `option` ("x" or "y"), or of the file at
  // `line` (0: the whole file).
  bool Fail(int line, std::string why, std::string option = "") {
    if (ok())
      refusal_ = Refusal{std::move(option), line > 0 ? "line " + std::to_string(line) : "",
                         std::move(why)};
    return false;
  }

  Outcome<ColumnPoints> Finish() {
    if (!ok()) return *refusal_;
    if (columns_ == 0) return Refusal{"", "", "no data lines"};
    const Reading& reading = reading_[readings_ == 2 && count_.Counts() ? 1 : 0];
    if (reading.refusal) return *reading.refusal;
    if (reading.kept == 0) return Refusal{"", "", "no data lines"};
    const int x_slot = reading.x_slot;
    if (x_slot == 1) data_.index_column = column_[0];
    data_.x_column = column_[x_slot];
    data_.y_column = column_[x_slot + 1];
    data_.missing_rows = reading.missing_rows;
    data_.missing_lines = reading.missing_lines;
    data_.values_read_as_zero = reading.values_read_as_zero;
    data_.weight_column = column_[kWeightSlot];
    if (columns_ == 3) {
      std::vector<int> kept = {x_slot, x_slot + 1};
      if (column_[kWeightSlot] != 0) kept.push_back(3);
      return ColumnPoints{std::move(data_), store_->Selected(kept)};
    }
    return ColumnPoints{std::move(data_), std::move(*store_)};
  }

  ColumnFacts& data() { return data_; }

 private:
  // The slots of a row: X, F(X) and a third (X and F(X) after a point-number column), then
  // the weight column's.
  static constexpr int kSlots = 4;
  static constexpr int kWeightSlot = 3;

  // Counts one row in `reading`; true when the reading keeps it.
  bool Tally(Reading& reading, unsigned bad, unsigned tiny,
             const std::array<std::string, kSlots>& why, int line) {
    if (reading.refusal) return false;
    if (bad & reading.used) {
      if (choice_.skip_missing) {
        if (reading.missing_lines.size() < kListedMissingRows)
          reading.missing_lines.push_back(line);
        ++reading.missing_rows;
        return false;
      }
      const int slot = (bad & (1u << reading.x_slot))   ? reading.x_slot
                       : (bad & (2u << reading.x_slot)) ? reading.x_slot + 1
                                                        : kWeightSlot;
      reading.refusal = Refusal{"", "line " + std::to_string(line), why[slot]};
      return false;
    }
    if (max_points_ > 0 && reading.kept >= max_points_) {
      reading.refusal = Refusal{"", "line " + std::to_string(line),
                                "more than " + std::to_string(max_points_) + " points"};
      return false;
    }
    ++reading.kept;
    reading.values_read_as_zero += std::popcount(tiny & reading.used);
    return true;
  }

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
      return Begin(1);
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
    if (!chosen && numeric.size() >= 3 && numeric[0] <= static_cast<int>(data_.names.size()) &&
        NamesPointNumbers(data_.names[numeric[0] - 1])) {
      column_ = {numeric[0], numeric[1], numeric[2], column_[kWeightSlot]};
      return Begin(3);
    }
    return Begin(2);
  }

  // The store and the readings for `columns` kept values a row (and a weight where one is read).
  bool Begin(int columns) {
    columns_ = columns;
    const bool weighted = column_[kWeightSlot] != 0;
    const unsigned fields = choice_.x_only ? 1u : 3u;
    const unsigned weight = weighted ? 1u << kWeightSlot : 0u;
    reading_[0].x_slot = 0;
    reading_[0].used = fields | weight;
    readings_ = 1;
    if (columns == 3) {
      reading_[1].x_slot = 1;
      reading_[1].used = (fields << 1) | weight;
      readings_ = 2;
    }
    store_.emplace(columns + (weighted ? 1 : 0), memory_points_, make_spill_);
    return true;
  }

  // The value of `column` in the record, or nothing with the reason in why_.
  std::optional<Real> Value(std::span<const std::string_view> cells, int column) {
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

  const ColumnChoice& choice_;
  const RealRange& range_;
  size_t max_points_;
  size_t memory_points_;
  PointStore::SpillMaker make_spill_;
  size_t header_cells_ = 0;
  size_t record_cells_ = 0;
  std::array<int, kSlots> column_{};  // the columns whose values are kept, by slot; 0 unused
  int columns_ = 0;
  std::array<Reading, 2> reading_;
  int readings_ = 0;
  PointCount count_;
  std::optional<PointStore> store_;
  size_t rows_ = 0;
  std::string why_;
  ColumnFacts data_;
  std::optional<Refusal> refusal_;
};

}  // namespace

// The reader's lines: the head (kept until the first data row), then each record line as it
// comes; the libcsv parser carries a quoted cell over lines.
struct ColumnFileReader::State {
  State(const ColumnChoice& c, const RealRange& range, size_t max_points, size_t memory_points,
        PointStore::SpillMaker make_spill)
      : choice(c), records(choice, range, max_points, memory_points, std::move(make_spill)) {}
  ~State() {
    if (parser_ready) csv_free(&parser);
  }

  // Takes one line without its end, line `index` + 1 of the file.
  void TakeLine(std::string_view line, size_t index) {
    if (index == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a BOM
    if (first) return RecordLine(line, index, HoldsRecord(line));
    head.emplace_back(line);
    if (index < static_cast<size_t>(choice.skip)) return;
    Outcome<std::optional<FirstRow>> row = FirstRowAt(line, index, choice);
    if (!row) {
      refusal = row.refusal();
      return;
    }
    if (*row) Start(**row);
  }

  // The first data row found: the header above it, then the head's records.
  void Start(const FirstRow& row) {
    first = row;
    const std::vector<std::string_view> lines(head.begin(), head.end());
    header = FindHeader(lines, choice, row);
    records.data().separator = row.separator;
    records.data().lines_before_header = LinesBefore(lines, choice, header, row);
    if (row.separator != ' ') {
      InitParser(parser, row.separator, CSV_STRICT | CSV_STRICT_FINI);
      parser_ready = true;
    }
    for (size_t i = header >= 0 ? static_cast<size_t>(header) : row.index; i < lines.size(); ++i)
      RecordLine(lines[i], i,
                 static_cast<long>(i) == header || (i >= row.index && !IsBlankLine(lines[i]) &&
                                                    !IsComment(lines[i], row.separator)));
    head.clear();
    head.shrink_to_fit();
  }

  // True for a line after the first data row that is neither blank nor a comment.
  bool HoldsRecord(std::string_view line) const {
    return !IsBlankLine(line) && !IsComment(line, first->separator);
  }

  // One line from the header on; `holds` when it may start a record.
  void RecordLine(std::string_view line, size_t index, bool holds) {
    if (!records.ok()) return;
    if (first->separator == ' ') {
      if (!holds) return;
      SplitAtBlanks(line, views);
      if (static_cast<long>(index) == header)
        records.TakeHeader(views, line);
      else
        records.Take(views, static_cast<int>(index) + 1);
      return;
    }
    if (at_record_start) {
      if (!holds) return;
      record_line = index;
      if (line.find('"') == std::string_view::npos && line.find('\r') == std::string_view::npos) {
        SplitAt(line, first->separator, views);
        Record(line);
        return;
      }
      record_text = line;
    }
    sink.ended = false;
    size_t used = csv_parse(&parser, line.data(), line.size(), OnSinkCell, OnSinkEnd, &sink);
    if (used == line.size()) used += csv_parse(&parser, "\n", 1, OnSinkCell, OnSinkEnd, &sink);
    if (used != line.size() + 1) {
      records.Fail(static_cast<int>(index) + 1,
                   "a quote inside a cell that is not quoted, or text after a quoted cell");
      return;
    }
    // A line that ended no record is inside a quoted cell that goes on.
    at_record_start = sink.ended;
    if (!sink.ended) return;
    views.assign(sink.cells.begin(), sink.cells.end());
    Record(record_text);
    sink.cells.clear();
  }

  // The record in `views`, which began on line record_line + 1 with `text`.
  void Record(std::string_view text) {
    if (static_cast<long>(record_line) == header)
      records.TakeHeader(views, text);
    else
      records.Take(views, static_cast<int>(record_line) + 1);
  }

  ColumnChoice choice;
  RecordReader records;
  std::optional<Refusal> refusal;  // of the head
  std::vector<std::string> head;
  std::optional<FirstRow> first;
  long header = -1;
  csv_parser parser{};
  bool parser_ready = false;
  CellSink sink;
  bool at_record_start = true;
  size_t record_line = 0;
  std::string record_text;  // the first line of the record libcsv reads
  std::vector<std::string_view> views;
  std::string pending;  // a line not yet ended
  size_t lines = 0;     // lines taken
  bool ended = false;   // the character 26 was seen
};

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

ColumnFileReader::ColumnFileReader(const ColumnChoice& choice, const RealRange& range,
                                   size_t max_points, size_t memory_points,
                                   PointStore::SpillMaker make_spill)
    : state_(std::make_unique<State>(choice, range, max_points, memory_points,
                                     std::move(make_spill))) {}

ColumnFileReader::~ColumnFileReader() = default;

bool ColumnFileReader::Take(std::string_view bytes) {
  State& s = *state_;
  const auto failed = [&s] { return s.refusal || !s.records.ok(); };
  if (s.ended || failed()) return !failed();
  if (size_t eof = bytes.find(kEndOfFileChar); eof != std::string_view::npos) {
    bytes = bytes.substr(0, eof);
    s.ended = true;
  }
  for (size_t pos = 0; pos < bytes.size() && !failed();) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) {
      s.pending.append(bytes.substr(pos));
      break;
    }
    if (s.pending.empty()) {
      s.TakeLine(WithoutLineEnd(bytes.substr(pos, end - pos)), s.lines++);
    } else {
      s.pending.append(bytes.substr(pos, end - pos));
      s.TakeLine(WithoutLineEnd(s.pending), s.lines++);
      s.pending.clear();
    }
    pos = end + 1;
  }
  return !failed();
}

size_t ColumnFileReader::RowsRead() const {
  return state_->records.rows();
}

Outcome<ColumnPoints> ColumnFileReader::Finish() {
  State& s = *state_;
  if (!s.pending.empty() && !s.refusal && s.records.ok()) {
    s.TakeLine(WithoutLineEnd(s.pending), s.lines++);
    s.pending.clear();
  }
  if (s.refusal) return *s.refusal;
  if (!s.first) return NoDataLines(s.choice);
  if (s.records.ok() && s.first->separator != ' ' && !s.at_record_start)
    s.records.Fail(static_cast<int>(s.lines), "the file ends inside a quoted cell opened on line " +
                                                  std::to_string(s.record_line + 1));
  return s.records.Finish();
}

Outcome<ColumnData> ReadColumnFile(std::string_view text, const ColumnChoice& choice,
                                   const RealRange& range, size_t max_points) {
  ColumnFileReader reader(choice, range, max_points);
  reader.Take(text);
  Outcome<ColumnPoints> read = reader.Finish();
  if (!read) return read.refusal();
  ColumnData data;
  static_cast<ColumnFacts&>(data) = std::move(read->facts);
  const std::span<const double> x = read->points.Field(0);
  data.x.assign(x.begin(), x.end());
  if (read->points.Fields() > 1) {
    const std::span<const double> y = read->points.Field(1);
    data.y.assign(y.begin(), y.end());
  }
  if (read->points.Fields() > 2) {
    const std::span<const double> w = read->points.Field(2);
    data.w.assign(w.begin(), w.end());
  }
  return data;
}
std::string SkippedText(const ColumnFacts& data) {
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
