// The pressure under an altimeter setting: the standard pressure ratio at the elevation times
// QNH.
#include "airdata/altimeter_setting.h"

#include "airdata/atmosphere_model.h"
#include "airdata/standard_atmosphere_1976.h"

Real ClassicPressureUnderQnh(Real elevation, Real qnh) {
  AtmosphereState s;
  s.Hc = elevation;
  ComputeAtmosphere(s);
  return qnh * s.delta;
}

double Isa1976PressureUnderQnh(double elevation, double qnh) {
  return qnh * Isa1976Pressure(elevation) / isa1976::kSeaLevelPressure;
}
