// The 1976 properties written out. Imperial factors: 1 ft = 0.3048 m (exact), 1 W/(m K) =
// 0.577789 BTU/(h ft F) (international table BTU), ft/s2, per ft3 and ft2/s from the metre.
#include "atmosphere/isa_report.h"

#include <array>
#include <string_view>

#include "airdata/quantity_units.h"
#include "numbers/number_format.h"

namespace {

// One 1976 property: its key and label, the Isa1976Point member holding the SI value, both unit
// names, and the factor that turns the SI value into the imperial one.
struct IsaQuantity {
  std::string_view key;
  std::string_view label;
  double Isa1976Point::*field;
  std::string_view si_unit;
  std::string_view imperial_unit;
  double imperial_per_si;
};

// Feet per metre. Squared, it converts m2/s to ft2/s. Number density is per volume, so its factor
// is the reciprocal of the cube: n per m3 times (0.3048)^3 gives n per ft3.
constexpr double kFt = 1 / kMetresPerFoot;

constexpr std::array kIsaQuantities = {
    IsaQuantity{"Z", "Geometric Altitude (Z)", &Isa1976Point::geometric, "m", "ft", kFt},
    IsaQuantity{"H", "Geopotential Altitude (H)", &Isa1976Point::geopotential, "m", "ft", kFt},
    IsaQuantity{"KinViscosity", "Kinematic Viscosity (nu)", &Isa1976Point::kinematic_viscosity,
                "m2/s", "ft2/s", kFt* kFt},
    IsaQuantity{"Conductivity", "Thermal Conductivity (k)", &Isa1976Point::thermal_conductivity,
                "W/(m K)", "BTU/(h ft F)", 0.5777893},
    IsaQuantity{"MeanFreePath", "Mean Free Path (L)", &Isa1976Point::mean_free_path, "m", "ft",
                kFt},
    IsaQuantity{"NumberDensity", "Number Density (n)", &Isa1976Point::number_density, "1/m3",
                "1/ft3", 1 / (kFt * kFt * kFt)},
    IsaQuantity{"ParticleSpeed", "Mean Particle Speed (V)", &Isa1976Point::particle_speed, "m/s",
                "ft/s", kFt},
    IsaQuantity{"CollisionFrequency", "Collision Frequency (f)", &Isa1976Point::collision_frequency,
                "1/s", "1/s", 1},
    IsaQuantity{"Gravity", "Acceleration of Gravity (g)", &Isa1976Point::gravity, "m/s2", "ft/s2",
                kFt},
    IsaQuantity{"ScaleHeight", "Pressure Scale Height (Hp)", &Isa1976Point::scale_height, "m", "ft",
                kFt},
};

constexpr size_t kLabelWidth = 30;

// Each figure is a 12-wide field in the six-byte scientific form, then a space and its unit.
std::string Figure(double value, std::string_view unit) {
  std::string text = RealField(value, 12, kSixByteSci);
  text += ' ';
  text += unit;
  return text;
}

}  // namespace

void AppendIsaText(std::string& out, const Isa1976Point& point) {
  for (const IsaQuantity& q : kIsaQuantities) {
    const double si = point.*q.field;
    std::string line(q.label);
    line.resize(kLabelWidth - 2, ' ');
    line += "= ";
    // The imperial figure comes first, from the same SI value times the factor.
    line += Figure(si * q.imperial_per_si, q.imperial_unit);
    // Pads the line so the SI figure starts at column 60. If the line is already longer, at least
    // one space is kept.
    line.resize(std::max<size_t>(line.size() + 1, kLabelWidth + 30), ' ');
    line += Figure(si, q.si_unit);
    out += line;
    out += '\n';
  }
}

void AppendIsaCsvHeader(std::string& out, UnitSystem units) {
  auto column = [&](const IsaQuantity& q, std::string_view unit) {
    out += ',';
    out += q.key;
    out += '[';
    out += unit;
    out += ']';
  };
  // Any system other than kSi gets the imperial columns, and any system other than kImperial gets
  // the SI ones. When both appear, a property whose factor is 1 (collision frequency, 1/s either
  // way) gets no second SI column, since it would repeat the imperial one.
  if (units != UnitSystem::kSi) {
    for (const IsaQuantity& q : kIsaQuantities) column(q, q.imperial_unit);
  }
  if (units != UnitSystem::kImperial) {
    for (const IsaQuantity& q : kIsaQuantities) {
      if (units == UnitSystem::kSi || q.imperial_per_si != 1) column(q, q.si_unit);
    }
  }
}

void AppendIsaCsvValues(std::string& out, const Isa1976Point& point, UnitSystem units) {
  if (units != UnitSystem::kSi) {
    for (const IsaQuantity& q : kIsaQuantities) {
      out += ',';
      AppendShortest(out, point.*q.field * q.imperial_per_si);
    }
  }
  if (units != UnitSystem::kImperial) {
    for (const IsaQuantity& q : kIsaQuantities) {
      // This must skip exactly the columns the header skips, so each value stays under its own
      // heading.
      if (units != UnitSystem::kSi && q.imperial_per_si == 1) continue;
      out += ',';
      AppendShortest(out, point.*q.field);
    }
  }
}

void AppendIsaJsonMembers(std::string& out, const Isa1976Point& point, UnitSystem units,
                          int indent) {
  auto object = [&](std::string_view name, bool si) {
    // With a negative indent the whole object is written on one line, joined by ", ". Otherwise
    // each member goes on its own line at indent + 2, and the closing brace goes at indent.
    out += indent < 0 ? ", " : ",";
    if (indent >= 0) out += "\n" + std::string(static_cast<size_t>(indent), ' ');
    out += '"';
    out += name;
    out += "\": {";
    bool first = true;
    for (const IsaQuantity& q : kIsaQuantities) {
      if (!first) out += indent < 0 ? ", " : ",";
      first = false;
      if (indent >= 0) out += "\n" + std::string(static_cast<size_t>(indent) + 2, ' ');
      out += '"';
      out += q.key;
      out += "\": ";
      AppendShortest(out, si ? point.*q.field : point.*q.field * q.imperial_per_si);
    }
    if (indent >= 0) out += "\n" + std::string(static_cast<size_t>(indent), ' ');
    out += '}';
  };
  // Imperial values go under "isa" and SI values under "isa_si". Unlike the CSV columns, each
  // object lists every property, including those whose factor is 1.
  if (units != UnitSystem::kSi) object("isa", false);
  if (units != UnitSystem::kImperial) object("isa_si", true);
}
