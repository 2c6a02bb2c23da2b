// The atmosphere and air-data model.
#include "airdata/atmosphere_model.h"

#include <cmath>
#include <limits>

using namespace atmo;

Real Sign(Real x) {
  return x == 0 ? 1 : x / std::fabs(x);
}

Real Power(Real x, Real y) {
  // The logarithm of 0 has no finite value, so a zero base is answered here before the exponential
  // form is used.
  if (x == 0) return y == 0 ? 1 : 0;
  return std::exp(y * std::log(std::fabs(x))) * Sign(x);
}

Real StandardTheta(Real h) {
  // The boundary is inclusive. Above it, the ratio stays at 216.65 / 288.16, about 0.751839,
  // whatever h is.
  if (h <= kTropopauseAltitude) return 1 - kLapseCoefficient * h;
  return kStratosphereTemperature / kSeaLevelTemperature;
}

Real HcFromDelta(Real d) {
  if (d <= kDeltaThreshold) {
    return kTropopauseAltitude - std::log(d / kStratosphereDelta) / kStratosphereDecay;
  }
  // This inverts delta = theta ** 5.25591: theta = d ** (1 / 5.25591), then Hc = (1 - theta) / k.
  // For example, d = 1 gives theta 1 and Hc 0.
  return (1 - Power(d, 1 / kTroposphereExponent)) / kLapseCoefficient;
}

Real HcFromSigma(Real s) {
  // This returns 0 instead of taking log(0) below.
  if (s == 0) return 0;
  if (s <= kSigmaThreshold) {
    return kTropopauseAltitude - std::log(s / kStratosphereSigma) / kStratosphereDecay;
  }
  // On the standard day sigma = delta / theta = theta ** (5.25591 - 1), hence the exponent 1 / (k
  // - 1).
  return (1 - Power(s, 1 / (kTroposphereExponent - 1))) / kLapseCoefficient;
}

Real HcFromTheta(Real t) {
  return (1 - t) / kLapseCoefficient;
}

void ComputeAtmosphere(AtmosphereState& s) {
  // The pressure ratio follows the standard temperature; a nonstandard day changes only the
  // temperature (and so the density).
  if (s.Hc <= kTropopauseAltitude) {
    s.theta = 1 - kLapseCoefficient * s.Hc;
    // delta is taken from the standard theta before the deviation changes theta, so swapping these
    // steps would make pressure depend on the day's temperature.
    s.delta = Power(s.theta, kTroposphereExponent);
    if (!s.StdAtmosphere)
      s.theta = (kSeaLevelTemperature * s.theta + s.Dtemp) / kSeaLevelTemperature;
  } else {
    s.theta = kStratosphereTemperature / kSeaLevelTemperature;
    if (!s.StdAtmosphere)
      s.theta = (kSeaLevelTemperature * s.theta + s.Dtemp) / kSeaLevelTemperature;
    // The stratosphere's pressure ratio decays exponentially from the tropopause value and does
    // not depend on theta.
    s.delta = std::exp((s.Hc - kTropopauseAltitude) * (-kStratosphereDecay)) * kStratosphereDelta;
  }
  // sigma uses the day's theta, so a warm day lowers the density and raises Hd.
  s.sigma = s.delta / s.theta;
  s.Hd = HcFromSigma(s.sigma);
  // The Sutherland constants are in degrees Rankine, so kelvin is multiplied by 1.8.
  const Real rankine = s.theta * kSeaLevelTemperature * kRankineFactor;
  const Real mu = Power(rankine, 1.5) * kSutherlandCoefficient / (rankine + kSutherlandTemperature);
  s.KinViscosity = mu / (kGravity * s.sigma * kSeaLevelDensity);
  s.Pa = s.delta * kSeaLevelPressure;
  s.rho = kSeaLevelDensity * s.sigma;
  s.TAS = s.theta * kSeaLevelTemperature;
}

void MachFromVc(AtmosphereState& s) {
  const Real r = s.Vc / kSeaLevelSoundSpeed;
  if (s.Vc <= kSeaLevelSoundSpeed) {
    s.QcPasl = Power(g1 * r * r + 1, g2) - 1;
  } else {
    const Real c = Power(7.2, g2) / 6;
    s.QcPasl = Power(r, 7) * c / Power(7 * r * r - 1, g3) - 1;
  }
  // QcPa = QcPasl / delta, because qc / Pa = (qc / Pasl) x (Pasl / Pa).
  s.QcPa = s.QcPasl / s.delta;
  s.Mach = std::sqrt((Power(s.QcPa + 1, g4) - 1) * 5);
  // The isentropic Mach above 1 is only a start: the Rayleigh relation is solved between M and 2M.
  if (s.Mach > 1) {
    const Real qc_pa = s.QcPa;
    s.Mach = SolveFalsePosition(
        [qc_pa](Real x) {
          return x - std::sqrt((qc_pa + 1) * Power(1 - 1 / (7 * x * x), g3) / 1.28756);
        },
        1 * s.Mach, 2 * s.Mach);
  }
  s.Qc = s.QcPasl * kSeaLevelPressure;
}

void ComputeAirData(AtmosphereState& s) {
  s.At = std::sqrt(s.theta) * kSeaLevelSoundSpeed;
  s.Vt = s.At * s.Mach;
  s.Q = 0.5 * s.rho * s.Vt * s.Vt;
  s.Ve = std::sqrt(s.sigma) * s.Vt;
  s.ReynoldsPerFoot = s.Vt / s.KinViscosity;
  // TAT = TAS x (1 + TRF x 0.2 x M squared).
  s.TAT = (s.TRF * g1 * s.Mach * s.Mach + 1) * s.TAS;
}

void Recompute(AtmosphereState& s) {
  // The order is required: MachFromVc needs delta, and ComputeAirData needs Mach, sigma and
  // KinViscosity.
  ComputeAtmosphere(s);
  MachFromVc(s);
  ComputeAirData(s);
}

namespace {

// The calibrated airspeed of QcPasl: isentropic, or the Rayleigh relation above the speed
// of sound.
void VcFromQcPasl(AtmosphereState& s) {
  // The subsonic inversion gives the value below a0. Above a0 it is only the upper end's scale for
  // the Rayleigh search from a0 to 2 Vc.
  s.Vc = std::sqrt((Power(s.QcPasl + 1, g4) - 1) * 5) * kSeaLevelSoundSpeed;
  if (s.Vc > kSeaLevelSoundSpeed) {
    const Real qc_pasl = s.QcPasl;
    s.Vc = SolveFalsePosition(
        [qc_pasl](Real x) {
          const Real u = x / kSeaLevelSoundSpeed;
          return x - kSeaLevelSoundSpeed *
                         std::sqrt((qc_pasl + 1) * 0.7766628 * Power(1 - 1 / (7 * u * u), g3));
        },
        1 * kSeaLevelSoundSpeed, 2 * s.Vc);
  }
}

}  // namespace

void VcFromMach(AtmosphereState& s) {
  const Real m = s.Mach;
  if (m > 1) {
    // (qc / Pa) times delta gives qc / Pasl.
    s.QcPasl = ((m * m * 1.28756) / Power(1 - 1 / (7 * m * m), g3) - 1) * s.delta;
  } else {
    s.QcPasl = (Power(m * m / 5 + 1, g2) - 1) * s.delta;
  }
  VcFromQcPasl(s);
}

void VcFromQc(AtmosphereState& s) {
  s.QcPasl = s.Qc / kSeaLevelPressure;
  VcFromQcPasl(s);
}

Real SolveFalsePosition(const std::function<Real(Real)>& f, Real a, Real b, int* iterations) {
  // A residual that is not a number (an overflow, a root of a negative value) can never fall
  // below the tolerance: give up at once rather than loop on it.
  const Real kNoRoot = std::numeric_limits<Real>::quiet_NaN();
  for (int i = 1; i <= kMaxIterations; ++i) {
    if (iterations) *iterations = i;
    const Real fa = f(a);
    const Real fb = f(b);
    // c is where the chord from (a, fa) to (b, fb) crosses zero.
    const Real c = (a * fb - b * fa) / (fb - fa);
    const Real fc = f(c);
    if (!std::isfinite(c) || !std::isfinite(fc)) return kNoRoot;
    // A sign change between f(a) and f(c) keeps the root between a and c.
    if (fc * fa < 0) {
      b = c;
    } else if (fc * fa == 0) {
      a = c;
      b = c;
    } else {
      a = c;
    }
    // The tolerance is tested after the bracket update, on the residual of c itself.
    if (std::fabs(fc) < kTolerance) return c;
  }
  return kNoRoot;
}
