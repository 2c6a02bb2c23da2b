// The calculator's screens.
#include "atmosphere/calculator_screen.h"

#include <algorithm>
#include <cmath>

#include "atmosphere/atmosphere_model.h"
#include "atmosphere/exit_report.h"
#include "console/notice_frame.h"
#include "numbers/number_format.h"

using namespace atmo;

namespace {

const std::string kStars(17, '*');

// Rows 3-5, 7, 9-10, 12-16 and 18-21; "" marks the blank rows between the groups.
constexpr const char* kNotice[] = {
    "BAROMIX - STANDARD ATMOSPHERE AND AIR-DATA CALCULATOR",
    "Shows every air-data quantity of one flight condition on one screen: pressure",
    "and density altitude, airspeeds, pressures, temperatures, ratios and Mach.",
    "",
    "The model is a two-layer standard atmosphere (troposphere and stratosphere).",
    "",
    "Press the letter of a quantity, answer its unit question with one key, type",
    "the new value and press Enter: every other quantity is recomputed from it.",
    "",
    "Units: altitudes in feet; speeds in ft/sec or knots (1 knot = 1.6878 ft/sec);",
    "pressures in lb/ft**2, lb/in**2 or inches of mercury; temperatures in deg C,",
    "deg F or kelvin; density in slug/ft**3. Z restores the standard day at sea",
    "level; R finds the pressure altitude from equivalent airspeed and Mach number.",
    "A value the model cannot take is refused with a bell: type another one.",
    "",
    "Q, Enter or Esc at the command prompt ends the program, Ctrl-C at any time.",
    "To report a fault to the maintainers of the Baromix project, give the version",
    "number (shown on the top row) and the values you typed before it happened.",
    "Keep the figures you need: nothing is stored when the program ends.",
};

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

void ShowNotice(Console& c) {
  InstallExitReport(c);
  c.ClrScr();
  WriteNoticeFrame(c, kNotice);
  c.GotoXY(1, 24);
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  c.WaitForKey();
}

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

void ShowScreen(Console& c, const AtmosphereState& state) {
  c.ClrScr();
  for (const std::string& row : ScreenRows(state)) c.WriteLn(row);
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
