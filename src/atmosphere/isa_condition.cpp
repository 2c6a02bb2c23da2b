// The 1976 condition is solved in one pass: the pressure altitude from the pressure fact (the
// layer's pressure law inverted in closed form), the temperature at it, then the speed fact
// turned into a Mach number and the calibrated airspeed, from which RecomputeIsa derives the rest.
#include "atmosphere/isa_condition.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "airdata/quantity_units.h"

using namespace isa1976;

namespace {

enum class FactClass { kPressure, kTemperature, kSpeed, kRecovery, kDensity, kNone };

FactClass ClassOf(std::string_view name) {
  if (name == "hc" || name == "pa" || name == "delta") return FactClass::kPressure;
  if (name == "oat" || name == "dtemp" || name == "theta" || name == "a")
    return FactClass::kTemperature;
  if (name == "sigma" || name == "rho") return FactClass::kDensity;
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

namespace {

// The temperature deviation, K, at geopotential altitude `h` of a temperature fact: a
// deviation as given, or a static temperature (of --oat, --theta or --a) less the standard one.
double DeviationAt(const OptionFact& fact, double value, double h) {
  const std::string_view name = fact.option->name;
  if (name == "dtemp") return value;
  const Isa1976Point standard = Isa1976At(h);
  double kelvin = value;  // --oat
  if (name == "theta") kelvin = value * kSeaLevelTemperature;
  if (name == "a") {
    // The speed of sound gives the molecular-scale temperature, a^2 / (gamma R).
    const double a = value * kMetresPerFoot;
    kelvin = a * a / (kGamma * kR) * standard.temperature / standard.molecular_temperature;
  }
  return kelvin - standard.temperature;
}

// The density, kg/m3, of a density fact.
double DensityOf(const OptionFact& fact, double value) {
  return fact.option->name == "sigma" ? value * Isa1976SeaLevelDensity() : value * kKgM3PerSlugFt3;
}

// The geopotential altitude where the density is `density` on the day the temperature fact
// (or the standard day) gives: density falls with the altitude, so bisection over the range.
std::optional<double> AltitudeOfDensity(double density, const OptionFact* t, double t_value) {
  auto density_at = [&](double h) {
    return Isa1976At(h, t ? DeviationAt(*t, t_value, h) : 0).density;
  };
  double lo = GeopotentialFromGeometric(kLowestGeometric);
  double hi = GeopotentialFromGeometric(kHighestGeometric);
  if (!(density <= density_at(lo) && density >= density_at(hi))) return std::nullopt;
  for (int i = 0; i < 200; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (density_at(mid) > density ? lo : hi) = mid;
  }
  return lo + (hi - lo) / 2;
}

}  // namespace

Outcome<IsaCondition> SolveIsaCondition(std::span<const OptionFact> facts, bool geometric) {
  const OptionFact* given[5] = {};
  double values[5] = {};
  for (const OptionFact& fact : facts) {
    const FactClass c = ClassOf(fact.option->name);
    if (c == FactClass::kNone) return RefusedFor(fact, "is taken only with --model classic");
    const int i = static_cast<int>(c);
    if (given[i] != nullptr) {
      return Refusal{Dashed(*given[i]) + ", " + Dashed(fact), "",
                     "two facts of one kind (a pressure level, a temperature, a density or a "
                     "speed)"};
    }
    const Outcome<Real> value = ReadOptionValue(*fact.option, fact.value);
    if (!value) return RefusedFor(fact, value.refusal().why);
    given[i] = &fact;
    values[i] = *value;
  }
  const OptionFact* p = given[0];
  const OptionFact* t = given[1];
  const OptionFact* d = given[4];
  if (p && t && d) {
    return Refusal{Dashed(*p) + ", " + Dashed(*t) + ", " + Dashed(*d), "",
                   "fix the pressure level, the temperature and the density at once"};
  }
  if (d && !(values[4] > 0)) return RefusedFor(*d, "must be more than 0");
  IsaCondition c;
  AtmosphereState& s = c.state;
  double h = 0;
  if (p) {
    const Outcome<double> altitude = PressureAltitude(*p, values[0], geometric);
    if (!altitude) return altitude.refusal();
    h = *altitude;
  } else if (d) {
    const std::optional<double> found = AltitudeOfDensity(DensityOf(*d, values[4]), t, values[1]);
    if (!found) {
      return Refusal{t ? Dashed(*d) + ", " + Dashed(*t) : Dashed(*d), "",
                     "give no pressure altitude from -5 km to 86 km (geometric)"};
    }
    h = *found;
  }
  s.Hc = h / kMetresPerFoot;
  if (t || (p && d)) {
    s.StdAtmosphere = false;
    if (t) {
      s.Dtemp = DeviationAt(*t, values[1], h);
    } else {
      // The density at the pressure level: rho = P / (R TM), so TM and the kinetic temperature.
      const Isa1976Point standard = Isa1976At(h);
      const double tm = standard.pressure / (kR * DensityOf(*d, values[4]));
      s.Dtemp = tm * standard.temperature / standard.molecular_temperature - standard.temperature;
    }
    const double kelvin = Isa1976Temperature(h) + s.Dtemp;
    const std::string named = t ? Dashed(*t) : Dashed(*p) + ", " + Dashed(*d);
    if (kelvin < CelsiusToKelvin(-100) || kelvin > CelsiusToKelvin(200))
      return Refusal{named, "", "gives a static temperature outside -100 to 200 degrees C"};
    if (std::fabs(s.Dtemp) > 100)
      return Refusal{named, "", "gives a deviation outside -100 to 100 degrees C"};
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
