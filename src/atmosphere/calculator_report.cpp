// The calculator's quantities as text, CSV and JSON: the screen's own rows for imperial text,
// the shortest round-trip form for every number in CSV and JSON.
#include "atmosphere/calculator_report.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "atmosphere/screen_rows.h"
#include "numbers/number_format.h"

#include <cctype>

namespace {

using D = Dimension;
using S = AtmosphereState;

// The order is the screen's rows 4 to 22: AppendText takes rows[3 + i] for entry i, and
// kMemberNames is built index by index from this array. So an entry moved or added here must match
// a row of ScreenRows. Note that SAT reads the field TAS.
constexpr std::array kQuantities = {
    ReportQuantity{"Hc", "Hc", &S::Hc, D::kLength, "Pressure Altitude (Hc)", 10, 3},
    ReportQuantity{"Hd", "Hd", &S::Hd, D::kLength, "Density Altitude (Hd)", 10, 3},
    ReportQuantity{"Vc", "Vc", &S::Vc, D::kSpeed, "Calibrated Airspeed (Vc)", 9, 3},
    ReportQuantity{"Vt", "Vt", &S::Vt, D::kSpeed, "True Airspeed (Vt)", 9, 3},
    ReportQuantity{"Ve", "Ve", &S::Ve, D::kSpeed, "Equivalent Airspeed (Ve)", 9, 3},
    ReportQuantity{"At", "At", &S::At, D::kSpeed, "Local Speed of Sound (a)", 9, 3},
    ReportQuantity{"Pa", "Pa", &S::Pa, D::kPressure, "Static Pressure (Pa)", 11, 3},
    ReportQuantity{"Q", "Q", &S::Q, D::kPressure, "Dynamic Pressure (q)", 11, 3},
    ReportQuantity{"Qc", "Qc", &S::Qc, D::kPressure, "Impact Pressure (Qc)", 11, 3},
    ReportQuantity{"SAT", "SAT", &S::TAS, D::kTemperature, "Static Temperature (TAS)", 9, 3},
    ReportQuantity{"TAT", "TAT", &S::TAT, D::kTemperature, "Total Temperature (TAT)", 9, 3},
    ReportQuantity{"delta", "delta", &S::delta, D::kNone, "Pressure Ratio (delta)", 9, 5},
    ReportQuantity{"sigma", "sigma", &S::sigma, D::kNone, "Density Ratio (sigma)", 9, 5},
    ReportQuantity{"theta", "theta", &S::theta, D::kNone, "Temperature Ratio (theta)", 9, 5},
    ReportQuantity{"Mach", "Mach", &S::Mach, D::kNone, "Mach Number (M)", 9, 5},
    ReportQuantity{"rho", "rho", &S::rho, D::kDensity, "Air Density (rho)", 11, 7},
    ReportQuantity{"TRF", "TRF", &S::TRF, D::kNone, "Ram Air Temp Recovery", 9, 3},
    ReportQuantity{"Dtemp", "Dtemp", &S::Dtemp, D::kTemperatureDifference,
                   "Std Atmosphere Temp Diff", 9, 3},
    ReportQuantity{"ReynoldsPerFoot", "ReynoldsPerMetre", &S::ReynoldsPerFoot, D::kPerLength,
                   "Reynolds Number/length", 14, -1},
};

// The humid air's quantities, for --columns only (e, Tv, Dewpoint, RH: humid_air.h).
constexpr std::array kHumidQuantities = {
    ReportQuantity{"e", "e", &S::VapourPressure, D::kPressure, "Vapour Pressure (e)", 11, 3},
    ReportQuantity{"Tv", "Tv", &S::VirtualTemperature, D::kTemperature, "Virtual Temperature (Tv)",
                   9, 3},
    ReportQuantity{"Dewpoint", "Dewpoint", &S::Dewpoint, D::kTemperature, "Dewpoint", 9, 3},
    ReportQuantity{"RH", "RH", &S::RelativeHumidity, D::kNone, "Relative Humidity", 9, 3},
};

// Where the screen's values start: its labels are 30 columns wide, "=" in column 29.
constexpr size_t kLabelWidth = 30;

// Converts the model-unit field with ToSi, then uses a fixed field of `width` and `decimals`, or a
// six-byte scientific field when decimals is negative. A per-length figure gets " per metre"
// instead of a symbol; a dimensionless one gets no unit.
std::string SiFigure(const ReportQuantity& q, const AtmosphereState& s) {
  const Real si = ToSi(q.dimension, s.*q.field);
  std::string text =
      q.decimals < 0 ? RealField(si, q.width, kSixByteSci) : FixedField(si, q.width, q.decimals);
  if (q.dimension == D::kPerLength) return text + " per metre";
  if (q.dimension != D::kNone) text += " " + std::string(SiSymbol(q.dimension));
  return text;
}

void AppendSiLine(std::string& out, const ReportQuantity& q, const AtmosphereState& s,
                  std::string_view label) {
  out += label;
  // Pads the label to 28 characters so "= " starts at column 29. For example, "Mach Number (M)"
  // (15 characters) gets 13 blanks, and the empty label of the both-units line gets 28. The min
  // keeps a label longer than 28 from underflowing the count; such a label gets no padding.
  out.append(kLabelWidth - 2 - std::min(label.size(), kLabelWidth - 2), ' ');
  out += "= ";
  out += SiFigure(q, s);
  out += '\n';
}

// The longest key of a quantity ("ReynoldsPerMetre").
constexpr size_t kMaxKeyLength = 16;

// Each key needs room for two quotes, a colon and a blank in a block (16 + 4 <= 32). This check
// runs at compile time, so a longer key fails the build instead of overrunning a block.
constexpr bool KeysFit() {
  for (const ReportQuantity& q : kQuantities) {
    if (q.key.size() > kMaxKeyLength || q.si_key.size() > kMaxKeyLength) return false;
  }
  return true;
}
static_assert(KeysFit());

// A short text in a block of fixed size, copied whole: a JSON member's name costs two moves
// instead of a call to copy a few bytes. The writer's room covers the block past the text.
constexpr size_t kBlockSize = 32;
struct ShortText {
  char text[kBlockSize] = {};
  size_t size = 0;
};
// Again copies a whole block starting at an earlier number's text, so a shortest number must also
// fit in a block.
static_assert(kMaxKeyLength + 4 <= kBlockSize && kShortestMaxLength <= kBlockSize);

// "\"key\": ".
constexpr ShortText MemberName(std::string_view key) {
  // For "Hc" this gives the six characters "Hc": plus a blank, followed by zero bytes up to the
  // block's end.
  ShortText name;
  name.text[name.size++] = '"';
  for (const char c : key) name.text[name.size++] = c;
  for (const char c : std::string_view("\": ")) name.text[name.size++] = c;
  return name;
}

// Each quantity's member name in the model's units and in SI.
constexpr auto kMemberNames = [] {
  // Indexed [quantity][si]: index 0 holds the model-unit name, index 1 the SI name.
  std::array<std::array<ShortText, 2>, kQuantities.size()> names{};
  for (size_t i = 0; i < kQuantities.size(); ++i)
    names[i] = {MemberName(kQuantities[i].key), MemberName(kQuantities[i].si_key)};
  return names;
}();

// Writes at the end of a string through a pointer, in room made once: a table row's dozens of
// numbers grow the string once instead of once each. The string is cut to what was written
// when the writer ends; the caller makes room enough for all it writes.
class RoomWriter {
 public:
  // `at_` points into the string's buffer. Anything else that grows `out` while the writer lives
  // could reallocate that buffer and leave `at_` dangling.
  RoomWriter(std::string& out, size_t room) : out_(out) {
    const size_t start = out.size();
    out.resize(start + room);
    at_ = out.data() + start;
  }
  // Cuts the string back from the room reserved to what was actually written.
  ~RoomWriter() { out_.resize(static_cast<size_t>(at_ - out_.data())); }
  RoomWriter(const RoomWriter&) = delete;
  RoomWriter& operator=(const RoomWriter&) = delete;

  void Char(char c) { *at_++ = c; }
  void Text(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // A short text, its block copied whole.
  void Block(const ShortText& text) {
    // Copies all 32 bytes but advances only by the text's size. The bytes past the text are
    // overwritten by the next write or cut by the destructor, which is why the caller's room
    // includes a block beyond the last text.
    std::memcpy(at_, text.text, kBlockSize);
    at_ += text.size;
  }
  // Text written before by this writer, at least a block before the end, copied as a block.
  void Again(std::string_view earlier) {
    // The earlier text must lie at least a block behind `at_`, so that the 32-byte source and
    // destination do not overlap, as memcpy requires.
    std::memcpy(at_, earlier.data(), kBlockSize);
    at_ += earlier.size();
  }
  // The number's text, as written (valid while the writer lives).
  std::string_view Number(double value) {
    char* const start = at_;
    // The returned view stays valid only while no reallocation happens, that is, while the writer
    // lives.
    at_ = WriteShortest(at_, value);
    return {start, static_cast<size_t>(at_ - start)};
  }
  // The separator of JSON members: ", " on one line (a negative indent), "," before a line end.
  void Separator(int indent) {
    Char(',');
    if (indent < 0) Char(' ');
  }
  // A line end and `indent` blanks; nothing for a negative indent (one line).
  void Indent(int indent) {
    if (indent < 0) return;
    Char('\n');
    // A non-negative indent writes a line end and then `indent` blanks.
    std::memset(at_, ' ', static_cast<size_t>(indent));
    at_ += indent;
  }

 private:
  std::string& out_;
  char* at_;
};

// Does the same as RoomWriter::Indent, but grows the string directly.
void AppendIndent(std::string& out, int indent) {
  if (indent < 0) return;
  out += '\n';
  out.append(static_cast<size_t>(indent), ' ');
}

}  // namespace

void AppendNumber(std::string& out, Real value, int digits) {
  // When digits is 0 or negative, the shortest round-trip form is used.
  if (digits > 0) {
    out += SignificantText(value, digits);
  } else {
    AppendShortest(out, value);
  }
}

Real ColumnValue(const OutputColumn& column, const AtmosphereState& state) {
  Real internal = state.*column.quantity->field;
  // A dry condition's virtual temperature field is 0, so its static temperature is given instead.
  // A unit chosen in the column overrides the si flag.
  if (column.quantity->field == &S::VirtualTemperature && internal == 0) internal = state.TAS;
  if (column.unit != nullptr) return column.unit->from_internal(internal);
  return column.si ? ToSi(column.quantity->dimension, internal) : internal;
}

bool ColumnHasValue(const OutputColumn& column, const AtmosphereState& state) {
  // Only a dewpoint of exactly 0 counts as absent; every other quantity always has a value.
  return !(column.quantity->field == &S::Dewpoint && state.Dewpoint == 0);
}

std::vector<OutputColumn> DefaultColumns(UnitSystem units) {
  std::vector<OutputColumn> columns;
  auto add = [&](const ReportQuantity& q, bool si) {
    OutputColumn c{&q, nullptr, si, std::string(si ? q.si_key : q.key)};
    const std::string_view unit = si ? SiSymbol(q.dimension) : InternalSymbol(q.dimension);
    if (!unit.empty()) c.header += "[" + std::string(unit) + "]";
    columns.push_back(std::move(c));
  };
  // Imperial writes only the model-unit columns. Si writes only SI columns, since SiColumn is true
  // for each quantity there. Both writes the model-unit columns first, then the SI ones whose
  // symbol differs.
  if (units != UnitSystem::kSi) {
    for (const ReportQuantity& q : kQuantities) add(q, false);
  }
  if (units != UnitSystem::kImperial) {
    for (const ReportQuantity& q : kQuantities) {
      if (SiColumn(q, units)) add(q, true);
    }
  }
  return columns;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 0x7F out of tolower's negative, undefined range.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

Outcome<OutputColumn> ColumnNamed(std::string_view written) {
  written = TrimmedBlanks(written);
  std::string_view name = written, unit;
  if (const size_t open = written.find('['); open != std::string_view::npos) {
    // "vc[kt" is refused here. The first '[' splits the text, and the unit runs up to the final
    // ']'.
    if (!written.ends_with(']')) return Refusal{"", "", "a unit is written in brackets, as vc[kt]"};
    name = TrimmedBlanks(written.substr(0, open));
    // For " vc [ kt ] " this gives the name "vc" and the unit "kt".
    unit = TrimmedBlanks(written.substr(open + 1, written.size() - open - 2));
  }
  // The screen's name of the static temperature is taken too.
  if (SameIgnoringCase(name, "TAS")) name = "SAT";
  // The dry quantities are searched first, then the humid ones; the first key or SI key that
  // matches is taken.
  std::vector<const ReportQuantity*> known;
  for (const ReportQuantity& q : kQuantities) known.push_back(&q);
  for (const ReportQuantity& q : kHumidQuantities) known.push_back(&q);
  for (const ReportQuantity* quantity : known) {
    const ReportQuantity& q = *quantity;
    if (!SameIgnoringCase(name, q.key) && !SameIgnoringCase(name, q.si_key)) continue;
    OutputColumn c{&q, nullptr, false, std::string(q.key)};
    // Only a per-length quantity named by its SI key ("reynoldsPerMetre") becomes an SI column.
    // Other SI keys equal their model keys.
    if (q.dimension == D::kPerLength && SameIgnoringCase(name, q.si_key)) c.si = true;
    if (!unit.empty()) {
      c.unit = FindUnit(q.dimension == D::kPerLength ? D::kNone : q.dimension, unit);
      // A unit is refused for a ratio and for the per-length quantity even if FindUnit would find
      // one for kNone.
      if (c.unit == nullptr || q.dimension == D::kNone || q.dimension == D::kPerLength) {
        return Refusal{"", "",
                       "unknown unit \"" + std::string(unit) + "\" for " + std::string(q.key) +
                           " (" + std::string(UnitList(q.dimension)) + ")"};
      }
      // The header uses the quantity table's key and the unit table's symbol, not the text as
      // typed.
      c.header += "[" + std::string(c.unit->symbol) + "]";
    } else {
      const std::string_view symbol = InternalSymbol(q.dimension);
      if (c.si)
        c.header = std::string(q.si_key) + "[" + std::string(SiSymbol(q.dimension)) + "]";
      else if (!symbol.empty())
        c.header += "[" + std::string(symbol) + "]";
    }
    return c;
  }
  // An empty item also ends here, for example the one after a trailing comma in "hc,".
  return Refusal{"", "", "no quantity \"" + std::string(name) + "\""};
}

Outcome<std::vector<OutputColumn>> ColumnsNamed(std::string_view list) {
  std::vector<OutputColumn> columns;
  while (true) {
    const size_t comma = list.find(',');
    // The first refusal stops the list, and no columns are returned.
    const Outcome<OutputColumn> column = ColumnNamed(list.substr(0, comma));
    if (!column) return column.refusal();
    columns.push_back(*column);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return columns;
}

std::vector<OutputColumn> HumidColumns() {
  // The list is fixed text, so its outcome is used without a check. Every name and unit in it must
  // stay known to ColumnNamed.
  return *ColumnsNamed("e[Pa],Tv[K],Dewpoint[K],RH");
}

std::vector<OutputColumn> CardColumns(UnitSystem units) {
  switch (units) {
    case UnitSystem::kSi:
      return *ColumnsNamed("Hc[m],Hd[m],Vc[m/s],Vt[m/s],Ve[m/s],Mach,SAT[C],TAT[C]");
    case UnitSystem::kBoth:
      return *ColumnsNamed(
          "Hc[ft],Hc[m],Hd[ft],Hd[m],Vc[kt],Vc[m/s],Vt[kt],Vt[m/s],Ve[kt],Ve[m/s],Mach,SAT[C],"
          "TAT[C]");
    case UnitSystem::kImperial:
      break;
  }
  // UnitSystem::kImperial breaks out of the switch and reaches this list.
  return *ColumnsNamed("Hc[ft],Hd[ft],Vc[kt],Vt[kt],Ve[kt],Mach,SAT[C],TAT[C]");
}

int ScreenDecimals(const OutputColumn& column) {
  // The decimals belong to the quantity, whatever unit the column converts to.
  return column.quantity->decimals;
}

std::string ColumnText(const OutputColumn& column, const AtmosphereState& state, int digits) {
  if (!ColumnHasValue(column, state)) return {};
  const Real value = ColumnValue(column, state);
  const int decimals = ScreenDecimals(column);
  // Mach with digits 0 gets 5 decimals with no padding. Reynolds, whose decimals are -1, gets a
  // 12-wide scientific field.
  return digits > 0      ? SignificantText(value, digits)
         : decimals >= 0 ? FixedField(value, 0, decimals, kDoubleRange)
                         : RealField(value, 12, kSixByteSci);
}

bool SiColumn(const ReportQuantity& q, UnitSystem units) {
  return units == UnitSystem::kSi || SiSymbol(q.dimension) != InternalSymbol(q.dimension);
}

std::span<const ReportQuantity> ReportQuantities() {
  return kQuantities;
}

void AppendText(std::string& out, const AtmosphereState& state, UnitSystem units,
                std::span<const std::string_view> marked) {
  // Index 3 is screen row 4, the first quantity row.
  const std::vector<std::string> rows = ScreenRows(state);
  for (size_t i = 0; i < kQuantities.size(); ++i) {
    const ReportQuantity& q = kQuantities[i];
    // Keys are matched exactly, including case.
    const bool given = std::find(marked.begin(), marked.end(), q.key) != marked.end();
    if (units == UnitSystem::kSi) {
      AppendSiLine(out, q, state, q.label);
      // The mark goes in before the line end that AppendSiLine already wrote.
      if (given) out.insert(out.size() - 1, " *");
      continue;
    }
    out += rows[3 + i];
    if (given) out += " *";
    out += '\n';
    // With both units, a line with an empty label follows each row that has a unit, putting its
    // "=" under the screen's.
    if (units == UnitSystem::kBoth && q.dimension != D::kNone) AppendSiLine(out, q, state, "");
  }
}

void AppendCsvField(std::string& out, std::string_view text) {
  // The text say "hi" has quotes, so it becomes "say ""hi""", each quote doubled inside the outer
  // quotes.
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                                        text.front() == '\t' || text.back() == '\t'));
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
  // Plain printable ASCII needs no escape: the common cell goes straight through.
  bool plain = true;
  // Any control byte, quote, backslash or byte above 0x7E sends the text through nlohmann::json.
  // That library writes it unescaped where it can and replaces invalid UTF-8 with U+FFFD.
  for (char c : text) plain &= c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  if (plain) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendCsvHeader(std::string& out, std::span<const OutputColumn> columns) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    // Headers go in as they are, without CSV quoting.
    out += columns[i].header;
  }
}

void AppendCsvValues(std::string& out, const AtmosphereState& state,
                     std::span<const OutputColumn> columns, int digits) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ',';
    // An absent value still gets its comma, so every row keeps the header's field count.
    if (ColumnHasValue(columns[i], state))
      AppendNumber(out, ColumnValue(columns[i], state), digits);
  }
}

void AppendJsonColumns(std::string& out, const AtmosphereState& state,
                       std::span<const OutputColumn> columns, int digits, int indent) {
  for (size_t i = 0; i < columns.size(); ++i) {
    // With indent -1 all members go on one line, separated by ", ". Otherwise each member starts a
    // new indented line after a ",".
    if (i > 0) out += indent < 0 ? ", " : ",";
    AppendIndent(out, indent);
    AppendJsonString(out, columns[i].header);
    out += ": ";
    if (ColumnHasValue(columns[i], state)) {
      AppendNumber(out, ColumnValue(columns[i], state), digits);
    } else {
      out += "null";
    }
  }
}

void AppendCsvHeader(std::string& out, UnitSystem units) {
  AppendCsvHeader(out, DefaultColumns(units));
}

void AppendCsvValues(std::string& out, const AtmosphereState& state, UnitSystem units) {
  // There are at most two numbers per quantity (model and SI), each at most kShortestMaxLength
  // characters plus a comma. Numbers are always written in their shortest form here.
  RoomWriter w(out, 2 * kQuantities.size() * (kShortestMaxLength + 1));
  bool first = true;
  auto value = [&](Real v) {
    if (!first) w.Char(',');
    first = false;
    w.Number(v);
  };
  if (units != UnitSystem::kSi) {
    for (const ReportQuantity& q : kQuantities) value(state.*q.field);
  }
  if (units != UnitSystem::kImperial) {
    for (const ReportQuantity& q : kQuantities) {
      if (SiColumn(q, units)) value(ToSi(q.dimension, state.*q.field));
    }
  }
}

void AppendJsonMembers(std::string& out, const AtmosphereState& state, UnitSystem units,
                       int indent) {
  // The si object's members are indented two blanks deeper than the outer ones.
  const size_t depth = indent < 0 ? 0 : static_cast<size_t>(indent) + 2;
  RoomWriter w(
      out,
      (2 * kQuantities.size() + 2) * (kMaxKeyLength + kShortestMaxLength + depth + 8) + kBlockSize);
  // Each model-unit value's text: an SI value that is the very same double (a ratio, a
  // temperature in K) is written again from it instead of searching its digits twice.
  std::array<std::string_view, kQuantities.size()> written;
  auto members = [&](bool si, int depth) {
    for (size_t i = 0; i < kQuantities.size(); ++i) {
      const ReportQuantity& q = kQuantities[i];
      if (i > 0) w.Separator(indent);
      w.Indent(depth);
      w.Block(kMemberNames[i][si]);
      const Real value = state.*q.field;
      const Real shown = si ? ToSi(q.dimension, value) : value;
      // Comparing bits means only an identical double, such as a ratio or a kelvin figure, reuses
      // its text. The model-unit pass always sets written[i] before this SI pass reads it.
      if (si && std::bit_cast<uint64_t>(shown) == std::bit_cast<uint64_t>(value)) {
        w.Again(written[i]);
      } else {
        written[i] = w.Number(shown);
      }
    }
  };
  members(false, indent);
  // With imperial units there is no si object; the braces of the outer object are the caller's.
  if (units == UnitSystem::kImperial) return;
  w.Separator(indent);
  w.Indent(indent);
  w.Text(std::string_view("\"si\": {"));
  members(true, indent < 0 ? -1 : indent + 2);
  // The si object's closing brace goes on its own line at the outer indentation, or right after
  // its last member on one line.
  w.Indent(indent);
  w.Char('}');
}
