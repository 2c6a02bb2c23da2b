// Tables of flight conditions: the one block reader gives the input block by block, libcsv reads
// its RFC 4180 records, each record is computed as it arrives and its output is gathered in a
// buffer written in large pieces, so a table of any length runs in constant memory.
#include "atmosphere/calculator_table.h"

#include <csv.h>

#include <vector>

#include "atmosphere/calculator_options.h"
#include "atmosphere/condition_options.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

struct Column {
  std::string header;  // as the file names it
  const CalculatorOption* option = nullptr;
  std::string unit;  // of a bare number
};

class TableRun {
 public:
  TableRun(std::FILE* out, OutputFormat format, UnitSystem units, bool steps)
      : out_(out), format_(format), units_(units), steps_(steps) {}

  void Field(std::string_view text) {
    if (cells_ == row_.size()) row_.emplace_back();
    row_[cells_++].assign(text);
  }

  void EndRecord() {
    if (!outcome_.problem.empty()) {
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
      std::string_view name = cell;
      std::string_view unit;
      if (const size_t open = cell.find('['); open != std::string_view::npos) {
        if (!cell.ends_with(']')) {
          outcome_.problem = "column " + std::to_string(i + 1) + " \"" + column.header +
                             "\": a unit is written in brackets, as hc[ft]";
          return;
        }
        name = cell.substr(0, open);
        unit = cell.substr(open + 1, cell.size() - open - 2);
      }
      column.option = FindCalculatorOption(name);
      if (column.option == nullptr) {
        outcome_.problem =
            "column " + std::to_string(i + 1) + " \"" + column.header + "\": no such option";
        return;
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
      AppendCsvHeader(buffer_, units_);
      buffer_ += ",error\n";
    }
  }

  // The row's cells as facts of one condition; "" or why it was refused.
  std::string Solve(AtmosphereState& state) {
    given_.clear();
    for (size_t i = 0; i < cells_; ++i) {
      if (row_[i].empty()) continue;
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
      if (cell.empty()) continue;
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
      AppendCsvValues(buffer_, state, units_);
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
    if (error.empty()) {
      AppendJsonMembers(buffer_, state, units_, -1);
    } else {
      buffer_ += "\"error\": ";
      AppendJsonString(buffer_, error);
    }
    buffer_ += '}';
  }

  void WriteTextRow(const AtmosphereState& state, const std::string& error) {
    buffer_ += "Row " + std::to_string(outcome_.rows) + ":";
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (Cell(i).empty()) continue;
      buffer_ += ' ';
      buffer_ += columns_[i].header;
      buffer_ += '=';
      buffer_ += Cell(i);
    }
    buffer_ += '\n';
    if (error.empty()) {
      AppendText(buffer_, state, units_);
    } else {
      buffer_ += "refused: " + error + "\n";
    }
    buffer_ += '\n';
  }

  size_t ValueCount() const {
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

TableOutcome RunTable(BlockReader& in, std::FILE* out, OutputFormat format, UnitSystem units,
                      bool steps) {
  TableRun run(out, format, units, steps);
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
