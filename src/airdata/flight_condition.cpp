// The flight condition solved once from its facts, on the chosen model's own laws (the two-layer
// model's or the 1976 standard atmosphere's).
#include "airdata/flight_condition.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "airdata/atmosphere_model.h"
#include "airdata/isa_air_data.h"
#include "airdata/quantity_units.h"

using namespace atmo;

namespace {

enum ClassBit : unsigned { kP = 1, kT = 2, kD = 4, kS = 8 };

unsigned ClassesOf(FactKind kind) {
  switch (kind) {
    case FactKind::kPressureAltitude:
    case FactKind::kStaticPressure:
    case FactKind::kPressureRatio:
      return kP;
    case FactKind::kStandardTemperature:
      return kP | kT;
    case FactKind::kStaticTemperature:
    case FactKind::kTemperatureDeviation:
    case FactKind::kTemperatureRatio:
    case FactKind::kSoundSpeed:
      return kT;
    case FactKind::kDensityRatio:
    case FactKind::kDensity:
      return kD;
    case FactKind::kVeAndMach:
      return kP | kS;
    case FactKind::kCalibratedAirspeed:
    case FactKind::kTrueAirspeed:
    case FactKind::kEquivalentAirspeed:
    case FactKind::kMach:
    case FactKind::kDynamicPressure:
    case FactKind::kImpactPressure:
      return kS;
    case FactKind::kTotalTemperature:
    case FactKind::kRecoveryFactor:
    case FactKind::kDewpoint:
    case FactKind::kRelativeHumidity:
      return 0;
  }
  return 0;
}

SolvedCondition Refused(std::vector<size_t> involved, std::string why) {
  std::sort(involved.begin(), involved.end());
  involved.erase(std::unique(involved.begin(), involved.end()), involved.end());
  SolvedCondition c;
  c.involved = std::move(involved);
  c.why = std::move(why);
  return c;
}

// The day's temperature: standard, a deviation from it, a static temperature (K) or a
// molecular-scale one (K, of a speed of sound).
struct Temperature {
  enum Kind { kStandard, kDeviation, kStatic, kMolecular } kind = kStandard;
  Real value = 0;
};

bool IsIsa(const ModelChoice& m) {
  return m.model == AirModel::kIsa;
}

// The model's sea-level temperature (K) and speed of sound (ft/s).
Real SeaLevelKelvin(const ModelChoice& m) {
  return IsIsa(m) ? isa1976::kSeaLevelTemperature : kSeaLevelTemperature;
}

Real SeaLevelSound(const ModelChoice& m) {
  return IsIsa(m) ? Isa1976SeaLevelSoundSpeed() / kMetresPerFoot : kSeaLevelSoundSpeed;
}

Real DeviationAt(const Temperature& t, Real hc, const ModelChoice& m) {
  if (t.kind == Temperature::kStandard) return 0;
  if (t.kind == Temperature::kDeviation) return t.value;
  if (!IsIsa(m)) return t.value - kSeaLevelTemperature * StandardTheta(hc);
  const Isa1976Point standard = Isa1976At(hc * kMetresPerFoot);
  const Real kelvin = t.kind == Temperature::kStatic
                          ? t.value
                          : t.value * standard.temperature / standard.molecular_temperature;
  return kelvin - standard.temperature;
}

using Humid = std::optional<Humidity>;

// The density of humid air in place of dry air's: sigma = delta / (Tv / Tsl) on the two-layer
// model; the dry density times T / Tv on the 1976 one (its density law p / (R TM) at Tv).
void ApplyHumidity(AtmosphereState& s, const Humid& humidity, const ModelChoice& m) {
  if (!humidity) return;
  const HumidAir air = HumidAirAt(s.TAS, s.Pa * kPascalsPerPsf, *humidity);
  s.VapourPressure = air.vapour_pressure / kPascalsPerPsf;
  s.VirtualTemperature = air.virtual_temperature;
  s.Dewpoint = air.dewpoint;
  s.RelativeHumidity = air.relative_humidity;
  const Real dry = s.sigma;
  if (IsIsa(m)) {
    s.sigma = dry * s.TAS / air.virtual_temperature;
    s.rho *= s.sigma / dry;
  } else {
    s.sigma = s.delta / (air.virtual_temperature / kSeaLevelTemperature);
    s.rho = kSeaLevelDensity * s.sigma;
    s.Hd = HcFromSigma(s.sigma);
  }
  s.KinViscosity *= dry / s.sigma;
}

// The model's atmosphere of `s` from Hc, Dtemp and StdAtmosphere (on the 1976 model without
// the density altitude, and its properties in `point`).
void ModelAtmosphere(AtmosphereState& s, const ModelChoice& m, Isa1976Point& point) {
  if (IsIsa(m)) {
    IsaAtmosphere(s, point);
  } else {
    ComputeAtmosphere(s);
  }
}

// Hc, the temperature -> the atmosphere's quantities of `s` (and the 1976 properties in
// `point`, on that model).
void SetAtmosphere(AtmosphereState& s, Real hc, const Temperature& t, const Humid& humidity,
                   const ModelChoice& m, Isa1976Point& point) {
  s.Hc = hc;
  s.StdAtmosphere = t.kind == Temperature::kStandard;
  s.Dtemp = DeviationAt(t, hc, m);
  ModelAtmosphere(s, m, point);
  ApplyHumidity(s, humidity, m);
}

// The same where only the atmosphere's quantities are wanted (a trial of a search).
void SetAtmosphere(AtmosphereState& s, Real hc, const Temperature& t, const Humid& humidity,
                   const ModelChoice& m) {
  Isa1976Point point;
  SetAtmosphere(s, hc, t, humidity, m, point);
}

// Mach, the atmosphere -> Vc, on the model.
void CalibratedFromMach(AtmosphereState& s, const ModelChoice& m) {
  if (IsIsa(m)) {
    s.Vc = IsaCalibratedFromMach(s.Mach, s.Pa * kPascalsPerPsf);
  } else {
    VcFromMach(s);
  }
}

// The rest of Recompute once the atmosphere (with the humid air's density when humid) is set:
// the speeds go from Vc, which is all the speed facts change, so the atmosphere is not computed
// again. A 1976 density altitude outside the model's range is NaN (refused once the condition
// is solved: a trial condition may have it).
void ComputeSpeeds(AtmosphereState& s, const ModelChoice& m) {
  if (!IsIsa(m)) {
    MachFromVc(s);
    ComputeAirData(s);
    return;
  }
  const std::optional<double> hd = Isa1976DensityAltitude(s.rho * kKgM3PerSlugFt3);
  s.Hd = hd ? *hd / kMetresPerFoot : NAN;
  IsaAirData(s);
}

// The pressure altitudes searched, ft: -5 km to 86 km (geometric on the 1976 model).
std::pair<Real, Real> SearchedRange(const ModelChoice& m) {
  if (!IsIsa(m)) return {kLowestSearchedAltitude, kHighestSearchedAltitude};
  return {GeopotentialFromGeometric(isa1976::kLowestGeometric) / kMetresPerFoot,
          GeopotentialFromGeometric(isa1976::kHighestGeometric) / kMetresPerFoot};
}

bool InSearchedRange(Real hc, const ModelChoice& m) {
  const auto [lo, hi] = SearchedRange(m);
  return hc >= lo && hc <= hi;
}

// The refusal of a pressure altitude out of the searched range.
std::string NoAltitude(const ModelChoice& m) {
  return IsIsa(m) ? "give no pressure altitude from -5 km to 86 km (geometric)"
                  : "give no pressure altitude from -5 km to 86 km";
}

// The density ratio of a density fact.
Real SigmaOf(const ConditionFact& f, const ModelChoice& m) {
  if (f.kind != FactKind::kDensity) return f.value;
  if (IsIsa(m)) return f.value * kKgM3PerSlugFt3 / Isa1976SeaLevelDensity();
  return f.value / kSeaLevelDensity;
}

// The facts sorted by class: the index of each class's fact, of the total temperature and of
// the recovery factor.
struct Sorted {
  std::optional<size_t> p, t, d, s, tat, trf, humid;
  Humid humidity;
};

// The pressure altitude where the density ratio is `sigma` on a day of deviation `dtemp`:
// sigma falls with the altitude, so bisection from -5 km to 86 km.
std::optional<Real> AltitudeOfDensity(Real sigma, const Temperature& t, const Humid& humidity,
                                      const ModelChoice& m) {
  auto sigma_at = [&](Real hc) {
    AtmosphereState s;
    SetAtmosphere(s, hc, t, humidity, m);
    return s.sigma;
  };
  auto [lo, hi] = SearchedRange(m);
  if (!(sigma <= sigma_at(lo) && sigma >= sigma_at(hi))) return std::nullopt;
  for (int i = 0; i < 200; ++i) {
    const Real mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (sigma_at(mid) > sigma ? lo : hi) = mid;
  }
  return lo + (hi - lo) / 2;
}

// The static temperature at pressure altitude `hc` where the humid air's density ratio is
// `sigma`: it falls as the temperature rises, so bisection over the screen's limits.
std::optional<Real> TemperatureOfDensity(Real sigma, Real hc, const Humid& humidity,
                                         const ModelChoice& m) {
  auto sigma_at = [&](Real kelvin) {
    AtmosphereState s;
    SetAtmosphere(s, hc, {Temperature::kStatic, kelvin}, humidity, m);
    return s.sigma;
  };
  Real lo = -100 + kKelvinAtZeroC, hi = 200 + kKelvinAtZeroC;
  if (!(sigma <= sigma_at(lo) && sigma >= sigma_at(hi))) return std::nullopt;
  for (int i = 0; i < 200; ++i) {
    const Real mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (sigma_at(mid) > sigma ? lo : hi) = mid;
  }
  return lo + (hi - lo) / 2;
}

// The condition with the static temperature fixed (a total temperature's trial value), or
// with no total temperature as temperature.
SolvedCondition SolveSorted(const std::vector<ConditionFact>& facts, const Sorted& k,
                            std::optional<Real> static_temperature, bool tat_is_speed,
                            const ModelChoice& m);

SolvedCondition SolveForTotalTemperature(const std::vector<ConditionFact>& facts, const Sorted& k,
                                         const ModelChoice& m) {
  const Real tat = facts[*k.tat].value;
  auto total_at = [&](Real t) { return SolveSorted(facts, k, t, false, m); };
  Real lo = -100 + kKelvinAtZeroC, hi = 200 + kKelvinAtZeroC;
  const SolvedCondition low = total_at(lo), high = total_at(hi);
  std::vector<size_t> involved = {*k.tat};
  if (k.s) involved.push_back(*k.s);
  if (!low.solved || !high.solved || !(tat >= low.state.TAT && tat <= high.state.TAT)) {
    return Refused(involved,
                   "give no static temperature from -100 to 200 degrees C (with the speed)");
  }
  for (int i = 0; i < 200; ++i) {
    const Real mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    const SolvedCondition c = total_at(mid);
    if (!c.solved) return c;
    (c.state.TAT < tat ? lo : hi) = mid;
  }
  return total_at(lo + (hi - lo) / 2);
}

Temperature TemperatureOf(const ConditionFact& f, const ModelChoice& m) {
  switch (f.kind) {
    case FactKind::kStaticTemperature:
      return {Temperature::kStatic, f.value};
    case FactKind::kTemperatureDeviation:
      return {Temperature::kDeviation, f.value};
    case FactKind::kTemperatureRatio:
      return {Temperature::kStatic, f.value * SeaLevelKelvin(m)};
    case FactKind::kSoundSpeed: {
      const Real ratio = f.value / SeaLevelSound(m);
      if (IsIsa(m)) return {Temperature::kMolecular, ratio * ratio * SeaLevelKelvin(m)};
      return {Temperature::kStatic, ratio * ratio * kSeaLevelTemperature};
    }
    default:
      return {};
  }
}

// The geopotential pressure altitude (ft) of a P fact on the 1976 model, NaN when it has none.
Real IsaAltitudeOf(const ConditionFact& f, const ModelChoice& m) {
  std::optional<double> metres;
  switch (f.kind) {
    case FactKind::kPressureAltitude:
      return m.geometric ? GeopotentialFromGeometric(f.value * kMetresPerFoot) / kMetresPerFoot
                         : f.value;
    case FactKind::kStaticPressure:
      metres = Isa1976AltitudeOfPressure(f.value * kPascalsPerPsf);
      break;
    case FactKind::kPressureRatio:
      metres = Isa1976AltitudeOfPressure(f.value * isa1976::kSeaLevelPressure);
      break;
    case FactKind::kStandardTemperature:
      metres = Isa1976AltitudeOfTemperature(f.value);
      break;
    case FactKind::kVeAndMach: {
      // Ve = M a0 delta^0.5 on either side of 80 km: a and sigma both follow TM.
      if (!(f.value > 0 && f.second > 0)) return NAN;
      const Real ratio = f.value / (SeaLevelSound(m) * f.second);
      metres = Isa1976AltitudeOfPressure(ratio * ratio * isa1976::kSeaLevelPressure);
      break;
    }
    default:
      return 0;
  }
  return metres ? *metres / kMetresPerFoot : NAN;
}

// The pressure altitude of a P fact, NaN when it has none.
Real AltitudeOf(const ConditionFact& f, const ModelChoice& m) {
  if (IsIsa(m)) return IsaAltitudeOf(f, m);
  switch (f.kind) {
    case FactKind::kPressureAltitude:
      return f.value;
    case FactKind::kStaticPressure:
      return f.value > 0 ? HcFromDelta(f.value / kSeaLevelPressure) : NAN;
    case FactKind::kPressureRatio:
      return f.value > 0 ? HcFromDelta(f.value) : NAN;
    case FactKind::kStandardTemperature: {
      const Real theta = f.value / kSeaLevelTemperature;
      // Colder than the standard tropopause: the standard day has no such altitude below it.
      return theta < kThetaThreshold ? kTropopauseAltitude : HcFromTheta(theta);
    }
    case FactKind::kVeAndMach: {
      if (!(f.value > 0 && f.second > 0)) return NAN;
      const Real ratio = f.value / (kSeaLevelSoundSpeed * f.second);
      return HcFromDelta(ratio * ratio);
    }
    default:
      return 0;
  }
}

// Sets the speed of `s` (its atmosphere computed) from the S fact.
void SetSpeed(AtmosphereState& s, const ConditionFact& f, const ModelChoice& m) {
  const Real at = IsIsa(m) ? s.At : std::sqrt(s.theta) * kSeaLevelSoundSpeed;
  auto true_airspeed = [&](Real vt) {
    s.Mach = vt / at;
    CalibratedFromMach(s, m);
  };
  switch (f.kind) {
    case FactKind::kCalibratedAirspeed:
      s.Vc = f.value;
      break;
    case FactKind::kTrueAirspeed:
      true_airspeed(f.value);
      break;
    case FactKind::kEquivalentAirspeed:
      true_airspeed(f.value / std::sqrt(s.sigma));
      break;
    case FactKind::kDynamicPressure:
      true_airspeed(std::sqrt(2 * f.value / s.rho));
      break;
    case FactKind::kMach:
      s.Mach = f.value;
      CalibratedFromMach(s, m);
      break;
    case FactKind::kVeAndMach:
      s.Mach = f.second;
      CalibratedFromMach(s, m);
      break;
    case FactKind::kImpactPressure:
      s.Qc = f.value;
      if (IsIsa(m)) {
        s.Vc = IsaCalibratedFromImpact(s.Qc * kPascalsPerPsf);
      } else {
        VcFromQc(s);
      }
      break;
    default:
      break;
  }
}

SolvedCondition SolveSorted(const std::vector<ConditionFact>& facts, const Sorted& k,
                            std::optional<Real> static_temperature, bool tat_is_speed,
                            const ModelChoice& m) {
  AtmosphereState s;
  Reinitialise(s);
  if (k.trf) s.TRF = facts[*k.trf].value;
  // The temperature as given; a density with a pressure level fixes it below.
  Temperature t;
  if (k.t) t = TemperatureOf(facts[*k.t], m);
  if (static_temperature) t = {Temperature::kStatic, *static_temperature};
  Real hc = 0;
  if (k.p) {
    hc = AltitudeOf(facts[*k.p], m);
    if (!(std::isfinite(hc) && InSearchedRange(hc, m))) return Refused({*k.p}, NoAltitude(m));
    if (k.d) {
      const Real sigma = SigmaOf(facts[*k.d], m);
      if (!(sigma > 0)) return Refused({*k.d}, "must be more than 0");
      if (k.humidity) {
        const std::optional<Real> kelvin = TemperatureOfDensity(sigma, hc, k.humidity, m);
        if (!kelvin) {
          return Refused({*k.p, *k.d, *k.humid},
                         "give a static temperature outside -100 to 200 degrees C");
        }
        t = {Temperature::kStatic, *kelvin};
      } else if (IsIsa(m)) {
        // rho = P / (R TM): the density at the pressure level gives TM.
        const Isa1976Point standard = Isa1976At(hc * kMetresPerFoot);
        const Real density = sigma * Isa1976SeaLevelDensity();
        t = {Temperature::kMolecular, standard.pressure / (isa1976::kR * density)};
      } else {
        AtmosphereState standard;
        SetAtmosphere(standard, hc, {}, std::nullopt, m);
        t = {Temperature::kStatic, standard.delta / sigma * kSeaLevelTemperature};
      }
    }
  } else if (k.d) {
    const Real sigma = SigmaOf(facts[*k.d], m);
    if (!(sigma > 0)) return Refused({*k.d}, "must be more than 0");
    std::optional<Real> found;
    if (k.humidity || t.kind == Temperature::kDeviation || IsIsa(m)) {
      found = AltitudeOfDensity(sigma, t, k.humidity, m);
    } else if (t.kind == Temperature::kStandard) {
      found = HcFromSigma(sigma);
    } else {
      found = HcFromDelta(sigma * t.value / kSeaLevelTemperature);
    }
    std::vector<size_t> involved = {*k.d};
    if (k.t) involved.push_back(*k.t);
    if (k.humid) involved.push_back(*k.humid);
    if (!found || !std::isfinite(*found) || !InSearchedRange(*found, m))
      return Refused(involved, NoAltitude(m));
    hc = *found;
  }
  SolvedCondition c;
  SetAtmosphere(s, hc, t, k.humidity, m, c.point);
  if (k.s) {
    const ConditionFact& f = facts[*k.s];
    if (f.value < 0) return Refused({*k.s}, "must be 0 or more");
    SetSpeed(s, f, m);
  } else if (tat_is_speed) {
    const Real ratio = facts[*k.tat].value / s.TAS - 1;
    std::vector<size_t> involved = {*k.tat};
    if (k.t) involved.push_back(*k.t);
    if (ratio < -1e-12) return Refused(involved, "give a total temperature below the static one");
    s.Mach = std::sqrt(std::max<Real>(ratio, 0) / (g1 * s.TRF));
    CalibratedFromMach(s, m);
  }
  ComputeSpeeds(s, m);
  c.solved = true;
  c.state = s;
  if (k.humidity) c.humid = HumidAirAt(s.TAS, s.Pa * kPascalsPerPsf, *k.humidity);
  return c;
}

// The facts that fix the temperature, for the refusal of a temperature out of its limits.
std::vector<size_t> TemperatureFacts(const Sorted& k) {
  std::vector<size_t> involved;
  if (k.t) involved.push_back(*k.t);
  if (k.d) involved.push_back(*k.d);
  if (k.p && k.d) involved.push_back(*k.p);
  if (k.tat && !k.t && !(k.p && k.d)) involved.push_back(*k.tat);
  return involved;
}

}  // namespace

SolvedCondition SolveCondition(const std::vector<ConditionFact>& facts, ModelChoice m) {
  Sorted k;
  std::optional<size_t>* slots[] = {&k.p, &k.t, &k.d, &k.s};
  for (size_t i = 0; i < facts.size(); ++i) {
    const FactKind kind = facts[i].kind;
    const bool humid = kind == FactKind::kDewpoint || kind == FactKind::kRelativeHumidity;
    if (kind == FactKind::kTotalTemperature || kind == FactKind::kRecoveryFactor || humid) {
      std::optional<size_t>& slot = humid                                 ? k.humid
                                    : kind == FactKind::kTotalTemperature ? k.tat
                                                                          : k.trf;
      if (slot) return Refused({*slot, i}, "are two facts of one kind");
      slot = i;
      continue;
    }
    const unsigned classes = ClassesOf(kind);
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (!(classes & (1u << bit))) continue;
      std::optional<size_t>& slot = *slots[bit];
      if (slot && *slot != i) {
        static constexpr const char* kNames[] = {"a pressure level", "a temperature", "a density",
                                                 "a speed"};
        return Refused({*slot, i}, std::string("are two facts of one kind (") + kNames[bit] + ")");
      }
      slot = i;
    }
  }
  if (k.p && k.t && k.d) {
    return Refused({*k.p, *k.t, *k.d},
                   "fix the pressure level, the temperature and the density at once");
  }
  if (k.trf) {
    const Real trf = facts[*k.trf].value;
    if (!(trf > 0 && trf <= 1)) return Refused({*k.trf}, "must be more than 0 and at most 1");
  }
  if (k.humid) {
    const ConditionFact& f = facts[*k.humid];
    if (f.kind == FactKind::kRelativeHumidity) {
      if (!(f.value > 0 && f.value <= 100))
        return Refused({*k.humid}, "must be more than 0 and at most 100");
      k.humidity = Humidity{Humidity::kRelativeHumidity, f.value};
    } else {
      k.humidity = Humidity{Humidity::kDewpoint, f.value};
    }
  }
  bool tat_is_speed = false;
  SolvedCondition c;
  if (k.tat && !k.t && !(k.p && k.d)) {
    c = SolveForTotalTemperature(facts, k, m);
  } else {
    if (k.tat && k.s) {
      std::vector<size_t> involved = {*k.tat, *k.s};
      if (k.t) involved.push_back(*k.t);
      if (k.d) involved.push_back(*k.d);
      return Refused(involved, "fix the temperature and the speed already");
    }
    tat_is_speed = k.tat.has_value();
    c = SolveSorted(facts, k, std::nullopt, tat_is_speed, m);
  }
  if (!c.solved) return c;
  const AtmosphereState& s = c.state;
  if (!(s.Dtemp >= -100 && s.Dtemp <= 100)) {
    return Refused(TemperatureFacts(k), "give a deviation outside -100 to 100 degrees C");
  }
  if (c.humid && c.humid->dewpoint > s.TAS * (1 + 1e-12)) {
    std::vector<size_t> involved = TemperatureFacts(k);
    involved.push_back(*k.humid);
    return Refused(involved, "give a dewpoint above the static temperature");
  }
  if (!std::isfinite(s.Hd)) {
    std::vector<size_t> involved;
    for (std::optional<size_t> i : {k.p, k.t, k.d, k.tat, k.humid}) {
      if (i) involved.push_back(*i);
    }
    return Refused(involved, "give a density altitude outside -5 km to 86 km (geometric)");
  }
  const Real celsius = s.TAS - kKelvinAtZeroC;
  if (!(celsius >= -100 - 1e-9 && celsius <= 200 + 1e-9)) {
    return Refused(TemperatureFacts(k), "give a static temperature outside -100 to 200 degrees C");
  }
  return c;
}
