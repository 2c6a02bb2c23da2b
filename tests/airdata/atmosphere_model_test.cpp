// The atmosphere and air-data model against figures worked out by hand and from tables.
#include "airdata/atmosphere_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Expected {
  Real AtmosphereState::*field;
  const char* name;
  Real value;
  Real tolerance;
};

struct ModelCase {
  const char* title;
  Real Hc, Vc, Dtemp;
  bool standard;
  std::vector<Expected> expected;
};

#define Q(field, value, tol)                    \
  Expected {                                    \
    &AtmosphereState::field, #field, value, tol \
  }

class ModelTable : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelTable, RecomputeGivesTheListedFigures) {
  const ModelCase& c = GetParam();
  AtmosphereState s;
  s.Hc = c.Hc;
  s.Vc = c.Vc;
  s.Dtemp = c.Dtemp;
  s.StdAtmosphere = c.standard;
  Recompute(s);
  for (const Expected& e : c.expected) {
    EXPECT_NEAR(s.*e.field, e.value, e.tolerance) << c.title << ": " << e.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Atmosphere, ModelTable,
    testing::Values(
        ModelCase{"sea level",
                  0,
                  0,
                  0,
                  true,
                  {Q(theta, 1, 0), Q(delta, 1, 0), Q(sigma, 1, 0), Q(Hd, 0, 0), Q(Pa, 2116.22, 0),
                   Q(rho, 0.0023769, 0), Q(TAS, 288.16, 0), Q(At, 1116.446, 0), Q(Mach, 0, 0),
                   Q(Qc, 0, 0), Q(ReynoldsPerFoot, 0, 0), Q(TAT, 288.16, 0)}},
        ModelCase{"10000 ft",
                  10000,
                  0,
                  0,
                  true,
                  {Q(theta, 0.93124, 5e-6), Q(delta, 0.68770, 5e-6), Q(sigma, 0.73848, 5e-6),
                   Q(Pa, 1455.33, 5e-3), Q(TAS, 268.347, 5e-4), Q(Hd, 10000, 1e-6)}},
        ModelCase{"10000 ft, +10 deg C",
                  10000,
                  0,
                  10,
                  false,
                  {Q(delta, 0.68770, 5e-6), Q(TAS, 278.347, 5e-4), Q(sigma, 0.71195, 5e-6),
                   Q(Hd, 11159, 1)}},
        // The standard day ignores a deviation that is still set.
        ModelCase{"10000 ft, standard with a deviation",
                  10000,
                  0,
                  10,
                  true,
                  {Q(TAS, 268.347, 5e-4), Q(Hd, 10000, 1e-6)}},
        ModelCase{"tropopause by the troposphere law",
                  36089.24,
                  0,
                  0,
                  true,
                  {Q(theta, 0.751866, 5e-7), Q(TAS, 216.658, 5e-4), Q(Hd, 36088.86, 5e-3)}},
        ModelCase{"50000 ft",
                  50000,
                  0,
                  0,
                  true,
                  {Q(theta, 0.751839, 5e-7), Q(delta, 0.11445, 5e-6), Q(TAS, 216.650, 5e-4)}},
        ModelCase{"minus 1000 ft",
                  -1000,
                  0,
                  0,
                  true,
                  {Q(theta, 1.00688, 5e-6), Q(delta, 1.03667, 5e-6), Q(Hd, -1000, 1e-6)}},
        ModelCase{"Vc 500 at sea level",
                  0,
                  500,
                  0,
                  true,
                  {Q(Mach, 0.44785, 5e-6), Q(Qc, 312.31, 5e-3), Q(ReynoldsPerFoot, 3.18e6, 5e3),
                   Q(TAT, 299.72, 5e-3), Q(Vt, 500, 1e-9), Q(Ve, 500, 1e-9)}},
        ModelCase{"Vc 2000 at sea level",
                  0,
                  2000,
                  0,
                  true,
                  {Q(Mach, 1.79140, 5e-6), Q(Qc, 7682.16, 5e-3)}},
        ModelCase{"Vc 1000 at 30000 ft",
                  30000,
                  1000,
                  0,
                  true,
                  {Q(QcPasl, 0.68344794507, 1e-10), Q(Mach, 1.47010, 5e-6)}}),
    [](const testing::TestParamInfo<ModelCase>& info) {
      std::string name;
      for (const char* p = info.param.title; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST(Power, ZeroBaseAndNegativeBase) {
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_EQ(Power(0, 2.5), 0);
  EXPECT_NEAR(Power(-8, 1.0 / 3), -2, 1e-12);
  EXPECT_NEAR(Power(2, 10), 1024, 1e-9);
  EXPECT_EQ(Sign(0), 1);
  EXPECT_EQ(Sign(-3), -1);
}

TEST(StandardTheta, TroposphereUpToTheTropopauseOnly) {
  EXPECT_NEAR(StandardTheta(36089.24), 0.751866, 5e-7);
  EXPECT_EQ(StandardTheta(36089.25), (-56.5 + 273.15) / 288.16);
  EXPECT_EQ(StandardTheta(0), 1);
}

TEST(Inverses, AltitudesFromRatios) {
  EXPECT_EQ(HcFromSigma(0), 0);
  // E and M have no tropopause limit: theta 0.5 lies far up the troposphere law.
  EXPECT_NEAR(HcFromTheta(0.5), 72721.14, 5e-3);
  EXPECT_NEAR(HcFromDelta(0.68770), 10000, 1);
  EXPECT_NEAR(HcFromDelta(0.11445), 50000, 1);
  // A pressure ratio of 0 has no altitude: the result is not a number the screen could show.
  EXPECT_FALSE(std::isfinite(HcFromDelta(0)));
}

// The boundary values take the subsonic branch: at the speed of sound both formulas agree only
// approximately, so the branch shows in the last digits.
TEST(AirData, SpeedOfSoundUsesTheSubsonicFormulas) {
  AtmosphereState s;
  Recompute(s);
  s.Mach = 1;
  VcFromMach(s);
  EXPECT_NEAR(s.QcPasl, std::pow(1.2, 3.5) - 1, 1e-12);
  s.Vc = 1116.446;
  MachFromVc(s);
  EXPECT_NEAR(s.QcPasl, std::pow(1.2, 3.5) - 1, 1e-12);
}

TEST(AirData, VcFromMachReturnsTheCalibratedAirspeed) {
  AtmosphereState s;
  s.Vc = 2000;
  Recompute(s);
  s.Vc = 0;
  VcFromMach(s);
  EXPECT_NEAR(s.Vc, 2000, 1e-3);
  s.Qc = 7682.16;
  VcFromQc(s);
  EXPECT_NEAR(s.Vc, 2000, 1e-3);
}

// MachFromVc and VcFromMach invert each other over the supersonic range, at pressure ratios
// from 1E-6 to 100, and every false-position solution ends within 15 iterations.
TEST(AirData, SupersonicRelationsInvertEachOtherQuickly) {
  for (Real delta : {1e-6, 1e-3, 0.1, 1.0, 10.0, 100.0}) {
    for (Real mach = 1; mach <= 1000; mach *= 1.25) {
      AtmosphereState s;
      s.delta = delta;
      s.Mach = mach;
      VcFromMach(s);
      ASSERT_TRUE(std::isfinite(s.Vc)) << "delta " << delta << " Mach " << mach;
      MachFromVc(s);
      EXPECT_NEAR(s.Mach / mach, 1, 1e-6) << "delta " << delta << " Mach " << mach;
    }
  }
}

// Both residuals of the supersonic relations, solved from the isentropic estimates as the model
// starts them, over Mach 1 to 1000 and pressure ratios 1E-6 to 100.
TEST(SolveFalsePosition, EndsWithinFifteenIterations) {
  using atmo::g3;
  using atmo::g4;
  const Real a0 = atmo::kSeaLevelSoundSpeed;
  int worst = 0;
  for (Real delta : {1e-6, 1e-3, 0.1, 1.0, 10.0, 100.0}) {
    for (Real mach = 1.01; mach <= 1000; mach *= 1.25) {
      AtmosphereState s;
      s.delta = delta;
      s.Mach = mach;
      VcFromMach(s);
      const Real qc_pasl = s.QcPasl, qc_pa = s.QcPasl / delta;
      int iterations = 0;
      const Real m0 = std::sqrt((Power(qc_pa + 1, g4) - 1) * 5);
      const Real m = SolveFalsePosition(
          [qc_pa](Real x) {
            return x - std::sqrt((qc_pa + 1) * Power(1 - 1 / (7 * x * x), g3) / 1.28756);
          },
          m0, 2 * m0, &iterations);
      EXPECT_NEAR(m / mach, 1, 1e-6);
      worst = std::max(worst, iterations);
      const Real v0 = std::sqrt((Power(qc_pasl + 1, g4) - 1) * 5) * a0;
      if (v0 <= a0) continue;
      const Real vc = SolveFalsePosition(
          [&](Real x) {
            const Real u = x / a0;
            return x - a0 * std::sqrt((qc_pasl + 1) * 0.7766628 * Power(1 - 1 / (7 * u * u), g3));
          },
          a0, 2 * v0, &iterations);
      EXPECT_NEAR(vc, s.Vc, 1e-6);
      worst = std::max(worst, iterations);
    }
  }
  EXPECT_LE(worst, 15);
}

TEST(SolveFalsePosition, GivesUpInsteadOfHanging) {
  int iterations = 0;
  // No root at all: x * x + 1 never falls below the tolerance.
  EXPECT_TRUE(std::isnan(SolveFalsePosition([](Real x) { return x * x + 1; }, 1, 2, &iterations)));
  EXPECT_LE(iterations, atmo::kMaxIterations);
  // A residual that stops being a number.
  EXPECT_TRUE(std::isnan(SolveFalsePosition([](Real x) { return std::sqrt(x); }, -1, -2)));
}

}  // namespace
