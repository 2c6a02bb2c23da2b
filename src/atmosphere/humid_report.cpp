// The humid air's figures: pressures in Pa, temperatures in K (and deg C in text).
#include "atmosphere/humid_report.h"

#include <array>
#include <string_view>

#include "numbers/number_format.h"

namespace {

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
    line.resize(kLabelWidth - 2, ' ');
    line += "= ";
    line += FixedField(air.*q.field, 10, 3);
    line += ' ';
    line += q.unit;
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

void AppendHumidCsvValues(std::string& out, const HumidAir& air) {
  for (const HumidQuantity& q : kHumid) {
    out += ',';
    out += ShortestText(air.*q.field);
  }
}

void AppendHumidJsonMembers(std::string& out, const HumidAir& air, int indent) {
  out += indent < 0 ? ", " : ",\n" + std::string(static_cast<size_t>(indent), ' ');
  out += "\"humid\": {";
  bool first = true;
  for (const HumidQuantity& q : kHumid) {
    if (!first) out += ", ";
    first = false;
    out += '"';
    out += q.key;
    out += "\": ";
    out += ShortestText(air.*q.field);
  }
  out += '}';
}
