// Humid air: the vapour pressure from the dewpoint or the relative humidity, the virtual
// temperature, and so the humid air's density (the speed of sound and the Mach number stay
// those of dry air).
//
// Saturation vapour pressure over water: the Magnus form with the coefficients of Alduchov
// and Eskridge (1996), "Improved Magnus form approximation of saturation vapor pressure",
// J. Appl. Meteor. 35, 601-609 (their AERK): es = 6.1094 exp(17.625 t / (t + 243.04)) hPa,
// t in deg C, within 0.4 % from -40 to 50 deg C.
// Virtual temperature: Tv = T / (1 - (e / p) (1 - eps)), eps = Mv / Md = 18.01528 / 28.9644
// = 0.621981; the humid air's density is p / (Rd Tv), the dry-air law at Tv.
#pragma once

// The saturation vapour pressure, Pa, at `kelvin`.
double SaturationVapourPressure(double kelvin);

// How humid the air is: a dewpoint (K) or a relative humidity (percent, over water).
struct Humidity {
  enum Kind { kDewpoint, kRelativeHumidity } kind = kDewpoint;
  double value = 0;
};

struct HumidAir {
  double vapour_pressure = 0;      // Pa
  double virtual_temperature = 0;  // K
  double dewpoint = 0;             // K
  double relative_humidity = 0;    // percent
};

// The humid air at static temperature `kelvin` and static pressure `pascals`.
HumidAir HumidAirAt(double kelvin, double pascals, const Humidity& humidity);
