// The 1976 standard atmosphere against its defining equations, written again here from the
// standard's text and evaluated at each layer base, at -5 km and at 86 km, and against the
// standard's published table values where the gas constant's last digits do not matter.
#include "airdata/standard_atmosphere_1976.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "airdata/isa_air_data.h"

namespace {

constexpr double kG0 = 9.80665, kR = 287.05287, kM0 = 28.9644, kR0 = 6356766;
constexpr double kNA = 6.022169e26, kSigma = 3.65e-10;

// The standard's layers (geopotential base, gradient), its sea level, and the pressure of a
// layer integrated from the one below by the hydrostatic equation.
struct Reference {
  double H, Z, TM, T, M, P, rho, a, mu, nu, k, g, Hp, n, V, L, freq;
};

Reference Expect(double H) {
  const double bases[] = {0, 11000, 20000, 32000, 47000, 51000, 71000};
  const double gradients[] = {-0.0065, 0, 0.001, 0.0028, 0, -0.0028, -0.002};
  double Tb = 288.15, Pb = 101325;
  int i = 0;
  while (i < 6 && H >= bases[i + 1]) {
    const double top = bases[i + 1] - bases[i];
    const double Tt = Tb + gradients[i] * top;
    Pb = gradients[i] == 0 ? Pb * std::exp(-kG0 * top / (kR * Tb))
                           : Pb * std::pow(Tb / Tt, kG0 / (kR * gradients[i]));
    Tb = Tt;
    ++i;
  }
  Reference r{};
  r.H = H;
  r.Z = kR0 * H / (kR0 - H);
  r.TM = Tb + gradients[i] * (H - bases[i]);
  r.P = gradients[i] == 0 ? Pb * std::exp(-kG0 * (H - bases[i]) / (kR * Tb))
                          : Pb * std::pow(Tb / r.TM, kG0 / (kR * gradients[i]));
  // M/M0 at the ends of its table (1 up to 80 km, 0.999579 at 86 km).
  const double ratio = r.Z >= 85999 ? 0.999579 : 1.0;
  r.M = kM0 * ratio;
  r.T = r.TM * ratio;
  const double Rstar = kR * kM0;
  r.rho = r.P * r.M / (Rstar * r.T);
  r.a = std::sqrt(1.4 * Rstar * r.T / r.M);
  r.mu = 1.458e-6 * std::pow(r.T, 1.5) / (r.T + 110.4);
  r.nu = r.mu / r.rho;
  r.k = 2.64638e-3 * std::pow(r.T, 1.5) / (r.T + 245.4 * std::pow(10, -12 / r.T));
  r.g = kG0 * std::pow(kR0 / (kR0 + r.Z), 2);
  r.Hp = Rstar * r.T / (r.M * r.g);
  r.n = kNA * r.P / (Rstar * r.T);
  r.V = std::sqrt(8 * Rstar * r.T / (std::numbers::pi * r.M));
  r.L = 1 / (std::sqrt(2.0) * std::numbers::pi * kSigma * kSigma * r.n);
  r.freq = 4 * kNA * kSigma * kSigma * std::sqrt(std::numbers::pi / (Rstar * r.M)) * r.P /
           std::sqrt(r.T);
  return r;
}

void ExpectClose(double actual, double expected, const char* what, double H) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-7) << what << " at H = " << H;
}

TEST(StandardAtmosphere1976, EveryPropertyFollowsTheDefiningEquations) {
  const double top = kR0 * 86000 / (kR0 + 86000);
  const double bottom = kR0 * -5000 / (kR0 - 5000);
  for (double H : {bottom, 0.0, 11000.0, 20000.0, 32000.0, 47000.0, 51000.0, 71000.0, top}) {
    const Reference r = Expect(H);
    const Isa1976Point p = Isa1976At(H);
    ExpectClose(p.geometric, r.Z, "Z", H);
    ExpectClose(p.temperature, r.T, "T", H);
    ExpectClose(p.molecular_temperature, r.TM, "TM", H);
    ExpectClose(p.molecular_weight, r.M, "M", H);
    ExpectClose(p.pressure, r.P, "P", H);
    ExpectClose(p.density, r.rho, "rho", H);
    ExpectClose(p.sound_speed, r.a, "a", H);
    ExpectClose(p.viscosity, r.mu, "mu", H);
    ExpectClose(p.kinematic_viscosity, r.nu, "nu", H);
    ExpectClose(p.thermal_conductivity, r.k, "k", H);
    ExpectClose(p.gravity, r.g, "g", H);
    ExpectClose(p.scale_height, r.Hp, "Hp", H);
    ExpectClose(p.number_density, r.n, "n", H);
    ExpectClose(p.particle_speed, r.V, "V", H);
    ExpectClose(p.mean_free_path, r.L, "L", H);
    ExpectClose(p.collision_frequency, r.freq, "collision frequency", H);
  }
}

// The standard's own tables (computed with R* = 8.31432): the base pressures and the kinetic
// temperature at 86 km, to the 5 or 6 digits on which its gas constant and ours agree.
TEST(StandardAtmosphere1976, MatchesThePublishedTable) {
  struct Row {
    double H, P, T;
  } rows[] = {{11000, 22632.06, 216.65}, {20000, 5474.889, 216.65}, {32000, 868.0187, 228.65},
              {47000, 110.9063, 270.65}, {51000, 66.93887, 270.65}, {71000, 3.956420, 214.65}};
  for (const Row& row : rows) {
    EXPECT_NEAR(Isa1976Pressure(row.H) / row.P, 1, 2e-5) << row.H;
    EXPECT_NEAR(Isa1976Temperature(row.H), row.T, 1e-9) << row.H;
  }
  const double top = GeopotentialFromGeometric(86000);
  EXPECT_NEAR(top, 84852.05, 0.01);
  EXPECT_NEAR(Isa1976Temperature(top), 186.8673, 2e-4);  // the table rounds H to 84852 m
  EXPECT_NEAR(Isa1976At(top).pressure, 0.37338, 5e-5);
  EXPECT_NEAR(Isa1976SeaLevelDensity(), 1.2250, 5e-5);
  EXPECT_NEAR(Isa1976SeaLevelSoundSpeed(), 340.294, 5e-4);
}

TEST(StandardAtmosphere1976, InversesAndRange) {
  for (double H : {-5000.0, 0.0, 5000.0, 11000.0, 15000.0, 25000.0, 40000.0, 50000.0, 60000.0,
                   80000.0, 84850.0}) {
    const std::optional<double> back = Isa1976AltitudeOfPressure(Isa1976Pressure(H));
    ASSERT_TRUE(back) << H;
    EXPECT_NEAR(*back, H, 1e-6 * std::max(1.0, std::fabs(H))) << H;
    EXPECT_NEAR(GeopotentialFromGeometric(GeometricFromGeopotential(H)), H, 1e-8 * 1e5);
    const std::optional<double> hd = Isa1976DensityAltitude(Isa1976At(H).density);
    ASSERT_TRUE(hd) << H;
    EXPECT_NEAR(*hd, H, 1e-6 * std::max(1.0, std::fabs(H))) << H;
  }
  EXPECT_FALSE(Isa1976InRange(GeopotentialFromGeometric(-5001)));
  EXPECT_FALSE(Isa1976InRange(GeopotentialFromGeometric(86001)));
  EXPECT_FALSE(Isa1976AltitudeOfPressure(0.3));
  EXPECT_FALSE(Isa1976AltitudeOfPressure(200000));
}

// The pitot relations: isentropic below Mach 1, Rayleigh above, meeting at Mach 1.
TEST(IsaAirData, PitotRelationsAndTheirInverse) {
  EXPECT_NEAR(ImpactOverStatic(1), std::pow(1.2, 3.5) - 1, 1e-12);
  const double g = 1.4, m = 2;
  const double rayleigh =
      std::pow((g + 1) * (g + 1) * m * m / (4 * g * m * m - 2 * (g - 1)), g / (g - 1)) *
          (1 - g + 2 * g * m * m) / (g + 1) -
      1;
  EXPECT_NEAR(ImpactOverStatic(m), rayleigh, 1e-12 * rayleigh);
  for (double mach : {0.0, 0.3, 0.99, 1.0, 1.5, 3.0}) {
    EXPECT_NEAR(MachOfImpactOverStatic(ImpactOverStatic(mach)), mach, 1e-12) << mach;
  }
}

// At 20 km, 200 m/s calibrated: the air data from the 1976 sea-level values.
TEST(IsaAirData, ConditionAtTwentyKilometres) {
  AtmosphereState s;
  s.Hc = 20000 / 0.3048;
  s.Vc = 200 / 0.3048;
  Isa1976Point p;
  ASSERT_TRUE(RecomputeIsa(s, p));
  const double a0 = std::sqrt(1.4 * kR * 288.15);
  const double qc = 101325 * (std::pow(1 + 0.2 * std::pow(200 / a0, 2), 3.5) - 1);
  EXPECT_NEAR(s.Qc * 47.880258980335840, qc, 1e-9 * qc);
  EXPECT_NEAR(p.pressure, 5474.889, 0.1);
  EXPECT_NEAR(s.TAS, 216.65, 1e-9);
  EXPECT_NEAR(s.Hd, s.Hc, 1e-6);
  EXPECT_NEAR(s.Vt * 0.3048, s.Mach * std::sqrt(1.4 * kR * 216.65), 1e-9);
  s.Hc = 90000 / 0.3048;
  EXPECT_FALSE(RecomputeIsa(s, p));
}

}  // namespace
