// One flight condition (on the two-layer model, or the 1976 one below) from facts given in any
// order. Each fact belongs to classes: P the pressure level, T the temperature, D the density,
// S the speed (a few to two of them, the recovery factor to none). At most one fact a class,
// and not P, T and D all three; a class not given takes its start-up value (pressure altitude
// 0, standard day, at rest), except that D without P fixes the pressure level and D with P
// fixes the temperature.
//
// Solving: the pressure altitude and the temperature first (in closed form where the model
// gives one: the inverse pressure and density laws; otherwise by bisection on the pressure
// altitude, or on the static temperature for a total temperature, to the double's resolution),
// then the Mach number, then the rest by Recompute as the screen computes it. With a dewpoint
// or a relative humidity the density is the humid air's (humid_air.h) in every relation that
// uses it (density ratio, density altitude, equivalent airspeed, dynamic pressure, Reynolds
// number), and a density fact is always solved by bisection.
//
// The same solver serves both models: the two-layer model's laws and the 1976 standard
// atmosphere's (isa_air_data.h), each with its own sea-level values and its own inverses
// (the 1976 pressure law inverted layer by layer; its standard temperature, which is not
// monotonic, read as the lowest altitude that has it). On the 1976 model a speed of sound gives
// the molecular-scale temperature (they differ from 80 to 86 km), the humid density is the dry
// density times T / Tv, and the 1976 kinetic and transport properties stay dry air's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "airdata/atmosphere_state.h"
#include "airdata/humid_air.h"
#include "airdata/standard_atmosphere_1976.h"

enum class FactKind {
  kPressureAltitude,      // ft
  kStaticPressure,        // lb/ft**2
  kPressureRatio,         // delta
  kStandardTemperature,   // K: the standard day whose temperature it is (P and T)
  kStaticTemperature,     // K
  kTemperatureDeviation,  // deg C
  kTemperatureRatio,      // theta: a static temperature of theta x the sea-level standard
  kSoundSpeed,            // ft/sec: the static temperature whose speed of sound it is
  kDensityRatio,          // sigma
  kDensity,               // slug/ft**3
  kCalibratedAirspeed,    // ft/sec
  kTrueAirspeed,          // ft/sec
  kEquivalentAirspeed,    // ft/sec
  kMach,
  kDynamicPressure,   // lb/ft**2
  kImpactPressure,    // lb/ft**2
  kVeAndMach,         // ft/sec and Mach (P and S)
  kTotalTemperature,  // K: T when nothing fixes T, otherwise S when no S fact, otherwise refused
  kRecoveryFactor,
  kDewpoint,          // K: the humid air's (its own class, with the relative humidity)
  kRelativeHumidity,  // percent
};

struct ConditionFact {
  FactKind kind;
  Real value = 0;
  Real second = 0;  // the Mach number of kVeAndMach
};

// The condition, or why not with the facts involved (their indices in the list given).
struct SolvedCondition {
  bool solved = false;
  AtmosphereState state;
  std::optional<HumidAir> humid;  // with a dewpoint or a relative humidity
  Isa1976Point point;             // the 1976 properties, on that model
  std::vector<size_t> involved;
  std::string why;
};

// The pressure altitudes searched, ft: -5 km to 86 km.
inline constexpr Real kLowestSearchedAltitude = -5000 / 0.3048;
inline constexpr Real kHighestSearchedAltitude = 86000 / 0.3048;

// The atmosphere the condition is solved on; `geometric`: with isa, a pressure altitude fact is
// a geometric altitude.
enum class AirModel { kClassic, kIsa };
struct ModelChoice {
  AirModel model = AirModel::kClassic;
  bool geometric = false;
};

SolvedCondition SolveCondition(const std::vector<ConditionFact>& facts, ModelChoice model = {});
