// The units of the air-data quantities: every factor into the model's units and back, and the
// SI figures of the model's own units.
#include "airdata/quantity_units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QuantityUnits, FactorsIntoTheModelsUnits) {
  struct Case {
    Dimension dimension;
    const char* symbol;
    Real value;
    Real internal;
  };
  const Case cases[] = {
      {Dimension::kLength, "ft", 1, 1},
      {Dimension::kLength, "m", 0.3048, 1},
      {Dimension::kSpeed, "kt", 1, 1.6878},
      {Dimension::kSpeed, "fps", 1, 1},
      {Dimension::kSpeed, "m/s", 0.3048, 1},
      {Dimension::kSpeed, "km/h", 3.6, 1 / 0.3048},
      {Dimension::kSpeed, "mph", 3600, 5280},
      {Dimension::kPressure, "psi", 1, 144},
      {Dimension::kPressure, "inHg", 1, 70.72629963},
      {Dimension::kPressure, "Pa", 47.880258980335840, 1},
      {Dimension::kPressure, "hPa", 0.47880258980335840, 1},
      {Dimension::kTemperature, "C", 0, 273.15},
      {Dimension::kTemperature, "F", 32, 273.15},
      {Dimension::kTemperature, "F", -459.67, 0},
      {Dimension::kTemperature, "K", 300, 300},
      {Dimension::kTemperatureDifference, "F", 18, 10},
      {Dimension::kTemperatureDifference, "K", 10, 10},
      {Dimension::kDensity, "kg/m3", 515.378818, 1},
  };
  for (const Case& c : cases) {
    const Unit* unit = FindUnit(c.dimension, c.symbol);
    ASSERT_NE(unit, nullptr) << c.symbol;
    // A relative margin of 1e-12 plus an absolute margin of 1e-12 keeps the check meaningful when
    // the figure is zero, as for -459.67 F into 0 K.
    EXPECT_NEAR(unit->to_internal(c.value), c.internal, 1e-12 * std::fabs(c.internal) + 1e-12)
        << c.symbol;
    EXPECT_NEAR(unit->from_internal(c.internal), c.value, 1e-12 * std::fabs(c.value) + 1e-12)
        << c.symbol;
  }
  // Spellings people write, in any case, are the same units.
  struct Spelling {
    Dimension dimension;
    const char* typed;
    const char* symbol;
  } spellings[] = {{Dimension::kPressure, "pa", "Pa"},
                   {Dimension::kPressure, "MB", "hPa"},
                   {Dimension::kPressure, "inhg", "inHg"},
                   {Dimension::kSpeed, "kts", "kt"},
                   {Dimension::kSpeed, "Knots", "kt"},
                   {Dimension::kSpeed, "KN", "kt"},
                   {Dimension::kSpeed, "ft/s", "fps"},
                   {Dimension::kSpeed, "KM/H", "km/h"},
                   {Dimension::kTemperature, "degC", "C"},
                   {Dimension::kTemperature,
                    "\xC2\xB0"
                    "F",
                    "F"},
                   {Dimension::kTemperatureDifference, "degc", "C"},
                   {Dimension::kLength, "FT", "ft"}};
  for (const Spelling& s : spellings) {
    const Unit* unit = FindUnit(s.dimension, s.typed);
    ASSERT_NE(unit, nullptr) << s.typed;
    EXPECT_EQ(unit->symbol, s.symbol) << s.typed;
  }
  // An unknown spelling gives nullptr. Lookup is also per dimension, so "kt" exists under speed
  // but is not found under length.
  EXPECT_EQ(FindUnit(Dimension::kSpeed, "kph2"), nullptr);
  EXPECT_EQ(FindUnit(Dimension::kLength, "kt"), nullptr);
  EXPECT_EQ(FindUnit(Dimension::kLength, "kt"), nullptr);
}

// Every registered unit must round-trip values that include a negative figure, zero and 1e12. The
// 1e-9 absolute term covers zero, and it also covers units whose offset leaves a small residue
// after the round trip.
TEST(QuantityUnits, EveryUnitConvertsBothWays) {
  for (const Unit& unit : Units()) {
    for (Real v : {-123.456, 0.0, 1.0, 2116.22, 1e12}) {
      EXPECT_NEAR(unit.from_internal(unit.to_internal(v)), v, 1e-12 * std::fabs(v) + 1e-9)
          << unit.symbol << " " << v;
    }
  }
}

// ToSi takes the model's units into SI. Temperature is already kelvin, so it passes through
// unchanged. A per-length figure of 0.3048 per foot is 1 per metre. Dimensionless figures are
// unchanged.
TEST(QuantityUnits, SiOfTheModelsUnits) {
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kLength, 10000), 3048);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kSpeed, 1), 0.3048);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kPressure, 1), 47.880258980335840);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kTemperature, 288.16), 288.16);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kDensity, 1), 515.378818);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kPerLength, 0.3048), 1);
  EXPECT_DOUBLE_EQ(ToSi(Dimension::kNone, 0.5), 0.5);
}

}  // namespace
