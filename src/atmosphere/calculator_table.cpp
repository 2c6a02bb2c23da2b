// Tables of flight conditions: the one block reader gives the input block by block, libcsv reads
// its RFC 4180 records, each record is computed as it arrives and its output is gathered in a
// buffer written in large pieces, so a table of any length runs in constant memory. Host strings
// (headers, cells) reach text output only through the safe rendering, and CSV output too when
// it goes to a terminal; in a file or a pipe CSV keeps their bytes as data.
#include "atmosphere/calculator_table.h"

#include <csv.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>
#include <vector>

#include "airdata/altimeter_setting.h"
#include "airdata/quantity_units.h"
#include "atmosphere/calculator_options.h"
#include "atmosphere/condition_options.h"
#include "atmosphere/get_number.h"
#include "atmosphere/humid_report.h"
#include "atmosphere/isa_report.h"
#include "atmosphere/qnh_option.h"
#include "text/message_text.h"
#include "text/safe_text.h"

namespace {

constexpr size_t kFlushSize = 1 << 20;

// Rows are computed in batches of this many: while one batch is read, the one before it is
// computed on two threads when the machine has two cores, and the output of the one before
// that is written.
constexpr size_t kBatchRows = 8192;
// The threads take a batch's rows in chunks of this many, each chunk written to a lane of its
// own: a thread that got the slower rows (or less of a busy machine's time) leaves the rest to
// the other, so both finish together.
constexpr size_t kChunkRows = 512;
constexpr size_t kChunks = kBatchRows / kChunkRows;

// One record of the table: its cells (reused from batch to batch) and its row number.
struct Row {
  std::vector<std::string> cells;
  size_t count = 0;
  long number = 0;
};

// What one chunk of rows writes, and its scratch space.
struct Lane {
  std::string out;
  long refused = 0;
  bool above_two_layers = false;
  std::vector<GivenOption> given;
  std::vector<size_t> given_columns;
  std::string pressure;  // the static pressure under a row's QNH, as a cell ("2110.3psf")
  std::string scratch;   // a cell with its header's unit
};

// A row's condition: the calculator's quantities, the 1976 properties (with isa) and the humid
// air's figures (of a humid row).
struct Computed {
  AtmosphereState state;
  Isa1976Point point;
  std::optional<HumidAir> humid;
};

// The facts of a condition that are no screen command: the altimeter setting, the field
// elevation and the humidity.
enum class Extra { kNone, kQnh, kElevation, kDewpoint, kRh };

Extra ExtraNamed(std::string_view lower) {
  if (lower == "qnh") return Extra::kQnh;
  if (lower == "elevation") return Extra::kElevation;
  if (lower == "dewpoint") return Extra::kDewpoint;
  if (lower == "rh") return Extra::kRh;
  return Extra::kNone;
}

struct Column {
  std::string header;                        // as the file names it
  const CalculatorOption* option = nullptr;  // nullptr: an extra fact or passed through
  Extra extra = Extra::kNone;
  std::string unit;  // of a bare number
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

// The humid air's figures of a row (e, Tv, Dewpoint, RH).
constexpr size_t kHumidValues = 4;

// The width of a text table's column of numbers.
constexpr size_t kTextWidth = 12;
// A text table's column passed through is as wide as the widest of its name and its cells in
// the first batch, at most this many characters; a longer cell (or a later one wider than the
// column) is cut to an excerpt ending in "..." (the messages' rule), so the table stays one
// aligned block.
constexpr size_t kPassThroughWidth = 40;

// The characters of a safe rendering, each one cell wide.
size_t CellsOf(std::string_view safe) {
  size_t cells = 0;
  for (const char c : safe) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return cells;
}

class TableRun {
 public:
  explicit TableRun(std::FILE* out, const TableSettings& settings)
      : out_(out),
        format_(settings.format),
        units_(settings.units),
        steps_(settings.steps),
        digits_(settings.digits),
        chosen_(settings.columns),
        model_(settings.model),
        isa_(settings.model.model == AirModel::kIsa),
        to_terminal_(isatty(fileno(out)) != 0) {
    if (chosen_.empty() && format_ == OutputFormat::kText) chosen_ = CardColumns(units_);
  }

  // The threads of a batch are never left running.
  ~TableRun() { FinishBatch(); }

  // A host string (a header, a cell, an error naming a cell) appended as a CSV field: its bytes
  // as data in a file or a pipe (without a copy: every row's every cell comes this way), safely
  // rendered on a terminal, as ls shows names.
  void AppendCsvText(std::string& out, std::string_view text) const {
    if (to_terminal_) {
      AppendCsvField(out, SafeText(text));
    } else {
      AppendCsvField(out, text);
    }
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
    // A spreadsheet's byte order mark starts the file: no part of its first line's first cell,
    // which may be a comment as well as the header.
    if (first_record_ && cells_ > 0 && row_[0].starts_with("\xEF\xBB\xBF")) row_[0].erase(0, 3);
    first_record_ = false;
    // A comment line, also before the header.
    if (cells_ > 0 && Blankless(row_[0]).starts_with('#')) {
      cells_ = 0;
      return;
    }
    // A line of empty cells is a spreadsheet's blank row: skipped as a blank line is, not a
    // condition at the start-up state.
    if (std::all_of(row_.begin(), row_.begin() + static_cast<long>(cells_),
                    [](const std::string& cell) { return cell.empty(); })) {
      cells_ = 0;
      return;
    }
    if (!have_header_) {
      ReadHeader();
      have_header_ = true;
    } else {
      ++outcome_.rows;
      Gather();
    }
    cells_ = 0;
    if (buffer_.size() >= kFlushSize) Flush();
  }

  void Finish() {
    FinishBatch();
    TakeUnwritten();
    ComputeBatch();
    if (outcome_.problem.empty() && !have_header_) outcome_.problem = "no header line";
    // A list once opened is closed, also when the table broke after it: what was written
    // stays readable JSON, and the status and the message tell that the table was cut.
    if (json_list_open_) buffer_ += outcome_.rows == 0 ? "]\n" : "\n]\n";
    Flush();
  }

  TableOutcome& outcome() { return outcome_; }

 private:
  // The record just read joins the batch: its cells change places with the batch row's, so
  // neither allocates once both have grown.
  void Gather() {
    std::vector<Row>& batch = batches_[filling_];
    if (batch_size_ == batch.size()) batch.emplace_back();
    Row& row = batch[batch_size_++];
    if (row.cells.size() < cells_) row.cells.resize(cells_);
    for (size_t i = 0; i < cells_; ++i) row.cells[i].swap(row_[i]);
    row.count = cells_;
    row.number = outcome_.rows;
    if (batch_size_ == kBatchRows) StartBatch();
  }

  void ReadHeader() {
    // A spreadsheet's "Unicode text" is UTF-16: every other byte of it is zero.
    if (cells_ > 0 && (row_[0].starts_with("\xFF\xFE") || row_[0].starts_with("\xFE\xFF"))) {
      outcome_.problem = "UTF-16 text: save the table as CSV (UTF-8)";
      return;
    }
    for (size_t i = 0; i < cells_; ++i) {
      const std::string_view cell = row_[i];
      Column column;
      column.header = std::string(cell);
      std::string_view name = Blankless(cell);
      std::string_view unit;
      if (const size_t open = name.find('['); open != std::string_view::npos) {
        if (!name.ends_with(']')) {
          outcome_.problem = "column " + std::to_string(i + 1) + " " + Quoted(column.header) +
                             ": a unit is written in brackets, as hc[ft]";
          return;
        }
        unit = Blankless(name.substr(open + 1, name.size() - open - 2));
        name = Blankless(name.substr(0, open));
      } else if (const size_t paren = name.find('(');
                 paren != std::string_view::npos && name.ends_with(')')) {
        // Spreadsheets write "HC (ft)": a unit in parentheses after an option's name (any other
        // name with parentheses, "note (pilot)", passes through as it is).
        const std::string named = Lower(Blankless(name.substr(0, paren)));
        if (FindCalculatorOption(named) != nullptr || ExtraNamed(named) != Extra::kNone) {
          unit = Blankless(name.substr(paren + 1, name.size() - paren - 2));
          name = Blankless(name.substr(0, paren));
        }
      }
      column.option = FindCalculatorOption(Lower(name));
      column.extra = ExtraNamed(Lower(name));
      humid_ |= column.extra == Extra::kDewpoint || column.extra == Extra::kRh;
      if (column.extra != Extra::kNone) {
        if (steps_) {
          outcome_.problem = "column " + std::to_string(i + 1) + " " + Quoted(column.header) +
                             ": a fact of one condition, not with --steps";
          return;
        }
        column.unit = std::string(unit);
        columns_.push_back(std::move(column));
        continue;
      }
      if (column.option == nullptr) {
        if (!unit.empty()) {
          outcome_.problem =
              "column " + std::to_string(i + 1) + " " + Quoted(column.header) + ": no such option";
          return;
        }
        outcome_.passed_through.push_back(column.header);
        columns_.push_back(std::move(column));
        continue;
      }
      if (!steps_ && !IsConditionFact(*column.option)) {
        outcome_.problem = "column " + std::to_string(i + 1) + " " + Quoted(column.header) +
                           ": replays with --steps only";
        return;
      }
      const Dimension dimension = column.option->dimension;
      if (!unit.empty() && (dimension == Dimension::kNone || column.option->key == 'Z' ||
                            FindUnit(dimension, unit) == nullptr)) {
        outcome_.problem = "column " + std::to_string(i + 1) + " " + Quoted(column.header) +
                           ": unknown unit (" + std::string(UnitList(dimension)) + ")";
        return;
      }
      column.unit = std::string(unit.empty() ? column.option->default_unit : unit);
      columns_.push_back(std::move(column));
    }
    // Every row would be the start-up state: most often a file whose separator is no comma.
    if (std::all_of(columns_.begin(), columns_.end(), PassedThrough)) {
      outcome_.problem =
          "the header names no option (hc, vc, oat, ...; the names separated by commas)";
      return;
    }
    // Significant digits without --columns: every quantity of the units as a column, and the
    // humid air's with a humidity column.
    if (chosen_.empty() && digits_ > 0 && format_ != OutputFormat::kText) {
      chosen_ = DefaultColumns(units_);
      if (humid_) {
        const std::vector<OutputColumn> humid = HumidColumns();
        chosen_.insert(chosen_.end(), humid.begin(), humid.end());
      }
    }
    WriteHeader();
  }

  void WriteHeader() {
    if (format_ == OutputFormat::kJson) {
      buffer_ += '[';
      json_list_open_ = true;
      for (size_t i = 0; i < columns_.size(); ++i) {
        std::string key = i > 0 ? ", " : "";
        AppendJsonString(key, columns_[i].header);
        key += ": ";
        json_keys_.push_back(std::move(key));
      }
    } else if (format_ == OutputFormat::kCsv) {
      for (const Column& column : columns_) {
        AppendCsvText(buffer_, column.header);
        buffer_ += ',';
      }
      if (chosen_.empty()) {
        AppendCsvHeader(buffer_, units_);
        if (humid_) AppendHumidCsvHeader(buffer_);
        if (isa_) AppendIsaCsvHeader(buffer_, units_);
      } else {
        AppendCsvHeader(buffer_, chosen_);
      }
      buffer_ += ",error\n";
    } else {
      // Written with the first batch, whose cells set the widths of the columns passed through.
      text_header_pending_ = true;
    }
  }

  static bool PassedThrough(const Column& column) {
    return column.option == nullptr && column.extra == Extra::kNone;
  }

  // One aligned row per condition: the columns passed through (as wide as their widest name or
  // cell in `batch`), the chosen ones, the error.
  void WriteTextHeader(const std::vector<Row>& batch, size_t rows) {
    text_header_pending_ = false;
    widths_.assign(columns_.size(), 0);
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (!PassedThrough(columns_[i])) continue;
      size_t widest = CellsOf(SafeText(columns_[i].header));
      for (size_t r = 0; r < rows && widest < kPassThroughWidth; ++r)
        widest = std::max(widest, CellsOf(SafeText(Cell(batch[r], i))));
      widths_[i] = std::min(widest, kPassThroughWidth);
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (PassedThrough(columns_[i])) AppendLeft(buffer_, columns_[i].header, widths_[i]);
    }
    for (const OutputColumn& column : chosen_) AppendAligned(buffer_, column.header, kTextWidth);
    buffer_ += "  error\n";
  }

  // A host string's excerpt left-aligned in `width` characters after two blanks (the first
  // column without them).
  static void AppendLeft(std::string& out, std::string_view text, size_t width) {
    const bool first = out.empty() || out.back() == '\n';
    if (!first) out += "  ";
    std::string safe = SafeText(text);
    size_t cells = CellsOf(safe);
    if (cells > width) {
      safe = ShortSafeText(text, width);
      cells = CellsOf(safe);
    }
    out += safe;
    if (cells < width) out.append(width - cells, ' ');
  }

  // `text` right-aligned in `width` columns after two blanks (the first column without them).
  static void AppendAligned(std::string& out, std::string_view text, size_t width) {
    const bool first = out.empty() || out.back() == '\n';
    if (!first) out += "  ";
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
  }

  // The row's cells as facts of one condition; "" or why it was refused.
  // The cell of column `i` with the header's unit when it has none of its own.
  std::string_view WithUnit(const Row& row, size_t i, std::string& scratch) const {
    const std::string& cell = row.cells[i];
    if (columns_[i].unit.empty() || !SplitValue(cell).unit.empty()) return cell;
    scratch = cell + columns_[i].unit;
    return scratch;
  }

  // "qnh \"1013\"": a cell as a refusal names it.
  std::string Named(const Row& row, size_t i) const {
    return ShortSafeText(columns_[i].header, 40) + " " + Quoted(row.cells[i]);
  }

  // The extra facts of a row (QNH with the elevation, the humidity) as given options; "" or why
  // they were refused.
  std::string GiveExtras(const Row& row, Lane& lane) const {
    std::optional<size_t> qnh, elevation;
    for (size_t i = 0; i < row.count; ++i) {
      if (row.cells[i].empty()) continue;
      switch (columns_[i].extra) {
        case Extra::kQnh:
          qnh = i;
          break;
        case Extra::kElevation:
          elevation = i;
          break;
        case Extra::kDewpoint: {
          const Outcome<Real> kelvin =
              ReadOptionValue(*FindCalculatorOption("tat"), WithUnit(row, i, lane.scratch));
          if (!kelvin) return Named(row, i) + ": " + kelvin.refusal().why;
          lane.given.push_back(
              {nullptr, row.cells[i], "", ConditionFact{FactKind::kDewpoint, *kelvin}});
          lane.given_columns.push_back(i);
          break;
        }
        case Extra::kRh: {
          const ValueText text = SplitValue(row.cells[i]);
          const std::optional<Real> percent = ParseEntryNumber(text.number);
          if (!percent || !(text.unit.empty() || text.unit == "%"))
            return Named(row, i) + ": not a percentage";
          lane.given.push_back(
              {nullptr, row.cells[i], "", ConditionFact{FactKind::kRelativeHumidity, *percent}});
          lane.given_columns.push_back(i);
          break;
        }
        case Extra::kNone:
          break;
      }
    }
    if (qnh.has_value() != elevation.has_value()) {
      return qnh ? Named(row, *qnh) + ": needs elevation" : Named(row, *elevation) + ": needs qnh";
    }
    if (!qnh) return {};
    const Outcome<Real> setting = ReadQnh(WithUnit(row, *qnh, lane.scratch));
    if (!setting) return Named(row, *qnh) + ": " + setting.refusal().why;
    const Outcome<Real> feet = ReadElevation(WithUnit(row, *elevation, lane.scratch));
    if (!feet) return Named(row, *elevation) + ": " + feet.refusal().why;
    lane.pressure.clear();
    if (isa_) {
      const double typed = *feet * kMetresPerFoot;
      const double metres = model_.geometric ? GeopotentialFromGeometric(typed) : typed;
      AppendShortest(lane.pressure, Isa1976PressureUnderQnh(metres, *setting * kPascalsPerPsf));
      lane.pressure += "Pa";
    } else {
      AppendShortest(lane.pressure, ClassicPressureUnderQnh(*feet, *setting));
      lane.pressure += "psf";
    }
    lane.given.push_back({FindCalculatorOption("pa"), lane.pressure, "psf"});
    lane.given_columns.push_back(*qnh);
    return {};
  }

  // The row's cells as facts of one condition; "" or why it was refused.
  std::string Solve(const Row& row, Lane& lane, Computed& computed) const {
    lane.given.clear();
    lane.given_columns.clear();
    if (std::string error = GiveExtras(row, lane); !error.empty()) return error;
    for (size_t i = 0; i < row.count; ++i) {
      if (row.cells[i].empty() || columns_[i].option == nullptr) continue;
      lane.given.push_back({columns_[i].option, row.cells[i], columns_[i].unit});
      lane.given_columns.push_back(i);
    }
    const ConditionOutcome c = SolveGiven(lane.given, model_);
    if (c.solved) {
      computed.state = c.state;
      computed.point = c.point;
      computed.humid = c.humid;
      return {};
    }
    std::string error;
    for (size_t g : c.involved) {
      const size_t i = lane.given_columns[g];
      if (!error.empty()) error += ", ";
      error += Named(row, i);
      if (columns_[i].extra == Extra::kQnh) {
        for (size_t e = 0; e < row.count; ++e) {
          if (columns_[e].extra == Extra::kElevation) error += ", " + Named(row, e);
        }
      }
    }
    return error + ": " + c.why;
  }

  // The row's cells applied left to right to the start-up state (--steps), or solved as one
  // condition; "" or why it was refused.
  std::string Apply(const Row& row, Lane& lane, Computed& computed) const {
    if (row.count > columns_.size()) {
      return std::to_string(row.count) + " cells, the header names " +
             std::to_string(columns_.size());
    }
    if (!steps_) return Solve(row, lane, computed);
    for (size_t i = 0; i < row.count; ++i) {
      const std::string& cell = row.cells[i];
      if (cell.empty() || columns_[i].option == nullptr) continue;
      const Column& column = columns_[i];
      const Outcome<> applied = ApplyOption(computed.state, *column.option, cell, column.unit);
      // A message about the input: a short excerpt of the cell, however long it is.
      if (!applied)
        return ShortSafeText(column.header, 40) + " " + Quoted(cell) + ": " +
               ShortSafeText(ReasonText(applied.refusal()));
    }
    return {};
  }

  static std::string_view Cell(const Row& row, size_t i) {
    return i < row.count ? std::string_view(row.cells[i]) : std::string_view();
  }

  // One row computed and written to its lane: touches nothing of the run but its lane, so that
  // two lanes run at once.
  void ComputeRow(const Row& row, Lane& lane) const {
    Computed computed{start_, {}, std::nullopt};
    // The error is a message about the input: whatever of a cell it quotes (the cell, a unit
    // read from it) is a short, safe excerpt.
    std::string error = Apply(row, lane, computed);
    if (!error.empty()) error = ShortSafeText(error, 300);
    if (!error.empty()) ++lane.refused;
    if (error.empty() && !isa_ && computed.state.Hc > 65617) lane.above_two_layers = true;
    switch (format_) {
      case OutputFormat::kCsv:
        WriteCsvRow(row, lane.out, computed, error);
        break;
      case OutputFormat::kJson:
        WriteJsonRow(row, lane.out, computed, error);
        break;
      case OutputFormat::kText:
        WriteTextRow(row, lane.out, computed.state, error);
        break;
    }
  }

  void WriteCsvRow(const Row& row, std::string& out, const Computed& computed,
                   const std::string& error) const {
    const AtmosphereState& state = computed.state;
    for (size_t i = 0; i < columns_.size(); ++i) {
      AppendCsvText(out, Cell(row, i));
      out += ',';
    }
    if (error.empty()) {
      if (chosen_.empty()) {
        AppendCsvValues(out, state, units_);
        if (humid_ && computed.humid) AppendHumidCsvValues(out, *computed.humid);
        if (humid_ && !computed.humid) AppendDryCsvValues(out, state.TAS);
        if (isa_) AppendIsaCsvValues(out, computed.point, units_);
      } else {
        AppendCsvValues(out, state, chosen_, digits_);
      }
    } else {
      out.append(ValueCount() - 1, ',');
    }
    out += ',';
    AppendCsvText(out, error);
    out += '\n';
  }

  void WriteJsonRow(const Row& row, std::string& out, const Computed& computed,
                    const std::string& error) const {
    const AtmosphereState& state = computed.state;
    out += std::string_view(row.number == 1 ? "\n  {\"row\": " : ",\n  {\"row\": ");
    char number[24];
    out.append(number, std::to_chars(number, number + sizeof number, row.number).ptr);
    out += std::string_view(", \"input\": {");
    for (size_t i = 0; i < columns_.size(); ++i) {
      out += json_keys_[i];
      AppendJsonString(out, Cell(row, i));
    }
    out += "}, ";
    if (error.empty() && chosen_.empty()) {
      AppendJsonMembers(out, state, units_, -1);
      if (humid_ && computed.humid) AppendHumidJsonMembers(out, *computed.humid, -1);
      if (humid_ && !computed.humid) AppendDryJsonMembers(out, state.TAS, -1);
      if (isa_) AppendIsaJsonMembers(out, computed.point, units_, -1);
    } else if (error.empty()) {
      AppendJsonColumns(out, state, chosen_, digits_, -1);
    } else {
      out += "\"error\": ";
      AppendJsonString(out, error);
    }
    out += '}';
  }

  void WriteTextRow(const Row& row, std::string& out, const AtmosphereState& state,
                    const std::string& error) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (PassedThrough(columns_[i])) AppendLeft(out, Cell(row, i), widths_[i]);
    }
    for (const OutputColumn& column : chosen_) {
      if (!error.empty()) {
        AppendAligned(out, "", kTextWidth);
        continue;
      }
      AppendAligned(out, ColumnText(column, state, digits_), kTextWidth);
    }
    if (!error.empty()) out += "  " + SafeText(error);
    out += '\n';
  }

  size_t ValueCount() const {
    if (!chosen_.empty()) return chosen_.size();
    size_t count = 0;
    for (const ReportQuantity& q : ReportQuantities()) {
      count +=
          (units_ != UnitSystem::kSi) + (units_ != UnitSystem::kImperial && SiColumn(q, units_));
    }
    return count + (humid_ ? kHumidValues : 0) + IsaValueCount();
  }

  // The 1976 properties' columns of a row (each written with its leading comma).
  size_t IsaValueCount() const {
    if (!isa_) return 0;
    std::string header;
    AppendIsaCsvHeader(header, units_);
    return static_cast<size_t>(std::count(header.begin(), header.end(), ','));
  }

  // A full batch: computed on two threads while this one writes the output of the batch before
  // it and reads the next batch into the other buffer; the batches are written in their order.
  void StartBatch() {
    FinishBatch();
    if (text_header_pending_) WriteTextHeader(batches_[filling_], batch_size_);
    if (!two_lanes_) {
      TakeUnwritten();
      ComputeBatch();
      return;
    }
    next_chunk_.store(0);
    computing_ = filling_;
    computing_rows_ = batch_size_;
    workers_[0] = std::thread(&TableRun::ComputeChunks, this);
    workers_[1] = std::thread(&TableRun::ComputeChunks, this);
    TakeUnwritten();
    filling_ = 1 - filling_;
    batch_size_ = 0;
  }

  // The chunks of the batch being computed that no thread has taken yet, each into its lane.
  void ComputeChunks() {
    const std::vector<Row>& batch = batches_[computing_];
    for (;;) {
      const size_t chunk = next_chunk_.fetch_add(1);
      const size_t from = chunk * kChunkRows;
      if (from >= computing_rows_) return;
      const size_t to = std::min(computing_rows_, from + kChunkRows);
      for (size_t r = from; r < to; ++r) ComputeRow(batch[r], lanes_[computing_][chunk]);
    }
  }

  // The batch the threads compute, finished (this thread, done reading the next one, takes the
  // chunks left) and joined: its output is written next.
  void FinishBatch() {
    if (computing_ < 0) return;
    ComputeChunks();
    workers_[0].join();
    workers_[1].join();
    unwritten_ = computing_;
    computing_ = -1;
  }

  // The output of the batch computed last, in its order.
  void TakeUnwritten() {
    if (unwritten_ < 0) return;
    for (Lane& lane : lanes_[unwritten_]) Take(lane);
    unwritten_ = -1;
  }

  // The rows gathered so far, computed on this thread (the last, partial batch).
  void ComputeBatch() {
    const std::vector<Row>& batch = batches_[filling_];
    if (text_header_pending_) WriteTextHeader(batch, batch_size_);
    Lane& lane = lanes_[filling_][0];
    for (size_t r = 0; r < batch_size_; ++r) ComputeRow(batch[r], lane);
    batch_size_ = 0;
    Take(lane);
  }

  // A lane's output and counts into the run's: a chunk's output written as it is (copied into
  // the run's buffer it would be moved twice).
  void Take(Lane& lane) {
    if (lane.out.size() >= kFlushSize / 16) {
      Flush();
      std::fwrite(lane.out.data(), 1, lane.out.size(), out_);
    } else {
      buffer_ += lane.out;
    }
    lane.out.clear();
    outcome_.refused += lane.refused;
    lane.refused = 0;
    outcome_.above_two_layers |= lane.above_two_layers;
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
  std::vector<OutputColumn> chosen_;  // the quantities written (--columns, or the card's)
  ModelChoice model_;
  bool isa_;
  bool humid_ = false;  // a dewpoint or rh column: the humid air's figures join the default set
  bool to_terminal_;
  AtmosphereState start_ = StartState();
  std::vector<Row> batches_[2];  // one being read, one being computed
  int filling_ = 0;              // the batch being read
  size_t batch_size_ = 0;        // its rows so far
  Lane lanes_[2][kChunks];       // of each batch buffer's chunks
  std::thread workers_[2];
  std::atomic<size_t> next_chunk_ = 0;  // the next chunk a thread takes
  int computing_ = -1;                  // the batch buffer the threads compute, or -1
  size_t computing_rows_ = 0;           // its rows
  int unwritten_ = -1;                  // the batch buffer whose lanes hold output, or -1
  bool two_lanes_ = std::thread::hardware_concurrency() >= 2;
  std::vector<Column> columns_;
  std::vector<std::string> json_keys_;  // "\"hc\": " of each column, written in every JSON row
  std::vector<std::string> row_;        // reused from row to row: no allocation per cell
  size_t cells_ = 0;
  bool first_record_ = true;
  bool have_header_ = false;
  bool json_list_open_ = false;
  bool text_header_pending_ = false;
  std::vector<size_t> widths_;  // of the text table's columns passed through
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
  LineLimit limit(kMaxTableLineBytes);
  for (;;) {
    const Outcome<std::string_view> block = in.Next();
    unread = !block;
    if (unread || block->empty()) break;
    if (const Outcome<> taken = limit.Take(*block); !taken) {
      // An endless line (a device of zeros, a pipe without line ends) stops here, not in memory.
      run.outcome().problem = taken.refusal().where + " " + taken.refusal().why;
      break;
    }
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
