// One flight condition on the 1976 standard atmosphere through the one condition solver: every
// order of the facts gives the same condition, each fact reads back from it, the standard's
// own laws (written here in closed form for the troposphere and the layers above) and the
// humid-air formulas give its figures, and the refusals name every fact involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "airdata/flight_condition.h"

namespace {

using K = FactKind;
using S = AtmosphereState;

constexpr ModelChoice kIsa{AirModel::kIsa, false};
constexpr Real kFt = 0.3048;              // m
constexpr Real kPsf = 47.88025898033584;  // Pa
constexpr Real kSlug = 515.378818;        // kg/m3 per slug/ft3
constexpr Real kKt = 1.6878;              // ft/s

// The 1976 sea level: 288.15 K, 101325 Pa, R 287.05287 J/(kg K), gamma 1.4.
constexpr Real kT0 = 288.15, kP0 = 101325, kR = 287.05287, kG0 = 9.80665;
const Real kA0 = std::sqrt(1.4 * kR * kT0);  // m/s
const Real kRho0 = kP0 / (kR * kT0);         // kg/m3

// The troposphere in closed form: T = T0 - 0.0065 H, P = P0 (T / T0)^(g0 / (R 0.0065)).
Real TroposphereKelvin(Real metres) {
  return kT0 - 0.0065 * metres;
}
Real TropospherePascals(Real metres) {
  return kP0 * std::pow(TroposphereKelvin(metres) / kT0, kG0 / (kR * 0.0065));
}

std::string Key(const SolvedCondition& c) {
  const S& s = c.state;
  char text[400];
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g", s.Hc,
                s.TAS, s.rho, s.Vc, s.Vt, s.Mach, s.TAT, s.Hd, c.point.mean_free_path);
  return text;
}

TEST(IsaFlightCondition, EveryOrderGivesTheSameCondition) {
  const std::vector<std::vector<ConditionFact>> sets = {
      {{K::kPressureAltitude, 30000},
       {K::kStaticTemperature, 233.15},
       {K::kEquivalentAirspeed, 250 * kKt},
       {K::kRecoveryFactor, 0.9}},
      {{K::kStaticPressure, 800}, {K::kTotalTemperature, 260}, {K::kMach, 0.8}},
      {{K::kDensityRatio, 0.6}, {K::kDewpoint, 250}, {K::kCalibratedAirspeed, 400}},
  };
  for (const std::vector<ConditionFact>& set : sets) {
    std::vector<size_t> order(set.size());
    std::iota(order.begin(), order.end(), 0);
    std::string first;
    do {
      std::vector<ConditionFact> facts;
      for (size_t i : order) facts.push_back(set[i]);
      const SolvedCondition c = SolveCondition(facts, kIsa);
      ASSERT_TRUE(c.solved) << c.why;
      if (first.empty()) first = Key(c);
      EXPECT_EQ(Key(c), first);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(IsaFlightCondition, EachFactReadsBack) {
  struct Case {
    std::vector<ConditionFact> facts;
    Real S::*field;
    Real expected;
  } cases[] = {
      {{{K::kStaticPressure, 500}, {K::kCalibratedAirspeed, 300 * kKt}}, &S::Vc, 300 * kKt},
      {{{K::kStaticPressure, 500}, {K::kTrueAirspeed, 500 * kKt}}, &S::Vt, 500 * kKt},
      {{{K::kStaticPressure, 500}, {K::kEquivalentAirspeed, 200 * kKt}}, &S::Ve, 200 * kKt},
      {{{K::kStaticPressure, 500}, {K::kMach, 1.6}}, &S::Mach, 1.6},
      {{{K::kStaticPressure, 500}, {K::kDynamicPressure, 300}}, &S::Q, 300},
      {{{K::kStaticPressure, 500}, {K::kImpactPressure, 400}}, &S::Qc, 400},
      {{{K::kPressureRatio, 0.3}, {K::kTemperatureDeviation, 12}}, &S::delta, 0.3},
      {{{K::kPressureAltitude, 30000}, {K::kTemperatureRatio, 0.8}}, &S::TAS, 0.8 * kT0},
      {{{K::kPressureAltitude, 5000}, {K::kSoundSpeed, 640 * kKt}}, &S::At, 640 * kKt},
      {{{K::kPressureAltitude, 10000}, {K::kDensityRatio, 0.7}}, &S::sigma, 0.7},
      {{{K::kDensityRatio, 0.5}, {K::kStaticTemperature, 263.15}}, &S::sigma, 0.5},
      {{{K::kDensity, 0.001}, {K::kTemperatureDeviation, 10}}, &S::rho, 0.001},
      {{{K::kPressureAltitude, 30000}, {K::kTotalTemperature, 250}, {K::kMach, 0.8}}, &S::TAT, 250},
      {{{K::kPressureAltitude, 30000}, {K::kStaticTemperature, 230}, {K::kTotalTemperature, 250}},
       &S::TAT,
       250},
      {{{K::kVeAndMach, 200 * kKt, 0.8}}, &S::Ve, 200 * kKt},
      {{{K::kVeAndMach, 200 * kKt, 0.8}}, &S::Mach, 0.8},
      {{{K::kStandardTemperature, 250}}, &S::TAS, 250},
      // A geopotential 61 km: the 1976 model far above the two-layer model's reach.
      {{{K::kPressureAltitude, 61000 / kFt}, {K::kMach, 2}}, &S::Mach, 2},
  };
  for (const Case& c : cases) {
    const SolvedCondition r = SolveCondition(c.facts, kIsa);
    ASSERT_TRUE(r.solved) << static_cast<int>(c.facts[0].kind) << ": " << r.why;
    EXPECT_NEAR(r.state.*c.field, c.expected, 1e-9 * std::fabs(c.expected))
        << static_cast<int>(c.facts[0].kind);
  }
}

TEST(IsaFlightCondition, TheStandardsLawsGiveItsFigures) {
  // --std-temp: the lowest altitude with that standard temperature, in closed form per layer.
  struct Standard {
    Real kelvin;
    Real metres;
  } standards[] = {{250, (kT0 - 250) / 0.0065},
                   {216.65, 11000},
                   {200, 71000 + (214.65 - 200) / 0.002},
                   {300, (kT0 - 300) / 0.0065}};
  for (const Standard& t : standards) {
    const SolvedCondition c = SolveCondition({{K::kStandardTemperature, t.kelvin}}, kIsa);
    ASSERT_TRUE(c.solved) << t.kelvin;
    EXPECT_NEAR(c.state.Hc * kFt, t.metres, 1e-6) << t.kelvin;
    EXPECT_TRUE(c.state.StdAtmosphere) << t.kelvin;
  }
  // --ve-mach: Ve = M a0 delta^0.5, so delta = (Ve / (M a0))^2.
  const SolvedCondition vm = SolveCondition({{K::kVeAndMach, 250 * kKt, 0.7}}, kIsa);
  ASSERT_TRUE(vm.solved);
  const Real ratio = 250 * kKt * kFt / (0.7 * kA0);
  EXPECT_NEAR(vm.state.delta, ratio * ratio, 1e-12);
  // A total temperature as the speed: TAT = T (1 + 0.2 r M^2).
  const SolvedCondition tat = SolveCondition({{K::kPressureAltitude, 20000},
                                              {K::kTemperatureDeviation, 0},
                                              {K::kTotalTemperature, 270},
                                              {K::kRecoveryFactor, 0.95}},
                                             kIsa);
  ASSERT_TRUE(tat.solved);
  const Real t = TroposphereKelvin(20000 * kFt);
  EXPECT_NEAR(tat.state.Mach, std::sqrt((270 / t - 1) / (0.2 * 0.95)), 1e-9);
  // A geometric altitude: H = r0 Z / (r0 + Z).
  const SolvedCondition geometric =
      SolveCondition({{K::kPressureAltitude, 5000 / kFt}}, {AirModel::kIsa, true});
  ASSERT_TRUE(geometric.solved);
  EXPECT_NEAR(geometric.point.geometric, 5000, 1e-9);
  EXPECT_NEAR(geometric.state.Hc * kFt, 6356766.0 * 5000 / (6356766 + 5000), 1e-9);
}

TEST(IsaFlightCondition, HumidAirOnTheStandard) {
  // 2000 m, 30 deg C, dewpoint 20 deg C: es(t) = 610.94 exp(17.625 t / (t + 243.04)) Pa,
  // Tv = T / (1 - e / p (1 - 18.01528 / 28.9644)), rho = p / (R Tv); the density altitude is the
  // troposphere's H where the standard density is rho: rho / rho0 = (T / T0)^(g0 / (R L) - 1).
  const Real h = 2000;
  const SolvedCondition c = SolveCondition({{K::kPressureAltitude, h / kFt},
                                            {K::kStaticTemperature, 303.15},
                                            {K::kDewpoint, 293.15},
                                            {K::kEquivalentAirspeed, 150 * kKt}},
                                           kIsa);
  ASSERT_TRUE(c.solved) << c.why;
  const Real p = TropospherePascals(h);
  const Real e = 610.94 * std::exp(17.625 * 20 / (20 + 243.04));
  const Real tv = 303.15 / (1 - e / p * (1 - 18.01528 / 28.9644));
  const Real rho = p / (kR * tv);
  EXPECT_NEAR(c.state.rho * kSlug, rho, 1e-9 * rho);
  EXPECT_NEAR(c.humid->vapour_pressure, e, 1e-9 * e);
  const Real exponent = kG0 / (kR * 0.0065) - 1;
  const Real hd = (kT0 - kT0 * std::pow(rho / kRho0, 1 / exponent)) / 0.0065;
  EXPECT_NEAR(c.state.Hd * kFt, hd, 1e-4);
  // The equivalent airspeed from the humid density: Vt = Ve / sigma^0.5.
  EXPECT_NEAR(c.state.Vt * kFt, 150 * kKt * kFt / std::sqrt(rho / kRho0), 1e-9);
  // The speed of sound stays dry air's: (gamma R T)^0.5.
  EXPECT_NEAR(c.state.At * kFt, std::sqrt(1.4 * kR * 303.15), 1e-9);
}

TEST(IsaFlightCondition, RefusalsNameEveryFactInvolved) {
  struct Case {
    std::vector<ConditionFact> facts;
    std::vector<size_t> involved;
  } cases[] = {
      {{{K::kCalibratedAirspeed, 100}, {K::kPressureAltitude, 0}, {K::kMach, 0.3}}, {0, 2}},
      {{{K::kPressureAltitude, 87000 / kFt}}, {0}},  // above 86 km
      {{{K::kStaticPressure, 0.001}}, {0}},
      {{{K::kPressureAltitude, 0}, {K::kTemperatureRatio, 1}, {K::kDensity, 0.002}}, {0, 1, 2}},
      {{{K::kDensityRatio, 0}}, {0}},
      {{{K::kTemperatureDeviation, 120}}, {0}},
      {{{K::kTrueAirspeed, -1}}, {0}},
      {{{K::kRecoveryFactor, 0}}, {0}},
      {{{K::kStandardTemperature, 150}}, {0}},  // colder than any standard altitude
      {{{K::kStaticTemperature, 280}, {K::kDewpoint, 290}}, {0, 1}},
      {{{K::kPressureAltitude, 0}, {K::kStaticTemperature, 250}, {K::kTotalTemperature, 240}},
       {1, 2}},
  };
  for (const Case& c : cases) {
    const SolvedCondition r = SolveCondition(c.facts, kIsa);
    ASSERT_FALSE(r.solved) << static_cast<int>(c.facts[0].kind);
    EXPECT_EQ(r.involved, c.involved) << static_cast<int>(c.facts[0].kind) << ": " << r.why;
  }
}

}  // namespace
