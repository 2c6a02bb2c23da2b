// The 1976 standard atmosphere (identical to the ICAO standard atmosphere up to 32 km) from
// -5 km to 86 km geometric altitude, in SI units: its seven layers of constant molecular-scale
// temperature gradient in geopotential altitude, the molecular-weight ratio from 80 to 86 km,
// and the transport properties it defines.
//
// Source: U.S. Standard Atmosphere, 1976 (NOAA, NASA, USAF), part 1: H = r0 Z / (r0 + Z),
// g = g0 (r0 / (r0 + Z))^2, T = TM M / M0, rho = P M0 / (R* TM), Cs = (gamma R* T / M)^0.5,
// mu = beta T^1.5 / (T + S), k = 2.64638E-3 T^1.5 / (T + 245.4 10^(-12/T)), Hp = R* T / (M g),
// n = NA P / (R* T), V = (8 R* T / (pi M))^0.5, L = 1 / (2^0.5 pi sigma^2 n), nu = V / L, and
// its table of M/M0 from 80 to 86 km (every 0.5 km, interpolated linearly between). The gas
// constant is 287.05287 J/(kg K), the value the ICAO standard uses (R* = 8314.4717 J/(kmol K) with
// M0 = 28.9644 kg/kmol), so that sea level is exactly 288.15 K, 101325 Pa and 1.2250 kg/m3 with a
// speed of sound of 340.294 m/s.
#pragma once

#include <optional>

namespace isa1976 {

inline constexpr double kG0 = 9.80665;            // m/s2
inline constexpr double kR = 287.05287;           // J/(kg K), of dry air
inline constexpr double kM0 = 28.9644;            // kg/kmol, the sea-level mean molecular weight
inline constexpr double kRStar = kR * kM0;        // J/(kmol K)
inline constexpr double kEarthRadius = 6356766;   // m, r0 of the geopotential altitude
inline constexpr double kAvogadro = 6.022169e26;  // per kmol
inline constexpr double kCollisionDiameter = 3.65e-10;  // m, sigma of the kinetic properties
inline constexpr double kGamma = 1.4;
inline constexpr double kSeaLevelTemperature = 288.15;  // K
inline constexpr double kSeaLevelPressure = 101325;     // Pa
inline constexpr double kSutherlandBeta = 1.458e-6;     // kg/(s m K^0.5)
inline constexpr double kSutherlandS = 110.4;           // K

// The range the model is defined on, geometric metres.
inline constexpr double kLowestGeometric = -5000;
inline constexpr double kHighestGeometric = 86000;

}  // namespace isa1976

// Every property of the 1976 atmosphere at one altitude, SI units.
struct Isa1976Point {
  double geometric = 0;              // Z, m
  double geopotential = 0;           // H, m'
  double temperature = 0;            // kinetic T, K
  double molecular_temperature = 0;  // TM = T M0 / M, K
  double pressure = 0;               // Pa
  double density = 0;                // kg/m3
  double sound_speed = 0;            // m/s
  double viscosity = 0;              // dynamic, Pa s
  double kinematic_viscosity = 0;    // m2/s
  double thermal_conductivity = 0;   // W/(m K)
  double gravity = 0;                // m/s2
  double scale_height = 0;           // pressure scale height, m
  double number_density = 0;         // per m3
  double particle_speed = 0;         // mean particle speed, m/s
  double mean_free_path = 0;         // m
  double collision_frequency = 0;    // per s
  double molecular_weight = 0;       // M, kg/kmol
};

// H = r0 Z / (r0 + Z) and its inverse.
double GeopotentialFromGeometric(double geometric);
double GeometricFromGeopotential(double geopotential);

// Whether a geopotential altitude lies in the model's range (-5 km to 86 km geometric).
bool Isa1976InRange(double geopotential);

// The standard properties at geopotential altitude `geopotential`, which must be in range.
// `temperature_deviation` (K) is added to the kinetic temperature at the standard pressure:
// the pressure altitude of a nonstandard day.
Isa1976Point Isa1976At(double geopotential, double temperature_deviation = 0);

// The standard pressure at a geopotential altitude, and the geopotential altitude of a
// pressure in closed form (the layer's own law inverted); nullopt outside the model's range.
double Isa1976Pressure(double geopotential);
std::optional<double> Isa1976AltitudeOfPressure(double pressure);
// The standard kinetic temperature at a geopotential altitude.
double Isa1976Temperature(double geopotential);
// The lowest geopotential altitude in the model's range whose standard kinetic temperature is
// `kelvin` (the temperature is monotonic within each layer: bisection in the lowest layer that
// holds it, to the double's resolution); nullopt when no altitude has it.
std::optional<double> Isa1976AltitudeOfTemperature(double kelvin);
