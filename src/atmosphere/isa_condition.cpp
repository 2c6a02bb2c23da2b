// The 1976 condition is solved in one pass: the pressure altitude from the pressure fact (the
// layer's pressure law inverted in closed form), the temperature at it, then the speed fact
// turned into a Mach number and the calibrated airspeed, from which RecomputeIsa derives the rest.
#include "atmosphere/isa_condition.h"

#include <cmath>
#include <string_view>

#include "airdata/quantity_units.h"

using namespace isa1976;

namespace {

enum class FactClass { kPressure, kTemperature, kSpeed, kRecovery, kNone };

FactClass ClassOf(std::string_view name) {
  if (name == "hc" || name == "pa" || name == "delta") return FactClass::kPressure;
  if (name == "oat" || name == "dtemp") return FactClass::kTemperature;
  if (name == "vc" || name == "vt" || name == "ve" || name == "mach" || name == "q" || name == "qc")
    return FactClass::kSpeed;
  if (name == "trf") return FactClass::kRecovery;
  return FactClass::kNone;
}

std::string Dashed(const OptionFact& fact) {
  if (!fact.shown.empty()) return fact.shown;
  return "--" + std::string(fact.option->name);
}

Refusal RefusedFor(const OptionFact& fact, std::string why) {
  return {Dashed(fact), "", std::move(why)};
}

// The geopotential pressure altitude, m, of the pressure fact.
Outcome<double> PressureAltitude(const OptionFact& fact, double value, bool geometric) {
  const std::string_view name = fact.option->name;
  if (name == "hc") {
    const double metres = value * kMetresPerFoot;
    const double h = geometric ? GeopotentialFromGeometric(metres) : metres;
    if (!Isa1976InRange(h)) return RefusedFor(fact, "must be from -5 km to 86 km (geometric)");
    return h;
  }
  const double pressure = name == "pa" ? value * kPascalsPerPsf : value * kSeaLevelPressure;
  const std::optional<double> h = Isa1976AltitudeOfPressure(pressure);
  if (!h) return RefusedFor(fact, "gives a pressure altitude outside -5 km to 86 km (geometric)");
  return *h;
}

// The Mach number of the speed fact at a condition.
Outcome<double> MachOf(const OptionFact& fact, double value, const Isa1976Point& p) {
  if (value < 0) return RefusedFor(fact, "must be 0 or more");
  const std::string_view name = fact.option->name;
  const double rho0 = Isa1976SeaLevelDensity();
  if (name == "mach") return value;
  if (name == "vc") {
    const double qc =
        ImpactOverStatic(value * kMetresPerFoot / Isa1976SeaLevelSoundSpeed()) * kSeaLevelPressure;
    return MachOfImpactOverStatic(qc / p.pressure);
  }
  if (name == "qc") return MachOfImpactOverStatic(value * kPascalsPerPsf / p.pressure);
  double vt = value * kMetresPerFoot;  // m/s
  if (name == "ve") vt /= std::sqrt(p.density / rho0);
  if (name == "q") vt = std::sqrt(2 * value * kPascalsPerPsf / p.density);
  return vt / p.sound_speed;
}

// The calibrated airspeed, ft/s, of a Mach number at a condition.
double CalibratedAirspeed(double mach, const Isa1976Point& p) {
  const double qc = ImpactOverStatic(mach) * p.pressure;
  return MachOfImpactOverStatic(qc / kSeaLevelPressure) * Isa1976SeaLevelSoundSpeed() /
         kMetresPerFoot;
}

}  // namespace

Outcome<IsaCondition> SolveIsaCondition(std::span<const OptionFact> facts, bool geometric) {
  const OptionFact* given[4] = {};
  double values[4] = {};
  for (const OptionFact& fact : facts) {
    const FactClass c = ClassOf(fact.option->name);
    if (c == FactClass::kNone) return RefusedFor(fact, "is taken only with --model classic");
    const int i = static_cast<int>(c);
    if (given[i] != nullptr) {
      return Refusal{Dashed(*given[i]) + ", " + Dashed(fact), "",
                     "two facts of one kind (a pressure level, a temperature or a speed)"};
    }
    const Outcome<Real> value = ReadOptionValue(*fact.option, fact.value);
    if (!value) return RefusedFor(fact, value.refusal().why);
    given[i] = &fact;
    values[i] = *value;
  }
  IsaCondition c;
  AtmosphereState& s = c.state;
  double h = 0;
  if (const OptionFact* p = given[0]) {
    const Outcome<double> altitude = PressureAltitude(*p, values[0], geometric);
    if (!altitude) return altitude.refusal();
    h = *altitude;
  }
  s.Hc = h / kMetresPerFoot;
  if (const OptionFact* t = given[1]) {
    s.StdAtmosphere = false;
    s.Dtemp = t->option->name == "oat" ? values[1] - Isa1976Temperature(h) : values[1];
    const double kelvin = Isa1976Temperature(h) + s.Dtemp;
    if (kelvin < CelsiusToKelvin(-100) || kelvin > CelsiusToKelvin(200))
      return RefusedFor(*t, "gives a static temperature outside -100 to 200 degrees C");
    if (std::fabs(s.Dtemp) > 100)
      return RefusedFor(*t, "gives a deviation outside -100 to 100 degrees C");
  }
  if (const OptionFact* r = given[3]) {
    if (!(values[3] > 0 && values[3] <= 1))
      return RefusedFor(*r, "must be more than 0 and at most 1");
    s.TRF = values[3];
  }
  if (const OptionFact* v = given[2]) {
    const Outcome<double> mach = MachOf(*v, values[2], Isa1976At(h, s.StdAtmosphere ? 0 : s.Dtemp));
    if (!mach) return mach.refusal();
    s.Vc = CalibratedAirspeed(*mach, Isa1976At(h, s.StdAtmosphere ? 0 : s.Dtemp));
  }
  const Outcome<> computed = RecomputeIsa(s, c.point);
  if (!computed) return Refusal{"the condition", "", computed.refusal().why};
  return c;
}
