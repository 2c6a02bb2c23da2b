// Tables of flight conditions: the one block reader gives the input block by block, libcsv reads
// its RFC 4180 records, each record is computed as it arrives and its output is gathered in a
// buffer written in large pieces, so a table of any length runs in constant memory.
#include "atmosphere/calculator_table.h"

#include <csv.h>

#include <algorithm>
#include <vector>

#include "atmosphere/calculator_options.h"
#include "atmosphere/condition_options.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

struct Column {
  std::string header;                        // as the file names it
  const CalculatorOption* option = nullptr;  // nullptr: passed through
  std::string unit;                          // of a bare number
};

std::string_view Blankless(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The width of a text table's column.
constexpr size_t kTextWidth = 12;

class TableRun {
 public:
  explicit TableRun(std::FILE* out, const TableSettings& settings)
      : out_(out),
        format_(settings.format),
        units_(settings.units),
        steps_(settings.steps),
        digits_(settings.digits),
        chosen_(settings.columns) {
    if (chosen_.empty() && format_ == OutputFormat::kText) chosen_ = CardColumns();
  }

  void Field(std::string_view text) {
    if (cells_ == row_.size()) row_.emplace_back();
    row_[cells_++].assign(text);
  }

  void EndRecord() {
    if (!outcome_.problem.empty()) {
      cells_ = 0;
      return;
    }
    // A comment line, also before the header.
    if (cells_ > 0 && Blankless(row_[0]).starts_with('#')) {
      cells_ = 0;
      return;
    }
    if (!have_header_) {
      ReadHeader();
      have_header_ = true;
    } else {
      ++outcome_.rows;
      ComputeRow();
    }
    cells_ = 0;
    if (buffer_.size() >= kFlushSize) Flush();
  }

  void Finish() {
    if (outcome_.problem.empty() && !have_header_) outcome_.problem = "no header line";
    // A list once opened is closed, also when the table broke after it: what was written
    // stays readable JSON, and the status and the message tell that the table was cut.
    if (json_list_open_) buffer_ += outcome_.rows == 0 ? "]\n" : "\n]\n";
    Flush();
  }

  TableOutcome& outcome() { return outcome_; }

 private:
  void ReadHeader() {
    for (size_t i = 0; i < cells_; ++i) {
      std::string_view cell = row_[i];
      // A spreadsheet's byte order mark is no part of the first name.
      if (i == 0 && cell.starts_with("\xEF\xBB\xBF")) cell.remove_prefix(3);
      Column column;
      column.header = std::string(cell);
      std::string_view name = Blankless(cell);
      std::string_view unit;
      if (const size_t open = name.find('['); open != std::string_view::npos) {
        if (!name.ends_with(']')) {
          outcome_.problem = "column " + std::to_string(i + 1) + " \"" + column.header +
                             "\": a unit is written in brackets, as hc[ft]";
          return;
        }
        unit = Blankless(name.substr(open + 1, name.size() - open - 2));
        name = Blankless(name.substr(0, open));
      }
      column.option = FindCalculatorOption(Lower(name));
      if (column.option == nullptr) {
        if (!unit.empty()) {
          outcome_.problem =
              "column " + std::to_string(i + 1) + " \"" + column.header + "\": no such option";
          return;
        }
        outcome_.passed_through.push_back(column.header);
        columns_.push_back(std::move(column));
        continue;
      }
      if (!steps_ && !IsConditionFact(*column.option)) {
        outcome_.problem = "column " + std::to_string(i + 1) + " \"" + column.header +
                           "\": replays with --steps only";
        return;
      }
      const Dimension dimension = column.option->dimension;
      if (!unit.empty() && (dimension == Dimension::kNone || column.option->key == 'Z' ||
                            FindUnit(dimension, unit) == nullptr)) {
        outcome_.problem = "column " + std::to_string(i + 1) + " \"" + column.header +
                           "\": unknown unit (" + std::string(UnitList(dimension)) + ")";
        return;
      }
      column.unit = std::string(unit.empty() ? column.option->default_unit : unit);
      columns_.push_back(std::move(column));
    }
    WriteHeader();
  }

  void WriteHeader() {
    if (format_ == OutputFormat::kJson) {
      buffer_ += '[';
      json_list_open_ = true;
    } else if (format_ == OutputFormat::kCsv) {
      for (const Column& column : columns_) {
        AppendCsvField(buffer_, column.header);
        buffer_ += ',';
      }
      if (chosen_.empty()) {
        AppendCsvHeader(buffer_, units_);
      } else {
        AppendCsvHeader(buffer_, chosen_);
      }
      buffer_ += ",error\n";
    } else {
      // One aligned row per condition: the columns passed through, the chosen ones, the error.
      for (const Column& column : columns_) {
        if (column.option == nullptr) AppendLeft(column.header, TextWidth(column));
      }
      for (const OutputColumn& column : chosen_) AppendAligned(column.header, kTextWidth);
      buffer_ += "  error\n";
    }
  }

  // A column passed through: as wide as its name, at least a number's width.
  static size_t TextWidth(const Column& column) {
    return std::max(column.header.size(), kTextWidth);
  }

  // `text` left-aligned in `width` columns after two blanks (the first column without them).
  void AppendLeft(std::string_view text, size_t width) {
    const bool first = buffer_.empty() || buffer_.back() == '\n';
    if (!first) buffer_ += "  ";
    buffer_ += text;
    if (text.size() < width) buffer_.append(width - text.size(), ' ');
  }

  // `text` right-aligned in `width` columns after two blanks (the first column without them).
  void AppendAligned(std::string_view text, size_t width) {
    const bool first = buffer_.empty() || buffer_.back() == '\n';
    if (!first) buffer_ += "  ";
    if (text.size() < width) buffer_.append(width - text.size(), ' ');
    buffer_ += text;
  }

  // The row's cells as facts of one condition; "" or why it was refused.
  std::string Solve(AtmosphereState& state) {
    given_.clear();
    for (size_t i = 0; i < cells_; ++i) {
      if (row_[i].empty() || columns_[i].option == nullptr) continue;
      given_.push_back({columns_[i].option, row_[i], columns_[i].unit});
      given_columns_.resize(given_.size());
      given_columns_[given_.size() - 1] = i;
    }
    const ConditionOutcome c = SolveGiven(given_);
    if (c.solved) {
      state = c.state;
      return {};
    }
    std::string error;
    for (size_t g : c.involved) {
      const size_t i = given_columns_[g];
      if (!error.empty()) error += ", ";
      error += columns_[i].header + " \"" + row_[i] + "\"";
    }
    return error + ": " + c.why;
  }

  // The row's cells applied left to right to the start-up state (--steps), or solved as one
  // condition; "" or why it was refused.
  std::string Apply(AtmosphereState& state) {
    if (cells_ > columns_.size()) {
      return std::to_string(cells_) + " cells, the header names " + std::to_string(columns_.size());
    }
    if (!steps_) return Solve(state);
    for (size_t i = 0; i < cells_; ++i) {
      const std::string& cell = row_[i];
      if (cell.empty() || columns_[i].option == nullptr) continue;
      const Column& column = columns_[i];
      const Outcome<> applied = ApplyOption(state, *column.option, cell, column.unit);
      if (!applied) return column.header + " \"" + cell + "\": " + ReasonText(applied.refusal());
    }
    return {};
  }

  std::string_view Cell(size_t i) const {
    return i < cells_ ? std::string_view(row_[i]) : std::string_view();
  }

  void ComputeRow() {
    AtmosphereState state = start_;
    const std::string error = Apply(state);
    if (!error.empty()) ++outcome_.refused;
    if (error.empty() && state.Hc > 65617) outcome_.above_two_layers = true;
    switch (format_) {
      case OutputFormat::kCsv:
        WriteCsvRow(state, error);
        break;
      case OutputFormat::kJson:
        WriteJsonRow(state, error);
        break;
      case OutputFormat::kText:
        WriteTextRow(state, error);
        break;
    }
  }

  void WriteCsvRow(const AtmosphereState& state, const std::string& error) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      AppendCsvField(buffer_, Cell(i));
      buffer_ += ',';
    }
    if (error.empty()) {
      if (chosen_.empty()) {
        AppendCsvValues(buffer_, state, units_);
      } else {
        AppendCsvValues(buffer_, state, chosen_, digits_);
      }
    } else {
      buffer_.append(ValueCount() - 1, ',');
    }
    buffer_ += ',';
    AppendCsvField(buffer_, error);
    buffer_ += '\n';
  }

  void WriteJsonRow(const AtmosphereState& state, const std::string& error) {
    buffer_ += outcome_.rows == 1 ? "\n  {\"row\": " : ",\n  {\"row\": ";
    buffer_ += std::to_string(outcome_.rows);
    buffer_ += ", \"input\": {";
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) buffer_ += ", ";
      AppendJsonString(buffer_, columns_[i].header);
      buffer_ += ": ";
      AppendJsonString(buffer_, Cell(i));
    }
    buffer_ += "}, ";
    if (error.empty() && chosen_.empty()) {
      AppendJsonMembers(buffer_, state, units_, -1);
    } else if (error.empty()) {
      AppendJsonColumns(buffer_, state, chosen_, digits_, -1);
    } else {
      buffer_ += "\"error\": ";
      AppendJsonString(buffer_, error);
    }
    buffer_ += '}';
  }

  void WriteTextRow(const AtmosphereState& state, const std::string& error) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (columns_[i].option == nullptr) AppendLeft(Cell(i), TextWidth(columns_[i]));
    }
    for (const OutputColumn& column : chosen_) {
      if (!error.empty()) {
        AppendAligned("", kTextWidth);
        continue;
      }
      const Real value = ColumnValue(column, state);
      const int decimals = ScreenDecimals(column);
      AppendAligned(digits_ > 0     ? SignificantText(value, digits_)
                    : decimals >= 0 ? FixedField(value, 0, decimals, kDoubleRange)
                                    : RealField(value, 12, kSixByteSci),
                    kTextWidth);
    }
    if (!error.empty()) buffer_ += "  " + error;
    buffer_ += '\n';
  }

  size_t ValueCount() const {
    if (!chosen_.empty()) return chosen_.size();
    size_t count = 0;
    for (const ReportQuantity& q : ReportQuantities()) {
      count +=
          (units_ != UnitSystem::kSi) + (units_ != UnitSystem::kImperial && SiColumn(q, units_));
    }
    return count;
  }

  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
  }

  std::FILE* out_;
  OutputFormat format_;
  UnitSystem units_;
  bool steps_;
  int digits_;
  std::vector<OutputColumn> chosen_;   // the quantities written (--columns, or the card's)
  std::vector<GivenOption> given_;     // reused from row to row
  std::vector<size_t> given_columns_;  // the column of each given cell
  AtmosphereState start_ = StartState();
  std::vector<Column> columns_;
  std::vector<std::string> row_;  // reused from row to row: no allocation per cell
  size_t cells_ = 0;
  bool have_header_ = false;
  bool json_list_open_ = false;
  std::string buffer_;
  TableOutcome outcome_;
};

void OnField(void* text, size_t size, void* run) {
  static_cast<TableRun*>(run)->Field(std::string_view(static_cast<const char*>(text), size));
}

void OnRecord(int, void* run) {
  static_cast<TableRun*>(run)->EndRecord();
}

}  // namespace

TableOutcome RunTable(BlockReader& in, std::FILE* out, const TableSettings& settings) {
  TableRun run(out, settings);
  csv_parser parser;
  csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
  bool broken = false;
  bool unread = false;  // the file could not be read to its end
  for (;;) {
    const Outcome<std::string_view> block = in.Next();
    unread = !block;
    if (unread || block->empty()) break;
    if (csv_parse(&parser, block->data(), block->size(), OnField, OnRecord, &run) !=
        block->size()) {
      broken = true;
      break;
    }
  }
  if (!broken && csv_fini(&parser, OnField, OnRecord, &run) != 0) broken = true;
  if (broken && run.outcome().problem.empty()) {
    run.outcome().problem = "broken CSV after row " + std::to_string(run.outcome().rows) + " (" +
                            csv_strerror(csv_error(&parser)) + ")";
  }
  if (unread && run.outcome().problem.empty()) run.outcome().problem = "cannot be read to its end";
  run.Finish();
  csv_free(&parser);
  return run.outcome();
}
