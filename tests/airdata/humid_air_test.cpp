// Humid air against the Alduchov-Eskridge Magnus form and the virtual temperature written here,
// and a humid flight condition's density altitude from the two-layer model's laws.
#include "airdata/humid_air.h"

#include <gtest/gtest.h>

#include <cmath>

#include "airdata/flight_condition.h"

namespace {

double Magnus(double celsius) {
  return 610.94 * std::exp(17.625 * celsius / (celsius + 243.04));
}

TEST(HumidAir, SaturationVapourPressure) {
  for (double c : {-40.0, -10.0, 0.0, 20.0, 35.0, 50.0}) {
    EXPECT_NEAR(SaturationVapourPressure(c + 273.15), Magnus(c), 1e-9 * Magnus(c)) << c;
  }
  // The published tables (Wexler's, in the WMO's guide) to the form's stated 0.4 %.
  EXPECT_NEAR(SaturationVapourPressure(293.15), 2338.8, 0.004 * 2338.8);
  EXPECT_NEAR(SaturationVapourPressure(303.15), 4246.0, 0.004 * 4246.0);
}

TEST(HumidAir, DewpointRelativeHumidityAndVirtualTemperature) {
  const double p = 90000, t = 303.15, eps = 18.01528 / 28.9644;
  const HumidAir by_dewpoint = HumidAirAt(t, p, {Humidity::kDewpoint, 293.15});
  EXPECT_NEAR(by_dewpoint.vapour_pressure, Magnus(20), 1e-9);
  EXPECT_NEAR(by_dewpoint.relative_humidity, 100 * Magnus(20) / Magnus(30), 1e-9);
  EXPECT_NEAR(by_dewpoint.virtual_temperature, t / (1 - Magnus(20) / p * (1 - eps)), 1e-9);
  // The relative humidity of that dewpoint gives the dewpoint back.
  const HumidAir by_rh =
      HumidAirAt(t, p, {Humidity::kRelativeHumidity, by_dewpoint.relative_humidity});
  EXPECT_NEAR(by_rh.dewpoint, 293.15, 1e-9);
  EXPECT_NEAR(by_rh.vapour_pressure, by_dewpoint.vapour_pressure, 1e-9);
}

TEST(HumidAir, FlightConditionUsesTheHumidDensity) {
  using K = FactKind;
  const SolvedCondition c = SolveCondition({{K::kPressureAltitude, 5000},
                                            {K::kStaticTemperature, 303.15},
                                            {K::kEquivalentAirspeed, 150},
                                            {K::kDewpoint, 293.15}});
  ASSERT_TRUE(c.solved) << c.why;
  ASSERT_TRUE(c.humid);
  const double delta = std::pow(1 - 6.87558E-6 * 5000, 5.25591);
  const double p = delta * 2116.22 * 47.880258980335840;
  const double tv = 303.15 / (1 - Magnus(20) / p * (1 - 18.01528 / 28.9644));
  const double sigma = delta / (tv / 288.16);
  EXPECT_NEAR(c.state.sigma, sigma, 1e-12);
  EXPECT_NEAR(c.state.Hd, (1 - std::pow(sigma, 1 / 4.25591)) / 6.87558E-6, 1e-6);
  EXPECT_NEAR(c.state.Vt, 150 / std::sqrt(sigma), 1e-9);
  EXPECT_NEAR(c.state.Q, 0.5 * 0.0023769 * sigma * c.state.Vt * c.state.Vt, 1e-9);
  // Dry air at the same condition: denser, a lower density altitude.
  const SolvedCondition dry = SolveCondition({{K::kPressureAltitude, 5000},
                                              {K::kStaticTemperature, 303.15},
                                              {K::kEquivalentAirspeed, 150}});
  EXPECT_LT(dry.state.Hd, c.state.Hd);
  EXPECT_EQ(dry.humid, std::nullopt);
  // A humid density given: it reads back, at the pressure level or without one.
  for (const auto& facts :
       {std::vector<ConditionFact>{
            {K::kPressureAltitude, 5000}, {K::kDensityRatio, 0.8}, {K::kRelativeHumidity, 60}},
        std::vector<ConditionFact>{
            {K::kStaticTemperature, 300}, {K::kDensityRatio, 0.8}, {K::kRelativeHumidity, 60}},
        std::vector<ConditionFact>{{K::kDensityRatio, 0.8}, {K::kRelativeHumidity, 60}}}) {
    const SolvedCondition d = SolveCondition(facts);
    ASSERT_TRUE(d.solved) << d.why;
    EXPECT_NEAR(d.state.sigma, 0.8, 1e-12);
    EXPECT_NEAR(d.humid->relative_humidity, 60, 1e-9);
  }
}

TEST(HumidAir, Refusals) {
  using K = FactKind;
  struct Case {
    std::vector<ConditionFact> facts;
    std::vector<size_t> involved;
  } cases[] = {
      {{{K::kStaticTemperature, 290}, {K::kDewpoint, 295}}, {0, 1}},
      {{{K::kRelativeHumidity, 0}}, {0}},
      {{{K::kRelativeHumidity, 101}}, {0}},
      {{{K::kDewpoint, 280}, {K::kRelativeHumidity, 50}}, {0, 1}},
  };
  for (const Case& c : cases) {
    const SolvedCondition r = SolveCondition(c.facts);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.involved, c.involved) << r.why;
  }
}

}  // namespace
