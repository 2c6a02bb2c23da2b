// Units of the calculator's quantities: every conversion between a unit a value may be given
// or shown in and the model's own unit (ft, ft/sec, lb/ft**2, kelvin, deg C of difference,
// slug/ft**3) is written here once.
//
// Factors: the screen's own for its units (1 knot = 1.6878 ft/sec, 1 psi = 144 lb/ft**2,
// 1 inch of mercury = 70.72629963 lb/ft**2, K = C + 273.15, K = (F + 459.67) / 1.8, a
// difference in F times 5/9); exact definitions for the others (1 ft = 0.3048 m,
// 1 lb/ft**2 = 47.880258980335840 Pa, 1 mph = 5280/3600 ft/sec, 1 km/h = 1/3.6 m/s,
// 1 slug/ft**3 = 515.378818 kg/m**3).
#pragma once

#include <span>
#include <string_view>

#include "numbers/real.h"

enum class Dimension {
  kNone,                   // ratios, Mach number, recovery factor
  kLength,                 // ft
  kSpeed,                  // ft/sec
  kPressure,               // lb/ft**2
  kTemperature,            // K
  kTemperatureDifference,  // deg C (= K) of difference
  kDensity,                // slug/ft**3
  kPerLength,              // per foot (the Reynolds number per unit length)
};

inline constexpr Real kMetresPerFoot = 0.3048;
inline constexpr Real kPascalsPerPsf = 47.880258980335840;
inline constexpr Real kKgM3PerSlugFt3 = 515.378818;

// One unit: its symbol and the conversions of a value into and out of the model's unit.
struct Unit {
  Dimension dimension;
  std::string_view symbol;
  Real (*to_internal)(Real value);
  Real (*from_internal)(Real internal);
};

// The screen's conversions, shared with the command table so that a value typed on the
// screen and the same value given as an option take exactly the same arithmetic.
Real Same(Real v);
Real KnotsToFps(Real knots);
Real PsiToPsf(Real psi);
Real InHgToPsf(Real in_hg);
Real CelsiusToKelvin(Real celsius);
Real FahrenheitToKelvin(Real fahrenheit);
Real FahrenheitDifferenceToCelsius(Real fahrenheit);

// Every unit a value may be given in, the model's unit of each dimension first.
std::span<const Unit> Units();
// The unit of `dimension` written `spelling`: its symbol or a spelling people write for it
// ("kts", "knots", "ft/s", "degC", "mb"), in any case ("KT", "hpa"), or nullptr.
const Unit* FindUnit(Dimension dimension, std::string_view spelling);
// The symbols of a dimension's units for messages: "ft, m, km".
std::string_view UnitList(Dimension dimension);

// The SI unit of a dimension and a model value in it: m, m/s, Pa, K, K, kg/m3, per metre.
std::string_view SiSymbol(Dimension dimension);
Real ToSi(Dimension dimension, Real internal);
// The model's unit of a dimension as CSV headers name it: ft, ft/s, psf, K, K, slug/ft3, 1/ft.
std::string_view InternalSymbol(Dimension dimension);
