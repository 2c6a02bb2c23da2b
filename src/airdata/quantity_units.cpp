// Units of the calculator's quantities: every factor is written once, in this file.
#include "airdata/quantity_units.h"

#include <array>
#include <utility>

#include "airdata/atmosphere_model.h"

using namespace atmo;

Real Same(Real v) {
  return v;
}
Real KnotsToFps(Real knots) {
  return knots * kFpsPerKnot;
}
Real PsiToPsf(Real psi) {
  return psi * kPsfPerPsi;
}
Real InHgToPsf(Real in_hg) {
  return in_hg * kPsfPerInHg;
}
Real CelsiusToKelvin(Real celsius) {
  return celsius + kKelvinAtZeroC;
}
// 32 F gives 491.67 / 1.8 = 273.15 K.
Real FahrenheitToKelvin(Real fahrenheit) {
  return (fahrenheit + 459.67) / 1.8;
}
Real FahrenheitDifferenceToCelsius(Real fahrenheit) {
  return fahrenheit * 5 / 9;
}

namespace {

Real FeetFromMetres(Real m) {
  return m / kMetresPerFoot;
}
Real MetresFromFeet(Real ft) {
  return ft * kMetresPerFoot;
}
Real FeetFromKilometres(Real km) {
  return km * 1000 / kMetresPerFoot;
}
Real KilometresFromFeet(Real ft) {
  return ft * kMetresPerFoot / 1000;
}
Real KnotsFromFps(Real fps) {
  return fps / kFpsPerKnot;
}
// 36 km/h is 10 m/s, which is 32.808 ft/sec.
Real FpsFromKmh(Real kmh) {
  return kmh / 3.6 / kMetresPerFoot;
}
Real KmhFromFps(Real fps) {
  return fps * kMetresPerFoot * 3.6;
}
// 60 mph gives 88 ft/sec.
Real FpsFromMph(Real mph) {
  return mph * 5280 / 3600;
}
Real MphFromFps(Real fps) {
  return fps * 3600 / 5280;
}
Real PsiFromPsf(Real psf) {
  return psf / kPsfPerPsi;
}
Real InHgFromPsf(Real psf) {
  return psf / kPsfPerInHg;
}
Real PsfFromPascals(Real pa) {
  return pa / kPascalsPerPsf;
}
Real PascalsFromPsf(Real psf) {
  return psf * kPascalsPerPsf;
}
Real PsfFromHectopascals(Real hpa) {
  return hpa * 100 / kPascalsPerPsf;
}
Real HectopascalsFromPsf(Real psf) {
  return psf * kPascalsPerPsf / 100;
}
Real CelsiusFromKelvin(Real k) {
  return k - kKelvinAtZeroC;
}
// The inverse of FahrenheitToKelvin: 273.15 K gives 32 F.
Real FahrenheitFromKelvin(Real k) {
  return k * 1.8 - 459.67;
}
// A difference carries no offset: 5 deg C of difference is 9 F.
Real FahrenheitDifferenceFromCelsius(Real c) {
  return c * 9 / 5;
}
Real SlugFt3FromKgM3(Real kg_m3) {
  return kg_m3 / kKgM3PerSlugFt3;
}
Real KgM3FromSlugFt3(Real slug_ft3) {
  return slug_ft3 * kKgM3PerSlugFt3;
}
Real PerMetreFromPerFoot(Real per_foot) {
  return per_foot / kMetresPerFoot;
}

using D = Dimension;

// Within each dimension, the first entry is the model's unit, with Same both ways. The symbols C
// and K appear both as a temperature and as a difference, and the dimension tells them apart: the
// temperature C adds 273.15, while the difference C passes the value through unchanged. Meters per
// second reuses the length functions, since the per-second part cancels.
constexpr std::array kUnits = {
    Unit{D::kNone, "", Same, Same},
    Unit{D::kLength, "ft", Same, Same},
    Unit{D::kLength, "m", FeetFromMetres, MetresFromFeet},
    Unit{D::kLength, "km", FeetFromKilometres, KilometresFromFeet},
    Unit{D::kSpeed, "fps", Same, Same},
    Unit{D::kSpeed, "kt", KnotsToFps, KnotsFromFps},
    Unit{D::kSpeed, "m/s", FeetFromMetres, MetresFromFeet},
    Unit{D::kSpeed, "km/h", FpsFromKmh, KmhFromFps},
    Unit{D::kSpeed, "mph", FpsFromMph, MphFromFps},
    Unit{D::kPressure, "psf", Same, Same},
    Unit{D::kPressure, "psi", PsiToPsf, PsiFromPsf},
    Unit{D::kPressure, "inHg", InHgToPsf, InHgFromPsf},
    Unit{D::kPressure, "hPa", PsfFromHectopascals, HectopascalsFromPsf},
    Unit{D::kPressure, "Pa", PsfFromPascals, PascalsFromPsf},
    Unit{D::kTemperature, "K", Same, Same},
    Unit{D::kTemperature, "C", CelsiusToKelvin, CelsiusFromKelvin},
    Unit{D::kTemperature, "F", FahrenheitToKelvin, FahrenheitFromKelvin},
    Unit{D::kTemperatureDifference, "C", Same, Same},
    Unit{D::kTemperatureDifference, "F", FahrenheitDifferenceToCelsius,
         FahrenheitDifferenceFromCelsius},
    Unit{D::kTemperatureDifference, "K", Same, Same},
    Unit{D::kDensity, "slug/ft3", Same, Same},
    Unit{D::kDensity, "kg/m3", SlugFt3FromKgM3, KgM3FromSlugFt3},
};

}  // namespace

// A view of the static table, valid for the whole run of the program.
std::span<const Unit> Units() {
  return kUnits;
}

namespace {

// Other spellings of the symbols, lower case: a unit as pilots and engineers write it.
constexpr std::pair<std::string_view, std::string_view> kSpellings[] = {
    {"feet", "ft"},
    {"metres", "m"},
    {"meters", "m"},
    {"kts", "kt"},
    {"kn", "kt"},
    {"knots", "kt"},
    {"knot", "kt"},
    {"ft/s", "fps"},
    {"ft/sec", "fps"},
    {"kmh", "km/h"},
    {"kph", "km/h"},
    {"mb", "hPa"},
    {"mbar", "hPa"},
    {"lb/ft2", "psf"},
    {"in hg", "inHg"},
    {"\"hg", "inHg"},
    {"degc", "C"},
    {"deg c", "C"},
    {"\xC2\xB0"
     "c",
     "C"},
    {"degf", "F"},
    {"deg f", "F"},
    {"\xC2\xB0"
     "f",
     "F"},
    {"degk", "K"},
    {"slug/ft**3", "slug/ft3"},
    {"kg/m**3", "kg/m3"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only ASCII A to Z, so other bytes must match exactly; the two bytes of the UTF-8
    // degree sign pass as they are, and the letter after them still folds.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const Unit* FindUnit(Dimension dimension, std::string_view spelling) {
  // The symbol itself, the common case of every table cell, without the spellings' search.
  for (const Unit& unit : kUnits) {
    // An exact match here is case-sensitive; any other case falls through to the two searches
    // below.
    if (unit.dimension == dimension && unit.symbol == spelling) return &unit;
  }
  std::string_view symbol = spelling;
  // Alternative spellings are matched in any case and take no account of the dimension; if none
  // matches, the spelling itself goes on to the symbol search.
  for (const auto& [other, canonical] : kSpellings) {
    if (SameIgnoringCase(spelling, other)) symbol = canonical;
  }
  for (const Unit& unit : kUnits) {
    // "KTS" for a speed maps to "kt" and finds knots; "mb" asked as a length maps to "hPa", which
    // has no length unit, so the result is nullptr.
    if (unit.dimension == dimension && SameIgnoringCase(unit.symbol, symbol)) return &unit;
  }
  return nullptr;
}

std::string_view UnitList(Dimension dimension) {
  switch (dimension) {
    case D::kNone:
      return "none";
    case D::kLength:
      return "ft, m, km";
    case D::kSpeed:
      return "kt, fps, m/s, km/h, mph";
    case D::kPressure:
      return "psf, psi, inHg, hPa, Pa";
    case D::kTemperature:
    case D::kTemperatureDifference:
      return "C, F, K";
    case D::kDensity:
      return "slug/ft3, kg/m3";
    case D::kPerLength:
      return "1/ft, 1/m";
  }
  // Reached only for a value outside the enumerators; the same holds for the fallbacks of the
  // other switches below.
  return "";
}

std::string_view SiSymbol(Dimension dimension) {
  switch (dimension) {
    case D::kNone:
      return "";
    case D::kLength:
      return "m";
    case D::kSpeed:
      return "m/s";
    case D::kPressure:
      return "Pa";
    case D::kTemperature:
    case D::kTemperatureDifference:
      return "K";
    case D::kDensity:
      return "kg/m3";
    case D::kPerLength:
      return "1/m";
  }
  return "";
}

Real ToSi(Dimension dimension, Real internal) {
  switch (dimension) {
    case D::kLength:
    case D::kSpeed:
      // Speed is stored per second, as SI speed is, so it shares the feet-to-metres factor: 1000
      // ft gives 304.8 m.
      return MetresFromFeet(internal);
    case D::kPressure:
      return PascalsFromPsf(internal);
    case D::kDensity:
      return KgM3FromSlugFt3(internal);
    case D::kPerLength:
      // A quantity per foot is divided by 0.3048, so 1 per foot is 3.2808 per metre.
      return PerMetreFromPerFoot(internal);
    default:
      // Kelvin and a deg C difference are already SI, and a quantity without a dimension has no
      // unit, so these values pass through unchanged.
      return internal;
  }
}

std::string_view InternalSymbol(Dimension dimension) {
  switch (dimension) {
    case D::kNone:
      return "";
    case D::kLength:
      return "ft";
    case D::kSpeed:
      return "ft/s";
    case D::kPressure:
      return "psf";
    case D::kTemperature:
    case D::kTemperatureDifference:
      return "K";
    case D::kDensity:
      return "slug/ft3";
    case D::kPerLength:
      return "1/ft";
  }
  return "";
}
