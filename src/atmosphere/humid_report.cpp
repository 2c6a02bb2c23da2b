// The humid air's figures: pressures in Pa, temperatures in K (and deg C in text).
#include "atmosphere/humid_report.h"

#include <array>
#include <string_view>

#include "numbers/number_format.h"

namespace {

// One humid quantity: its key, unit and label, and a pointer to the HumidAir member it reads.
// Text, CSV and JSON all walk the same table, so they list the quantities in the same order.
struct HumidQuantity {
  std::string_view key;
  std::string_view unit;
  std::string_view label;
  double HumidAir::*field;
};

constexpr std::array kHumid = {
    HumidQuantity{"e", "Pa", "Vapour Pressure (e)", &HumidAir::vapour_pressure},
    HumidQuantity{"Tv", "K", "Virtual Temperature (Tv)", &HumidAir::virtual_temperature},
    HumidQuantity{"Dewpoint", "K", "Dewpoint (Td)", &HumidAir::dewpoint},
    HumidQuantity{"RH", "%", "Relative Humidity (RH)", &HumidAir::relative_humidity},
};

constexpr size_t kLabelWidth = 30;

}  // namespace

void AppendHumidText(std::string& out, const HumidAir& air) {
  for (const HumidQuantity& q : kHumid) {
    std::string line(q.label);
    // The label is padded to 28 characters and then "= " is added, so the value starts at column
    // 30. A label longer than 28 characters would be cut.
    line.resize(kLabelWidth - 2, ' ');
    line += "= ";
    line += FixedField(air.*q.field, 10, 3);
    line += ' ';
    line += q.unit;
    // Only kelvin quantities get a Celsius figure in brackets; for example, 293.15 K adds "(20.000
    // deg C)".
    if (q.unit == "K") line += "  (" + FixedField(air.*q.field - 273.15, 0, 3) + " deg C)";
    out += line;
    out += '\n';
  }
}

void AppendHumidCsvHeader(std::string& out) {
  for (const HumidQuantity& q : kHumid) {
    out += ',';
    out += q.key;
    out += '[';
    out += q.unit;
    out += ']';
  }
}

namespace {

// The four values, each after its separator; no dewpoint (dry air) an empty cell or null.
void AppendValues(std::string& out, const HumidAir& air, bool has_dewpoint,
                  std::string_view separator, std::string_view missing, bool keys) {
  for (const HumidQuantity& q : kHumid) {
    out += separator;
    if (keys) {
      out += '"';
      out += q.key;
      out += "\": ";
    }
    // Only the dewpoint can be missing. Every other field is written even for dry air.
    if (has_dewpoint || q.field != &HumidAir::dewpoint) {
      AppendShortest(out, air.*q.field);
    } else {
      out += missing;
    }
  }
}

// Dry air as humid air's figures: no vapour, the virtual temperature the static one.
HumidAir DryAir(double kelvin) {
  // Every other field keeps HumidAir's default value.
  HumidAir air;
  air.virtual_temperature = kelvin;
  return air;
}

void AppendJson(std::string& out, const HumidAir& air, bool has_dewpoint, int indent) {
  // A negative indent keeps the member on the current line. Otherwise a newline and `indent`
  // spaces come first.
  out += indent < 0 ? ", " : ",\n" + std::string(static_cast<size_t>(indent), ' ');
  out += "\"humid\": {";
  const size_t first = out.size();
  AppendValues(out, air, has_dewpoint, ", ", "null", true);
  // AppendValues writes ", " before every value, the first one included. Erasing those two
  // characters just after the brace leaves {"e": ..., "Tv": ...}.
  out.erase(first, 2);
  out += '}';
}

}  // namespace

void AppendHumidCsvValues(std::string& out, const HumidAir& air) {
  // Humid air always has a dewpoint. The dry variants pass false, so their dewpoint becomes an
  // empty CSV cell or a JSON null.
  AppendValues(out, air, true, ",", "", false);
}

void AppendDryCsvValues(std::string& out, double kelvin) {
  AppendValues(out, DryAir(kelvin), false, ",", "", false);
}

void AppendHumidJsonMembers(std::string& out, const HumidAir& air, int indent) {
  AppendJson(out, air, true, indent);
}

void AppendDryJsonMembers(std::string& out, double kelvin, int indent) {
  AppendJson(out, DryAir(kelvin), false, indent);
}
