// The air-data relations on the 1976 standard atmosphere: the same quantities as the two-layer
// model's (AtmosphereState, in its foot-pound-second units) with the 1976 model's sea-level
// values (288.15 K, 101325 Pa, 1.2250 kg/m3, 340.294 m/s), and the 1976 model's own properties
// beside them.
//
// Pitot relations for a perfect gas with gamma 1.4: below Mach 1 the isentropic
// qc/p = (1 + 0.2 M^2)^3.5 - 1; above it the Rayleigh pitot formula
// qc/p = 166.9216 M^7 / (7 M^2 - 1)^2.5 - 1 (both continuous at M = 1, where qc/p = 0.892929).
// The calibrated airspeed is the speed that gives the same impact pressure at sea level:
// qc/p0 = f(Vc / a0).
#pragma once

#include "airdata/atmosphere_state.h"
#include "airdata/standard_atmosphere_1976.h"
#include "numbers/refusal.h"

// The impact pressure over the static pressure at Mach `mach` (0 or more).
double ImpactOverStatic(double mach);
// The Mach number of an impact pressure over static pressure (0 or more), by bisection to the
// double's resolution.
double MachOfImpactOverStatic(double ratio);

// The 1976 model's sea-level density, kg/m3, and speed of sound, m/s.
double Isa1976SeaLevelDensity();
double Isa1976SeaLevelSoundSpeed();

// The geopotential altitude of the standard day whose density is `density` (kg/m3), by
// bisection over the model's range; nullopt outside it.
std::optional<double> Isa1976DensityAltitude(double density);

// Hc (a geopotential pressure altitude in ft, in the model's range), Dtemp, StdAtmosphere ->
// theta, delta, sigma, Pa, rho, TAS, KinViscosity and At, and the 1976 properties in `point`
// (the density altitude is left to Isa1976DensityAltitude: a bisection of its own).
void IsaAtmosphere(AtmosphereState& s, Isa1976Point& point);
// Vc and the atmosphere of `s` -> QcPasl, QcPa, Qc, Mach, Vt, Ve, Q, ReynoldsPerFoot, TAT
// (Q from rho and the Reynolds number from KinViscosity, so that a humid density carries).
void IsaAirData(AtmosphereState& s);
// The calibrated airspeed, ft/s, of Mach `mach` at static pressure `pascals`, and of impact
// pressure `qc` (Pa).
double IsaCalibratedFromMach(double mach, double pascals);
double IsaCalibratedFromImpact(double qc);

// From the five inputs of `s` (Hc as a geopotential pressure altitude in ft, Dtemp,
// StdAtmosphere, Vc, TRF): every derived quantity of `s` and the 1976 properties at the
// condition in `point`. Refused when the pressure altitude or the density altitude lies
// outside -5 km to 86 km geometric, or the static temperature is not above 0 K.
Outcome<> RecomputeIsa(AtmosphereState& s, Isa1976Point& point);
