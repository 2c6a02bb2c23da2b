// The calculator screen's rows: every figure in its fixed field, the units beside it.
#include "atmosphere/screen_rows.h"

#include <algorithm>
#include <cmath>

#include "airdata/atmosphere_model.h"
#include "atmosphere/baromix_version.h"
#include "numbers/number_format.h"

using namespace atmo;

namespace {

const std::string kStars(17, '*');

std::string Knots(Real fps) {
  return FixedField(fps / kFpsPerKnot, 10, 3);
}
std::string InHg(Real psf) {
  return FixedField(psf / kPsfPerInHg, 8, 3);
}
std::string Celsius(Real kelvin) {
  return FixedField(kelvin - kKelvinAtZeroC, 8, 3);
}

}  // namespace

std::vector<std::string> ScreenRows(const AtmosphereState& s) {
  return {
      kStars + " Standard Atmosphere Calculator " + kBaromixVersion + "  " + kStars,
      kStars + " Q, Enter or Esc ends the calculator " + kStars,
      "",
      "A: Pressure Altitude (Hc)   = " + FixedField(s.Hc, 7, 3) + " ft     Z: REINITIALIZE",
      "   Density  Altitude (Hd)   = " + FixedField(s.Hd, 7, 3) + " ft     R: Hc = f(Ve,Mach)",
      "B: Calibrated Airspeed (Vc) = " + FixedField(s.Vc, 8, 3) + " ft/sec " + Knots(s.Vc) +
          " KCAS",
      "C: True Airspeed (Vt)       = " + FixedField(s.Vt, 8, 3) + " ft/sec " + Knots(s.Vt) +
          " KTAS",
      "D: Equivalent Airpeed (Ve)  = " + FixedField(s.Ve, 8, 3) + " ft/sec " + Knots(s.Ve) +
          " KEAS",
      "E: Local Speed of Sound (a) = " + FixedField(s.At, 8, 3) + " ft/sec " + Knots(s.At) +
          " KTAS",
      "F: Static  Pressure (Pa)    = " + FixedField(s.Pa, 7, 3) + " lb/ft**2 " + InHg(s.Pa) +
          " in Hg",
      "G: Dynamic Pressure (q)     = " + FixedField(s.Q, 8, 3) + " lb/ft**2 " + InHg(s.Q) +
          " in Hg",
      "H: Impact  Pressure (Qc)    = " + FixedField(s.Qc, 8, 3) + " lb/ft**2 " + InHg(s.Qc) +
          " in Hg",
      "I: Static Temperature (TAS) = " + Celsius(s.TAS) + " deg C " + FixedField(s.TAS, 11, 3) +
          " deg K",
      "J: Total  Temperature (TAT) = " + Celsius(s.TAT) + " deg C " + FixedField(s.TAT, 11, 3) +
          " deg K",
      "K: Pressure Ratio (delta)   = " + FixedField(s.delta, 8, 5),
      "L: Density  Ratio (sigma)   = " + FixedField(s.sigma, 8, 5),
      "M: Temperature Ratio (theta)= " + FixedField(s.theta, 8, 5),
      "N: Mach Number (M)          = " + FixedField(s.Mach, 8, 5),
      "O: Air Density (rho)        = " + FixedField(s.rho, 10, 7) + " slug/ft**3",
      "P: Ram Air Temp Recovery    = " + FixedField(s.TRF, 8, 3),
      "S: Std Atmosphere Temp Diff = " + FixedField(s.Dtemp, 8, 3) + " deg C",
      "   Reynolds Number/length   = " + RealField(s.ReynoldsPerFoot, 14, kSixByteSci) +
          " per foot",
  };
}

bool ScreenCanShow(const AtmosphereState& s) {
  Real largest = 0;
  for (Real v : {s.Hc,  s.Vc,  s.Dtemp,           s.TRF,    s.Hd,   s.theta, s.delta, s.sigma, s.Pa,
                 s.rho, s.TAS, s.KinViscosity,    s.QcPasl, s.QcPa, s.Qc,    s.Mach,  s.At,    s.Vt,
                 s.Ve,  s.Q,   s.ReynoldsPerFoot, s.TAT}) {
    if (!InRange(v, kSixByteRange)) return false;
    largest = std::max(largest, std::fabs(v));
  }
  // Below a billion every fixed field has at most 10 digits before its point, so the widest
  // row (a temperature in deg C and in kelvin) stays under 75 columns; only larger figures need
  // the rows themselves (a table of a million rows must not format every state twice).
  if (largest < 1e9) return true;
  // A row as wide as the screen would wrap and push every row below it down.
  for (const std::string& row : ScreenRows(s)) {
    if (row.size() >= 80) return false;
  }
  return true;
}
