// Humid air by the Alduchov-Eskridge Magnus form (inverted in closed form for the dewpoint)
// and the virtual temperature.
#include "airdata/humid_air.h"

#include <cmath>

namespace {

constexpr double kA = 6.1094;  // hPa
constexpr double kB = 17.625;
constexpr double kC = 243.04;  // deg C
constexpr double kEpsilon = 18.01528 / 28.9644;
constexpr double kKelvinAtZeroC = 273.15;

// The dewpoint, K, of a vapour pressure in Pa: the Magnus form inverted.
double DewpointOf(double pascals) {
  const double x = std::log(pascals / 100 / kA);
  return kC * x / (kB - x) + kKelvinAtZeroC;
}

}  // namespace

double SaturationVapourPressure(double kelvin) {
  const double t = kelvin - kKelvinAtZeroC;
  return 100 * kA * std::exp(kB * t / (t + kC));
}

HumidAir HumidAirAt(double kelvin, double pascals, const Humidity& humidity) {
  HumidAir air;
  const double saturated = SaturationVapourPressure(kelvin);
  if (humidity.kind == Humidity::kDewpoint) {
    air.vapour_pressure = SaturationVapourPressure(humidity.value);
    air.dewpoint = humidity.value;
  } else {
    air.vapour_pressure = humidity.value / 100 * saturated;
    air.dewpoint = humidity.value > 0 ? DewpointOf(air.vapour_pressure) : NAN;
  }
  air.relative_humidity = 100 * air.vapour_pressure / saturated;
  air.virtual_temperature = kelvin / (1 - air.vapour_pressure / pascals * (1 - kEpsilon));
  return air;
}
