// The two-layer standard atmosphere (troposphere up to the tropopause at 36089.24 ft, an
// isothermal stratosphere above), the temperature deviation of a nonstandard day, Sutherland's
// viscosity and the subsonic (isentropic) and supersonic (Rayleigh pitot) air-data relations
// for a perfect gas with a ratio of specific heats of 1.4, in foot-pound-second units.
//
// The constants are those of the ICAO standard atmosphere (the 1976 US standard has the same values
// below 32 km) rounded to six or seven digits in foot-pound-second units: 2116.22 lb/ft**2 is
// 101325 Pa, 0.0023769 slug/ft**3 is 1.225 kg/m**3, 36089.24 ft is 11 km, 6.87558E-6 per ft is
// 0.0065 K/m over 288.15 K, 4.80637E-5 per ft is g0 / (R 216.65 K); the sea-level temperature is
// the 288.16 K of the older tables (15 deg C over an ice point of 273.16 K). Rounded apart, the two
// layers do not meet exactly at the tropopause: there the troposphere law gives theta 0.751866,
// delta 0.2233593 and sigma 0.2970734, the stratosphere starts from 216.65 K (theta 0.751839),
// delta 0.223358 and sigma 0.297068. The inverses change layers at the troposphere law's own values
// (the thresholds below). Every figure the screen shows follows from these constants and from the
// order of operations to its last digit (the stratosphere's exact 0.2233611 would move its
// altitudes by 0.3 ft), so both are kept as they are.
#pragma once

#include <functional>

#include "airdata/atmosphere_state.h"

namespace atmo {

inline constexpr Real kGamma = 1.4;                               // ratio of specific heats
inline constexpr Real kSeaLevelSoundSpeed = 1116.446;             // ft/sec
inline constexpr Real kSeaLevelPressure = 2116.22;                // lb/ft**2
inline constexpr Real kSeaLevelDensity = 0.0023769;               // slug/ft**3
inline constexpr Real kSeaLevelTemperature = 288.16;              // K
inline constexpr Real kLapseCoefficient = 6.87558E-6;             // theta = 1 - k Hc, per ft
inline constexpr Real kTroposphereExponent = 5.25591;             // delta = theta ** k
inline constexpr Real kTropopauseAltitude = 36089.24;             // ft
inline constexpr Real kStratosphereTemperature = -56.5 + 273.15;  // K
inline constexpr Real kStratosphereDelta = 0.223358;    // pressure ratio at the tropopause
inline constexpr Real kStratosphereDecay = 4.80637E-5;  // per ft
inline constexpr Real kDeltaThreshold = 0.223359251;    // layer choice of HcFromDelta
inline constexpr Real kSigmaThreshold = 0.297073398;    // layer choice of HcFromSigma
inline constexpr Real kStratosphereSigma = 0.297068;    // density ratio at the tropopause
inline constexpr Real kThetaThreshold = 0.751865543;    // colder than the standard tropopause
inline constexpr Real kRankineFactor = 1.8;
inline constexpr Real kSutherlandCoefficient = 7.3025E-7;
inline constexpr Real kSutherlandTemperature = 198.72;  // deg R
inline constexpr Real kGravity = 32.1741;               // ft/sec**2
inline constexpr Real kTolerance = 1E-6;                // residual of a false-position root

// The gas exponents, from the ratio of specific heats.
inline constexpr Real g1 = (kGamma - 1) / 2;       // 0.2
inline constexpr Real g2 = kGamma / (kGamma - 1);  // 3.5
inline constexpr Real g3 = 1 / (kGamma - 1);       // 2.5
inline constexpr Real g4 = (kGamma - 1) / kGamma;  // 0.285714...

// Unit factors of the entries and the screen.
inline constexpr Real kFpsPerKnot = 1.6878;
inline constexpr Real kPsfPerPsi = 144;
inline constexpr Real kPsfPerInHg = 70.72629963;
inline constexpr Real kKelvinAtZeroC = 273.15;

// SolveFalsePosition gives up after this many iterations (a root it cannot reach).
inline constexpr int kMaxIterations = 100;

}  // namespace atmo

// 1 for 0, otherwise x / |x|.
Real Sign(Real x);
// x ** y for any sign of x: a negative base gives the negated power of its magnitude;
// 0 ** 0 = 1 and 0 ** y = 0.
Real Power(Real x, Real y);

// The standard temperature ratio at pressure altitude h.
Real StandardTheta(Real h);
// Pressure altitudes from the standard-day ratios. HcFromSigma is also the density altitude;
// a density ratio of 0 gives 0. A pressure ratio of 0 or less has no altitude (the result is
// not finite).
Real HcFromDelta(Real d);
Real HcFromSigma(Real s);
Real HcFromTheta(Real t);

// Hc, Dtemp, StdAtmosphere -> theta, delta, sigma, Hd, KinViscosity, Pa, rho, TAS.
void ComputeAtmosphere(AtmosphereState& s);
// Vc, delta -> QcPasl, QcPa, Mach, Qc.
void MachFromVc(AtmosphereState& s);
// theta, Mach, rho, sigma, KinViscosity, TRF, TAS -> At, Vt, Q, Ve, ReynoldsPerFoot, TAT.
void ComputeAirData(AtmosphereState& s);
// Everything derived, from the five inputs.
void Recompute(AtmosphereState& s);

// Mach, delta -> QcPasl, Vc.
void VcFromMach(AtmosphereState& s);
// Qc -> QcPasl, Vc.
void VcFromQc(AtmosphereState& s);

// A root of f by false position from a and b: the first trial value whose residual is below
// the tolerance. NaN when a residual stops being a number or no root is reached within
// atmo::kMaxIterations; `iterations`, when given, receives the number of iterations run.
Real SolveFalsePosition(const std::function<Real(Real)>& f, Real a, Real b,
                        int* iterations = nullptr);
