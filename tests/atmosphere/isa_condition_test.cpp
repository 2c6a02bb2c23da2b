// Conditions on the 1976 atmosphere from options as facts: the order does not matter, each
// fact reads back from the condition, and the refusals name the options involved.
#include "atmosphere/isa_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "atmosphere/calculator_report.h"
#include "atmosphere/isa_report.h"

namespace {

// Looks each option name up in the calculator's option table and keeps the value as unparsed text,
// for SolveIsaCondition to read.
std::vector<OptionFact> Facts(std::vector<std::pair<const char*, const char*>> given) {
  std::vector<OptionFact> facts;
  for (const auto& [name, value] : given) facts.push_back({FindCalculatorOption(name), value});
  return facts;
}

// Writes the state and then the ISA point as CSV values in both unit systems, so two conditions
// compare equal only if every printed value matches.
std::string Csv(const IsaCondition& c) {
  std::string out;
  AppendCsvValues(out, c.state, UnitSystem::kBoth);
  AppendIsaCsvValues(out, c.point, UnitSystem::kBoth);
  return out;
}

TEST(IsaCondition, EveryOrderGivesTheSameCondition) {
  std::vector<OptionFact> facts =
      Facts({{"hc", "30000"}, {"oat", "-40C"}, {"ve", "250kt"}, {"trf", "0.9"}});
  // next_permutation reaches every ordering only from the sorted one, so the facts are sorted by
  // option first; the loop then tries all 24 orders of the four facts.
  std::sort(facts.begin(), facts.end(),
            [](const OptionFact& a, const OptionFact& b) { return a.option < b.option; });
  const Outcome<IsaCondition> first = SolveIsaCondition(facts, false);
  ASSERT_TRUE(first);
  do {
    const Outcome<IsaCondition> c = SolveIsaCondition(facts, false);
    ASSERT_TRUE(c);
    // Every order must solve to the same printed values as the first.
    EXPECT_EQ(Csv(*c), Csv(*first));
  } while (std::next_permutation(
      facts.begin(), facts.end(),
      [](const OptionFact& a, const OptionFact& b) { return a.option < b.option; }));
}

// Each case fixes the pressure level with pa and the deviation with dtemp, then adds one speed or
// pressure fact that must read back; knots read back as 1.6878 ft/s each, so 300 kt becomes
// 506.34.
TEST(IsaCondition, EachFactReadsBack) {
  struct Case {
    const char* name;
    const char* value;
    Real AtmosphereState::*field;
    Real expected;
  } cases[] = {{"vc", "300kt", &AtmosphereState::Vc, 300 * 1.6878},
               {"vt", "500kt", &AtmosphereState::Vt, 500 * 1.6878},
               {"ve", "200kt", &AtmosphereState::Ve, 200 * 1.6878},
               {"mach", "1.6", &AtmosphereState::Mach, 1.6},
               {"q", "300", &AtmosphereState::Q, 300},
               {"qc", "400", &AtmosphereState::Qc, 400}};
  for (const Case& c : cases) {
    const Outcome<IsaCondition> r =
        SolveIsaCondition(Facts({{"pa", "500"}, {"dtemp", "12"}, {c.name, c.value}}), false);
    ASSERT_TRUE(r) << c.name;
    // The tolerance is relative, 1e-9 of the expected value.
    EXPECT_NEAR(r->state.*c.field, c.expected, 1e-9 * c.expected) << c.name;
    EXPECT_NEAR(r->state.Pa, 500, 1e-9) << c.name;
    EXPECT_NEAR(r->state.Dtemp, 12, 1e-12) << c.name;
  }
  // Temperatures and densities as facts, each read back.
  struct Pair {
    std::vector<std::pair<const char*, const char*>> facts;
    Real AtmosphereState::*field;
    Real expected;
  } pairs[] = {
      {{{"hc", "30000"}, {"theta", "0.8"}}, &AtmosphereState::TAS, 0.8 * 288.15},
      {{{"hc", "5000"}, {"a", "640kt"}}, &AtmosphereState::At, 640 * 1.6878},
      {{{"hc", "10000"}, {"sigma", "0.7"}}, &AtmosphereState::sigma, 0.7},
      {{{"sigma", "0.5"}, {"oat", "-10"}}, &AtmosphereState::sigma, 0.5},
      {{{"oat", "-10"}, {"sigma", "0.5"}}, &AtmosphereState::TAS, 263.15},
      {{{"rho", "0.001"}}, &AtmosphereState::rho, 0.001},
      {{{"dtemp", "10"}, {"rho", "0.001"}}, &AtmosphereState::rho, 0.001},
  };
  // Theta reads back as TAS against 288.15 K, so 0.8 gives 230.52 K; sigma and oat read back
  // whichever of the two comes first.
  for (const Pair& p : pairs) {
    const Outcome<IsaCondition> r = SolveIsaCondition(Facts(p.facts), false);
    // On a refusal the message shows its text next to the first fact's name.
    ASSERT_TRUE(r) << p.facts[0].first << ": " << r.refusal().Text();
    EXPECT_NEAR(r->state.*p.field, p.expected, 1e-9 * p.expected) << p.facts[0].first;
  }
  // A static temperature given is the one shown; a geometric altitude is the one shown as Z.
  const Outcome<IsaCondition> hot =
      SolveIsaCondition(Facts({{"hc", "5000m"}, {"oat", "30"}}), true);
  ASSERT_TRUE(hot);
  EXPECT_NEAR(hot->state.TAS, 303.15, 1e-9);
  EXPECT_NEAR(hot->point.geometric, 5000, 1e-9);
  // Geopotential height is R·Z/(R+Z) with R = 6356766 m, so a geometric 5000 m gives about 4996.07
  // m.
  EXPECT_NEAR(hot->point.geopotential, 6356766.0 * 5000 / (6356766 + 5000), 1e-9);
}

// Each case must be refused, with a text that names only the options at fault, in the order they
// were given: vc and mach but not hc in the first case.
TEST(IsaCondition, RefusalsNameTheOptions) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> facts;
    const char* text;
  } cases[] = {
      {{{"vc", "100"}, {"hc", "0"}, {"mach", "0.3"}},
       "--vc, --mach: two facts of one kind (a pressure level, a temperature, a density or a "
       "speed)"},
      {{{"hc", "87km"}}, "--hc: must be from -5 km to 86 km (geometric)"},
      {{{"pa", "0.001"}}, "--pa: gives a pressure altitude outside -5 km to 86 km (geometric)"},
      {{{"tat", "20"}}, "--tat: is taken only with --model classic"},
      {{{"hc", "0"}, {"theta", "1"}, {"rho", "0.002"}},
       "--hc, --theta, --rho: fix the pressure level, the temperature and the density at once"},
      {{{"sigma", "0"}}, "--sigma: must be more than 0"},
      {{{"dtemp", "120"}}, "--dtemp: gives a deviation outside -100 to 100 degrees C"},
      {{{"vt", "-1"}}, "--vt: must be 0 or more"},
      {{{"trf", "0"}}, "--trf: must be more than 0 and at most 1"},
  };
  for (const Case& c : cases) {
    const Outcome<IsaCondition> r = SolveIsaCondition(Facts(c.facts), false);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.refusal().Text(), c.text);
  }
}

}  // namespace
