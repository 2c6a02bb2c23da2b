// The calculator's quantities written without a screen: the screen's rows as text, the SI
// figures, CSV fields and JSON members. Every function appends to a string and writes
// nothing; every state written is one the screen can show, so no figure is NaN or infinite.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "airdata/atmosphere_state.h"
#include "airdata/quantity_units.h"
#include "numbers/refusal.h"

enum class UnitSystem { kImperial, kSi, kBoth };

// One shown quantity, in the order of the screen's rows 4 to 22 (one row each).
struct ReportQuantity {
  std::string_view key;     // JSON and CSV name in the model's units
  std::string_view si_key;  // the same in SI units
  Real AtmosphereState::*field;
  Dimension dimension;
  std::string_view label;  // the SI text's label
  int width;               // the SI text's field: fixed w:d, or scientific when decimals < 0
  int decimals;
};
std::span<const ReportQuantity> ReportQuantities();

// Text: the screen's rows 4 to 22 (imperial), the quantities in SI units one a row (si), or
// each screen row followed by its SI figures where it has a unit (both). Lines end in "\n".
// The lines of the quantities whose keys are in `marked` (the given ones) end in " *".
void AppendText(std::string& out, const AtmosphereState& state, UnitSystem units,
                std::span<const std::string_view> marked = {});

// A CSV field, quoted when it holds a comma, a quote, a line end or outer blanks.
void AppendCsvField(std::string& out, std::string_view text);
// A JSON string, escaped; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Whether a quantity has an SI column: always with si; with both only where its SI unit
// differs from the model's (a ratio or a kelvin figure would repeat a column of the same name).
bool SiColumn(const ReportQuantity& q, UnitSystem units);

// One output column: a quantity in a unit.
struct OutputColumn {
  const ReportQuantity* quantity;
  const Unit* unit;    // the unit chosen, or nullptr for the model's (or SI's when `si`)
  bool si;             // the SI column of --units si or both
  std::string header;  // "Vc[kt]", "Mach"
};

// The columns of --units: the model's units, the SI ones, or both where they differ.
std::vector<OutputColumn> DefaultColumns(UnitSystem units);
// One column as a --columns list such as "hc[ft],vc[kt],mach,sat[C]": the quantities' keys in any
// case (SAT, or the screen's TAS, for the static temperature), each with an optional unit in
// brackets (blanks around it allowed), and the whole list. A refusal gives why.
Outcome<OutputColumn> ColumnNamed(std::string_view written);
Outcome<std::vector<OutputColumn>> ColumnsNamed(std::string_view list);
// The humid air's columns in the units of its own figures: e[Pa], Tv[K], Dewpoint[K], RH.
std::vector<OutputColumn> HumidColumns();
// A card-sized set for text tables: Hc, Hd (ft), Vc, Vt, Ve (kt), Mach, SAT, TAT (C); with si
// the altitudes in m and the speeds in m/s, with both each altitude and speed in both.
std::vector<OutputColumn> CardColumns(UnitSystem units);
// A column's value in its unit (a dry condition's virtual temperature is its static one).
Real ColumnValue(const OutputColumn& column, const AtmosphereState& state);
// Whether the condition has the column's quantity: dry air has no dewpoint (its cell is empty
// in CSV and text, null in JSON).
bool ColumnHasValue(const OutputColumn& column, const AtmosphereState& state);
// The decimals the screen shows the column's quantity with (scientific when negative).
int ScreenDecimals(const OutputColumn& column);
// A column's value as text: `digits` significant digits, or with the screen's decimals when 0;
// "" when the condition has no such quantity.
std::string ColumnText(const OutputColumn& column, const AtmosphereState& state, int digits);
// A number with `digits` significant digits, or in the shortest round-trip form when 0.
void AppendNumber(std::string& out, Real value, int digits);

// Columns as CSV: the header and one row, without a line end; JSON members "Vc[kt]": 120.
void AppendCsvHeader(std::string& out, std::span<const OutputColumn> columns);
void AppendCsvValues(std::string& out, const AtmosphereState& state,
                     std::span<const OutputColumn> columns, int digits);
void AppendJsonColumns(std::string& out, const AtmosphereState& state,
                       std::span<const OutputColumn> columns, int digits, int indent);

// The CSV header of the quantities ("Hc[ft],...") and one row of values, without a line end.
void AppendCsvHeader(std::string& out, UnitSystem units);
void AppendCsvValues(std::string& out, const AtmosphereState& state, UnitSystem units);
// The members of a JSON object (without the braces): the quantities in the model's units,
// then with si or both an "si" object. `indent` is the members' indentation, or -1 for one
// line.
void AppendJsonMembers(std::string& out, const AtmosphereState& state, UnitSystem units,
                       int indent);
