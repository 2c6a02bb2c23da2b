// The standard atmosphere calculator's quantities, alive for the whole run.
//
// Internal units: feet, ft/sec, lb/ft**2, kelvin, slug/ft**3. Only the five inputs survive a
// command; Recompute derives everything else from them.
#pragma once

#include "numbers/real.h"

struct AtmosphereState {
  // Inputs.
  Real Hc = 0;                // pressure altitude, ft
  Real Vc = 0;                // calibrated airspeed, ft/sec
  Real Dtemp = 0;             // static temperature minus the standard one, deg C
  bool StdAtmosphere = true;  // standard day: Dtemp is not applied
  Real TRF = 1;               // ram-air temperature recovery factor

  // Derived.
  Real Hd = 0;            // density altitude, ft
  Real theta = 1;         // Ta / Tasl
  Real delta = 1;         // Pa / Pasl
  Real sigma = 1;         // rho / rhosl
  Real Pa = 0;            // static pressure, lb/ft**2
  Real rho = 0;           // air density, slug/ft**3
  Real TAS = 0;           // static temperature, K
  Real KinViscosity = 0;  // ft**2/sec
  Real QcPasl = 0;        // impact pressure over sea-level pressure
  Real QcPa = 0;          // impact pressure over static pressure
  Real Qc = 0;            // impact pressure, lb/ft**2
  Real Mach = 0;
  Real At = 0;  // local speed of sound, ft/sec
  Real Vt = 0;  // true airspeed, ft/sec
  Real Ve = 0;  // equivalent airspeed, ft/sec
  Real Q = 0;   // dynamic pressure, lb/ft**2
  Real ReynoldsPerFoot = 0;
  Real TAT = 0;  // total temperature, K

  // Humid air, set by the condition solver with a dewpoint or a relative humidity; all 0 for dry
  // air (whose virtual temperature is TAS, and which has no dewpoint).
  Real VapourPressure = 0;      // lb/ft**2
  Real VirtualTemperature = 0;  // K
  Real Dewpoint = 0;            // K
  Real RelativeHumidity = 0;    // percent
};

// The start-up inputs again (derived values follow at the next Recompute).
inline void Reinitialise(AtmosphereState& s) {
  s.Hc = 0;
  s.Vc = 0;
  s.Dtemp = 0;
  s.StdAtmosphere = true;
  s.TRF = 1;
}
