// The air-data relations on the 1976 standard atmosphere, computed in SI units and given in
// the calculator's foot-pound-second units.
#include "airdata/isa_air_data.h"

#include <cmath>

#include "airdata/quantity_units.h"

using namespace isa1976;

namespace {

// A root of an increasing function between lo and hi by bisection, to the double's resolution.
template <class F>
double Bisect(F f, double target, double lo, double hi) {
  // Halves the bracket at most 200 times and stops early once the midpoint can no longer fall
  // strictly between lo and hi, that is, when the two are adjacent doubles; since f is taken as
  // increasing, a value below the target moves lo up and any other value moves hi down.
  for (int i = 0; i < 200; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (f(mid) < target ? lo : hi) = mid;
  }
  return lo + (hi - lo) / 2;
}

}  // namespace

double ImpactOverStatic(double mach) {
  const double m2 = mach * mach;
  // Subsonic branch: at Mach 1 both branches give about 0.8929, so the switch at exactly 1 leaves
  // no step.
  if (mach <= 1) return std::pow(1 + 0.2 * m2, 3.5) - 1;
  // ((gamma + 1)^2 M^2 / (4 gamma M^2 - 2 (gamma - 1)))^(gamma / (gamma - 1))
  // (1 - gamma + 2 gamma M^2) / (gamma + 1), with gamma 1.4: (5.76 / 5.6)^3.5 (7 / 6) 7^2.5.
  const double c = std::pow(5.76 / 5.6, 3.5) * 7.0 / 6.0 * std::pow(7.0, 2.5);
  return c * std::pow(mach, 7) / std::pow(7 * m2 - 1, 2.5) - 1;
}

double MachOfImpactOverStatic(double ratio) {
  // A ratio of zero, a negative one or NaN gives Mach 0 without searching.
  if (!(ratio > 0)) return 0;
  double hi = 1;
  while (ImpactOverStatic(hi) < ratio && hi < 1e6) hi *= 2;
  return Bisect(ImpactOverStatic, ratio, 0, hi);
}

double Isa1976SeaLevelDensity() {
  return kSeaLevelPressure / (kR * kSeaLevelTemperature);
}

double Isa1976SeaLevelSoundSpeed() {
  return std::sqrt(kGamma * kR * kSeaLevelTemperature);
}

std::optional<double> Isa1976DensityAltitude(double density) {
  const double lo = GeopotentialFromGeometric(kLowestGeometric);
  const double hi = GeopotentialFromGeometric(kHighestGeometric);
  // Density falls with altitude, so it is negated to give Bisect the increasing function it needs;
  // the check then admits only densities between those at the top and the bottom of the range, and
  // a NaN fails it.
  auto falling = [](double h) { return -Isa1976At(h).density; };
  if (!(density <= -falling(lo) && density >= -falling(hi))) return std::nullopt;
  return Bisect(falling, -density, lo, hi);
}

void IsaAtmosphere(AtmosphereState& s, Isa1976Point& point) {
  // A standard day forces a zero deviation whatever Dtemp holds.
  point = Isa1976At(s.Hc * kMetresPerFoot, s.StdAtmosphere ? 0 : s.Dtemp);
  s.theta = point.temperature / kSeaLevelTemperature;
  s.delta = point.pressure / kSeaLevelPressure;
  s.sigma = point.density / Isa1976SeaLevelDensity();
  s.Pa = point.pressure / kPascalsPerPsf;
  s.rho = point.density / kKgM3PerSlugFt3;
  s.TAS = point.temperature;
  s.KinViscosity = point.kinematic_viscosity / (kMetresPerFoot * kMetresPerFoot);
  s.At = point.sound_speed / kMetresPerFoot;
}

void IsaAirData(AtmosphereState& s) {
  const double a0 = Isa1976SeaLevelSoundSpeed();
  // The calibrated airspeed over the sea-level speed of sound, run through the pitot relation,
  // gives qc/p0; dividing by delta turns it into qc/p at the condition.
  s.QcPasl = ImpactOverStatic(s.Vc * kMetresPerFoot / a0);
  s.QcPa = s.QcPasl / s.delta;
  s.Qc = s.QcPasl * kSeaLevelPressure / kPascalsPerPsf;
  s.Mach = MachOfImpactOverStatic(s.QcPa);
  s.Vt = s.At * s.Mach;
  s.Ve = std::sqrt(s.sigma) * s.Vt;
  s.Q = 0.5 * s.rho * s.Vt * s.Vt;
  s.ReynoldsPerFoot = s.Vt / s.KinViscosity;
  // The total temperature is the static temperature times 1 + TRF x 0.2 M^2; with TRF 1 at Mach 1,
  // that is 1.2 times it.
  s.TAT = (s.TRF * 0.2 * s.Mach * s.Mach + 1) * s.TAS;
}

double IsaCalibratedFromMach(double mach, double pascals) {
  return IsaCalibratedFromImpact(ImpactOverStatic(mach) * pascals);
}

double IsaCalibratedFromImpact(double qc) {
  return MachOfImpactOverStatic(qc / kSeaLevelPressure) * Isa1976SeaLevelSoundSpeed() /
         kMetresPerFoot;
}

// The order matters: IsaAirData reads At, delta, rho and KinViscosity, which IsaAtmosphere sets,
// and a deviation can push the static temperature to 0 K or below, so that is checked before the
// density altitude is searched.
Outcome<> RecomputeIsa(AtmosphereState& s, Isa1976Point& point) {
  const double altitude = s.Hc * kMetresPerFoot;
  if (!Isa1976InRange(altitude)) {
    return Refusal{"", "", "the pressure altitude is outside -5 km to 86 km"};
  }
  IsaAtmosphere(s, point);
  if (!(point.temperature > 0)) return Refusal{"", "", "the static temperature is not above 0 K"};
  const std::optional<double> density_altitude = Isa1976DensityAltitude(point.density);
  if (!density_altitude) return Refusal{"", "", "the density altitude is outside -5 km to 86 km"};
  s.Hd = *density_altitude / kMetresPerFoot;
  IsaAirData(s);
  return Accepted();
}
