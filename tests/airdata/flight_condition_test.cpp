// One flight condition from facts: every order of the facts gives the same condition, each
// fact reads back from it, the two-layer model's own laws give its figures, and the refusals
// name every fact involved.
#include "airdata/flight_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using K = FactKind;
using S = AtmosphereState;

// A member pointer into the solved state with the figure it must hold. Each entry is the value of
// one given fact, so solving and then reading back must return what was given.
struct ReadBack {
  Real S::*field;
  Real expected;
};

// One named set of facts and the fields that must read them back. The name only labels failure
// messages.
struct FactSet {
  const char* name;
  std::vector<ConditionFact> facts;
  std::vector<ReadBack> read_back;
};

// Built once, on the first call, as a function-local static and then shared by every use.
const std::vector<FactSet>& Sets() {
  static const std::vector<FactSet> sets = {
      {"pa theta ve",
       {{K::kStaticPressure, 1200}, {K::kTemperatureRatio, 0.85}, {K::kEquivalentAirspeed, 400}},
       {{&S::Pa, 1200}, {&S::theta, 0.85}, {&S::Ve, 400}}},
      {"sigma dtemp mach",
       {{K::kDensityRatio, 0.6}, {K::kTemperatureDeviation, -12}, {K::kMach, 0.7}},
       {{&S::sigma, 0.6}, {&S::Dtemp, -12}, {&S::Mach, 0.7}}},
      {"hc rho q",
       {{K::kPressureAltitude, 12000}, {K::kDensity, 0.0016}, {K::kDynamicPressure, 150}},
       {{&S::Hc, 12000}, {&S::rho, 0.0016}, {&S::Q, 150}}},
      {"hc vc tat",
       {{K::kPressureAltitude, 25000}, {K::kCalibratedAirspeed, 500}, {K::kTotalTemperature, 260}},
       {{&S::Hc, 25000}, {&S::Vc, 500}, {&S::TAT, 260}}},
      {"oat sigma tat",
       {{K::kStaticTemperature, 250}, {K::kDensityRatio, 0.5}, {K::kTotalTemperature, 270}},
       {{&S::TAS, 250}, {&S::sigma, 0.5}, {&S::TAT, 270}}},
      {"ve-mach oat trf",
       {{K::kVeAndMach, 500, 0.8}, {K::kStaticTemperature, 230}, {K::kRecoveryFactor, 0.9}},
       {{&S::Ve, 500}, {&S::Mach, 0.8}, {&S::TAS, 230}, {&S::TRF, 0.9}}},
      {"a delta qc",
       {{K::kSoundSpeed, 1050}, {K::kPressureRatio, 0.4}, {K::kImpactPressure, 300}},
       {{&S::At, 1050}, {&S::delta, 0.4}, {&S::Qc, 300}}},
      {"std-temp vt",
       {{K::kStandardTemperature, 260}, {K::kTrueAirspeed, 700}},
       {{&S::TAS, 260}, {&S::Vt, 700}}},
  };
  return sets;
}

// Compares eight fields and the standard-day flag with exact equality, not a tolerance. So solving
// a permuted order must give the same bits, not merely close figures.
bool SameState(const S& a, const S& b) {
  for (Real S::*f : {&S::Hc, &S::Vc, &S::Dtemp, &S::TRF, &S::Hd, &S::Mach, &S::TAT, &S::rho}) {
    if (a.*f != b.*f) return false;
  }
  return a.StdAtmosphere == b.StdAtmosphere;
}

TEST(FlightCondition, EveryOrderGivesTheSameConditionAndEachFactReadsBack) {
  for (const FactSet& set : Sets()) {
    const SolvedCondition first = SolveCondition(set.facts);
    ASSERT_TRUE(first.solved) << set.name << ": " << first.why;
    for (const ReadBack& r : set.read_back) {
      // The tolerance is relative, 1e-7 of the expected figure. A zero expectation would therefore
      // demand an exact match.
      EXPECT_NEAR(first.state.*r.field, r.expected, 1e-7 * std::fabs(r.expected)) << set.name;
    }
    // The order starts sorted as 0, 1, 2 and next_permutation steps through every other order
    // until it wraps back to sorted. The sorted order itself is the one already solved as `first`,
    // so for three facts this loop solves five more orders.
    std::vector<size_t> order(set.facts.size());
    std::iota(order.begin(), order.end(), 0);
    while (std::next_permutation(order.begin(), order.end())) {
      std::vector<ConditionFact> permuted;
      for (size_t i : order) permuted.push_back(set.facts[i]);
      const SolvedCondition c = SolveCondition(permuted);
      ASSERT_TRUE(c.solved) << set.name;
      EXPECT_TRUE(SameState(c.state, first.state)) << set.name;
    }
  }
}

// 8000 ft at 30 deg C: the density altitude from the two-layer model's laws written here.
TEST(FlightCondition, HotDayDensityAltitudeFromTheModelsLaws) {
  // The speed is 120 knots written in the model's feet per second, at 1.6878 ft/s per knot. The
  // temperature of 303.15 K is 30 deg C.
  const SolvedCondition c = SolveCondition({{K::kStaticTemperature, 303.15},
                                            {K::kPressureAltitude, 8000},
                                            {K::kCalibratedAirspeed, 120 * 1.6878}});
  ASSERT_TRUE(c.solved);
  // The troposphere law gives delta from the pressure altitude. Sigma is delta over theta, with
  // theta taken from the 288.16 K sea level. The density altitude inverts sigma = (1 - 6.87558E-6
  // h)^4.25591, whose exponent is one less than the pressure law's 5.25591.
  const Real delta = std::pow(1 - 6.87558E-6 * 8000, 5.25591);
  const Real sigma = delta / (303.15 / 288.16);
  const Real hd = (1 - std::pow(sigma, 1 / 4.25591)) / 6.87558E-6;
  EXPECT_NEAR(c.state.Hd, hd, 1e-6);
  // Giving a static temperature makes the day non-standard even though no deviation fact was
  // given.
  EXPECT_FALSE(c.state.StdAtmosphere);
  // No temperature given: the standard day.
  EXPECT_TRUE(SolveCondition({{K::kPressureAltitude, 8000}}).state.StdAtmosphere);
}

TEST(FlightCondition, RefusalsNameEveryFactInvolved) {
  // `involved` holds indexes into `facts` in their given order. The comparison with EXPECT_EQ is
  // on the whole vector, so both the indexes and their ascending order must match.
  struct Case {
    const char* name;
    std::vector<ConditionFact> facts;
    std::vector<size_t> involved;
  } cases[] = {
      {"two speeds", {{K::kCalibratedAirspeed, 1}, {K::kMach, 0.3}}, {0, 1}},
      {"std-temp and hc", {{K::kPressureAltitude, 1}, {K::kStandardTemperature, 280}}, {0, 1}},
      {"ve-mach and vt", {{K::kTrueAirspeed, 100}, {K::kVeAndMach, 300, 0.8}}, {0, 1}},
      {"P T D",
       {{K::kDensityRatio, 0.8}, {K::kPressureAltitude, 1}, {K::kStaticTemperature, 280}},
       {0, 1, 2}},
      {"sigma 0", {{K::kDensityRatio, 0}}, {0}},
      {"rho 0 with P", {{K::kPressureAltitude, 0}, {K::kDensity, 0}}, {1}},
      {"no altitude", {{K::kPressureRatio, 1e-9}}, {0}},
      {"too high", {{K::kPressureAltitude, 300000}}, {0}},
      {"TAT below SAT", {{K::kStaticTemperature, 280}, {K::kTotalTemperature, 270}}, {0, 1}},
      {"TAT with T and S",
       {{K::kStaticTemperature, 280}, {K::kMach, 0.5}, {K::kTotalTemperature, 300}},
       {0, 1, 2}},
      {"deviation", {{K::kTemperatureDeviation, 101}}, {0}},
      {"hot density", {{K::kPressureAltitude, 0}, {K::kDensityRatio, 0.3}}, {0, 1}},
      {"negative speed", {{K::kTrueAirspeed, -1}}, {0}},
      {"trf", {{K::kRecoveryFactor, 1.5}}, {0}},
  };
  // Each case must be refused, and the refusal must name exactly the listed facts. For example,
  // "rho 0 with P" names only the density at index 1, not the altitude that came with it.
  for (const Case& c : cases) {
    const SolvedCondition r = SolveCondition(c.facts);
    EXPECT_FALSE(r.solved) << c.name;
    EXPECT_EQ(r.involved, c.involved) << c.name << ": " << r.why;
  }
}

}  // namespace
