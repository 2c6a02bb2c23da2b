// The options against the screen: the same entries in the same order, typed on the screen
// and given as options, both run by the command table, show the same rows; values the screen
// refuses are refused as options, with a reason, and leave the state as it was.
#include "atmosphere/calculator_options.h"

#include <gtest/gtest.h>

#include "atmosphere/calculator_commands.h"
#include "atmosphere/calculator_loop.h"
#include "atmosphere/calculator_report.h"
#include "atmosphere/screen_rows.h"
#include "support/screen_test.h"
#include "support/text_lines.h"

namespace {

// One entry made two ways: the option name and value go through ApplyOption, and `keys` types the
// same entry on the screen, so both sides must name the same quantity, unit and number.
struct Step {
  const char* option;  // without dashes
  const char* value;
  const char* keys;  // the same entry on the screen
};

// `name` becomes the test's name through the lambda at the end of the instantiation, so each one
// must be unique and a valid identifier; the steps run in order, each starting from the state the
// earlier ones left.
struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// The screen's rows 4 to 22 after typing the steps' keys from the start-up screen.
std::vector<std::string> ScreenAfter(const std::vector<Step>& steps, int& bells) {
  ScreenHarness h;
  AtmosphereState state;
  Calculator calc{h.console, state, 1, 24, {}};
  // The space answers the start-up notice, which waits for a key; without it the first key of the
  // first step would be used up by the notice.
  h.Type(" ");
  // All keys are queued before Play; the calculator reads them in order and Play returns once they
  // run out, with the screen left where it waits.
  for (const Step& step : steps) h.Type(step.keys);
  h.Play([&] { StartCalculator(calc); });
  // A refused entry rings twice, so the caller checks this count to be sure every typed step was
  // taken.
  bells = h.Bells();
  std::vector<std::string> rows;
  // Rows 4 to 22 hold the figures; the header, the blank rows and the prompt are left out, so the
  // result lines up with the text from AppendText.
  for (int row = 4; row <= 22; ++row) rows.push_back(h.Row(row));
  // The command prompt shows that every step finished; after a refusal the screen would still be
  // asking for that entry.
  EXPECT_EQ(h.Row(24), "Enter Variable to Change [A..S] :");
  return rows;
}

class ScreenAndOptions : public testing::TestWithParam<Sequence> {};

TEST_P(ScreenAndOptions, ShowTheSameRows) {
  const Sequence& sequence = GetParam();
  // The rows compare equal only if this state holds the same values the screen shows at start-up.
  AtmosphereState state = StartState();
  for (const Step& step : sequence.steps) {
    const CalculatorOption* option = FindCalculatorOption(step.option);
    ASSERT_NE(option, nullptr) << step.option;
    // A value without a unit takes the option's default unit: vc "250" is taken as knots to match
    // "bk250", and q "100" as lb/ft**2 to match "gf100".
    EXPECT_TRUE(ApplyOption(state, *option, step.value, option->default_unit))
        << step.option << " " << step.value;
  }
  std::string text;
  // The imperial text has one line per figure row, and Lines splits it so the vector can be
  // compared with the screen's rows 4 to 22.
  AppendText(text, state, UnitSystem::kImperial);
  int bells = 0;
  EXPECT_EQ(Lines(text), ScreenAfter(sequence.steps, bells));
  // Without this check, a refused screen step could leave both sides showing the same rows while
  // the option side applied a value the screen never took.
  EXPECT_EQ(bells, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ScreenAndOptions,
    testing::Values(
        Sequence{"Kcas250At10000ft",
                 {{"hc", "10000", "a10000{Enter}"}, {"vc", "250", "bk250{Enter}"}}},
        Sequence{"WarmerDay",
                 {{"hc", "10000ft", "a10000{Enter}"},
                  {"vc", "250kt", "bk250{Enter}"},
                  {"dtemp", "15C", "sc15{Enter}"}}},
        Sequence{"NonstandardTemperature",
                 {{"hc", "10000", "a10000{Enter}"},
                  {"oat", "20", "ic20{Enter}n"},
                  {"oat", "14F", "if14{Enter}n"}}},
        Sequence{"StandardTemperature", {{"std-temp", "59F", "if59{Enter}s"}}},
        Sequence{"ColderThanTheTropopause", {{"std-temp", "-60C", "ic-60{Enter}s"}}},
        Sequence{"Airspeeds",
                 {{"hc", "20000", "a20000{Enter}"},
                  {"vt", "500fps", "cf500{Enter}"},
                  {"ve", "300kt", "dk300{Enter}"},
                  {"vt", "2000 fps", "cf2000{Enter}"}}},
        Sequence{"SpeedOfSound", {{"a", "600", "ek600{Enter}"}, {"a", "1000fps", "ef1000{Enter}"}}},
        Sequence{"Pressures",
                 {{"pa", "10psi", "fi10{Enter}"},
                  {"q", "2inHg", "gh2{Enter}"},
                  {"q", "1psi", "gi1{Enter}"},
                  {"q", "100", "gf100{Enter}"}}},
        Sequence{"ImpactPressure",
                 {{"pa", "1000psf", "ff1000{Enter}"},
                  {"qc", "5psi", "hi5{Enter}"},
                  {"qc", "1inHg", "hh1{Enter}"},
                  {"qc", "700", "hf700{Enter}"}}},
        Sequence{"TotalTemperature",
                 {{"vc", "300", "bk300{Enter}"},
                  {"tat", "30", "jc30{Enter}"},
                  {"tat", "100F", "jf100{Enter}"},
                  {"tat", "15.01", "jc15.01{Enter}"}}},
        Sequence{"Ratios",
                 {{"delta", "0.5", "k0.5{Enter}"},
                  {"sigma", "0.4", "l0.4{Enter}"},
                  {"theta", "0.9", "m0.9{Enter}"},
                  {"sigma", "0", "l0{Enter}"}}},
        Sequence{"MachAndRecovery",
                 {{"hc", "35000", "a35000{Enter}"},
                  {"mach", "0.85", "n0.85{Enter}"},
                  {"trf", "0.9", "p0.9{Enter}"},
                  {"mach", "3", "n3{Enter}"}}},
        Sequence{"Density", {{"rho", "0.002", "o0.002{Enter}"}, {"vc", "500fps", "bf500{Enter}"}}},
        Sequence{"AltitudeFromVeAndMach",
                 {{"dtemp", "10", "sc10{Enter}"},
                  {"trf", "0.5", "p0.5{Enter}"},
                  {"ve-mach", "300kt,0.8", "rk300{Enter}0.8{Enter}"},
                  {"ve-mach", "500fps,0.5", "rf500{Enter}0.5{Enter}"}}},
        Sequence{"Deviation", {{"dtemp", "18F", "sf18{Enter}"}, {"dtemp", "-10", "sc-10{Enter}"}}},
        Sequence{"Reset",
                 {{"hc", "5000", "a5000{Enter}"},
                  {"vc", "200", "bk200{Enter}"},
                  {"reset", "", "z"},
                  {"mach", "0.3", "n0.3{Enter}"}}},
        Sequence{"NegativeAltitude", {{"hc", "-1000", "a-1000{Enter}"}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Values in units the screen has no key for reach the same state as the screen's own units.
TEST(OptionUnits, OtherUnitsGiveTheSameState) {
  // `value` uses a unit the screen has no key for, and `same` is the same quantity in a unit the
  // screen has; each is applied to its own fresh start state.
  struct Case {
    const char* option;
    const char* value;
    const char* same;  // the value in a unit of the screen
  };
  // Worked pairs: 3048 m is 10000 ft at 0.3048 m per foot; 100 m/s / 0.3048 = 328.0839895 fps; 60
  // mph = 60 * 5280 / 3600 = 88 fps; a deviation of 18 F is 18 * 5 / 9 = 10 C with no 32 offset;
  // 506.34 fps * 0.3048 = 154.332432 m/s.
  const Case cases[] = {
      {"hc", "3048m", "10000ft"},
      {"vc", "100m/s", "328.0839895013123fps"},
      {"vc", "360km/h", "100m/s"},
      {"vc", "60mph", "88fps"},
      {"pa", "101325Pa", "2116.2166236739367"},
      {"pa", "1013.25hPa", "101325Pa"},
      {"oat", "288.15K", "15C"},
      {"oat", "59F", "15C"},
      {"dtemp", "10K", "10C"},
      {"dtemp", "18F", "10"},
      {"rho", "1.225kg/m3", "0.002376892408488546"},
      {"ve-mach", "154.332432m/s,0.8", "506.34fps,0.8"},
  };
  for (const Case& c : cases) {
    const CalculatorOption& option = *FindCalculatorOption(c.option);
    AtmosphereState a = StartState();
    AtmosphereState b = StartState();
    ASSERT_TRUE(ApplyOption(a, option, c.value, option.default_unit)) << c.value;
    ASSERT_TRUE(ApplyOption(b, option, c.same, option.default_unit)) << c.same;
    // Beyond the three inputs, the screen rows are compared too, so every derived figure must
    // round the same way.
    EXPECT_NEAR(a.Hc, b.Hc, 1e-6) << c.value;
    EXPECT_NEAR(a.Vc, b.Vc, 1e-9) << c.value;
    EXPECT_NEAR(a.Dtemp, b.Dtemp, 1e-9) << c.value;
    EXPECT_EQ(ScreenRows(a), ScreenRows(b)) << c.value;
  }
}

// Every value the screen refuses is refused as an option, and the state stays as it was.
TEST(OptionRefusals, SameAsTheScreenWithAReason) {
  struct Case {
    const char* option;
    const char* value;
    const char* reason;
  };
  // "0x10" is read as the number 0 with the unit "x10"; ".5" and "5." show that a decimal point
  // needs digits on both sides, and the long value is 26 characters, one past the limit.
  const Case cases[] = {
      // The screen's number rules.
      {"hc", "0x10", "unknown unit \"x10\" (ft, m, km)"},
      {"hc", "inf", "not a number"},
      {"hc", "nan", "not a number"},
      {"hc", "2x", "unknown unit \"x\" (ft, m, km)"},
      {"hc", ".5", "not a number"},
      {"hc", "5.", "not a number"},
      {"hc", "1E", "not a number"},
      {"hc", "--1", "not a number"},
      {"hc", "", "not a number"},
      {"hc", "1e39", "beyond the range of the calculator's numbers"},
      {"hc", "10000000000000000000000000", "more than 25 characters"},
      {"mach", "0.5kt", "takes no unit, \"kt\" follows the number"},
      {"vc", "250furlongs", "unknown unit \"furlongs\" (kt, fps, m/s, km/h, mph)"},
      // The commands' checks.
      {"vc", "-1", "must be 0 or more"},
      {"pa", "-1Pa", "must be 0 or more"},
      {"trf", "0", "must be more than 0 and at most 1"},
      {"trf", "1.01", "must be more than 0 and at most 1"},
      {"oat", "200.5C", "must be from -100 to 200 degrees C"},
      {"oat", "-101F", "must be from -100 to 200 degrees F"},
      {"oat", "473.16K", "must be from -100 to 200 degrees C"},  // 200.01 deg C
      {"std-temp", "-100.1", "must be from -100 to 200 degrees C"},
      {"dtemp", "101", "must be from -100 to 100 degrees C"},
      {"dtemp", "-181F", "must be from -100 to 100 degrees F"},
      {"tat", "15", "must not be below the static temperature"},
      {"ve-mach", "0,0.5", "VE must be more than 0"},
      {"ve-mach", "300,0", "MACH must be more than 0"},
      {"ve-mach", "300", "needs two numbers, VE and MACH"},
      // Figures the screen cannot show.
      {"delta", "0", kUnshowable},
      {"pa", "0", kUnshowable},
      {"hc", "1e30", kUnshowable},
      {"mach", "1e6", kUnshowable},
  };
  for (const Case& c : cases) {
    const CalculatorOption& option = *FindCalculatorOption(c.option);
    AtmosphereState state = StartState();
    const std::vector<std::string> before = ScreenRows(state);
    // The rows are taken before the call so that a refusal is seen to leave every figure
    // unchanged, not only the one typed.
    const Outcome<> applied = ApplyOption(state, option, c.value, option.default_unit);
    // ASSERT stops the test here, so refusal() is only read from an outcome that was refused.
    ASSERT_FALSE(applied) << c.option << " " << c.value;
    EXPECT_EQ(ReasonText(applied.refusal()), c.reason) << c.option << " " << c.value;
    EXPECT_EQ(ScreenRows(state), before) << c.option << " " << c.value;
  }
}

// Limits are taken as the screen takes them, in the unit given; kelvin is checked as deg C.
TEST(OptionRefusals, LimitsAreAccepted) {
  // Each value sits exactly on a limit or tests a form of number: 473.15 K is exactly 200 C, while
  // 473.16 K is refused above; "+7" takes a leading plus, and " 12.5 ft " allows spaces around the
  // number and before the unit.
  const std::pair<const char*, const char*> cases[] = {
      {"oat", "200"},   {"oat", "-100F"},   {"oat", "473.15K"}, {"std-temp", "-100C"},
      {"dtemp", "100"}, {"dtemp", "-100F"}, {"trf", "1"},       {"hc", "1E4"},
      {"vc", "0"},      {"vc", "+7"},       {"mach", "2.5e-3"}, {"hc", " 12.5 ft "},
  };
  for (const auto& [name, value] : cases) {
    const CalculatorOption& option = *FindCalculatorOption(name);
    AtmosphereState state = StartState();
    EXPECT_TRUE(ApplyOption(state, option, value, option.default_unit)) << name << " " << value;
  }
}

// The screen refuses the same values: two bells, and the entry is asked again.
TEST(OptionRefusals, TheScreenRingsForTheSameValues) {
  // Each key sequence types on the screen a value that the options refuse above, such as a
  // recovery factor of 0 or a Mach number of 0 in R.
  const std::pair<const char*, const char*> cases[] = {
      {"vc", "bk-1{Enter}"},  {"trf", "p0{Enter}"},   {"oat", "ic200.5{Enter}"},
      {"delta", "k0{Enter}"}, {"tat", "jc15{Enter}"}, {"ve-mach", "rk300{Enter}0{Enter}"},
  };
  for (const auto& [name, keys] : cases) {
    ScreenHarness h;
    AtmosphereState state;
    Calculator calc{h.console, state, 1, 24, {}};
    h.Type(" ");
    h.Type(keys);
    h.Play([&] { StartCalculator(calc); });
    EXPECT_EQ(h.Bells(), 2) << name;
    // While the screen still shows an entry's question instead of the command prompt, the refused
    // value is being asked for again.
    EXPECT_NE(h.Row(24), "Enter Variable to Change [A..S] :") << name;
  }
}

// ScreenCanShow passes states whose figures all lie below a billion without formatting them:
// at the edge of that bound every row still fits the screen.
TEST(ScreenCanShowBound, FiguresBelowABillionFitTheirRows) {
  // Values four decimals short of a billion, of both signs, put into every field at once, are the
  // widest figures that the bound lets through.
  for (Real v : {999999999.9999, -999999999.9999}) {
    AtmosphereState s;
    for (Real* field : {&s.Hc,    &s.Vc,          &s.Dtemp, &s.TRF, &s.Hd,
                        &s.theta, &s.delta,       &s.sigma, &s.Pa,  &s.rho,
                        &s.TAS,   &s.QcPasl,      &s.QcPa,  &s.Qc,  &s.Mach,
                        &s.At,    &s.Vt,          &s.Ve,    &s.Q,   &s.ReynoldsPerFoot,
                        &s.TAT,   &s.KinViscosity}) {
      *field = v;
    }
    // Each row must stay narrower than the 80-column screen.
    for (const std::string& row : ScreenRows(s)) EXPECT_LT(row.size(), 80u) << row;
    EXPECT_TRUE(ScreenCanShow(s));
    // 1e14 lies past the bound, so ScreenCanShow has to judge the formatted rows, and Vt's row is
    // too wide.
    s.Vt = 1e14;  // beyond the bound the rows themselves decide
    EXPECT_FALSE(ScreenCanShow(s));
  }
}

// The number is split from the unit that follows it, and outer spaces are dropped; in "1.5e-3km/h"
// the exponent's e stays with the number and the unit begins at k.
TEST(OptionValues, NumberAndUnitSplit) {
  EXPECT_EQ(SplitValue("250kt").number, "250");
  EXPECT_EQ(SplitValue("250kt").unit, "kt");
  EXPECT_EQ(SplitValue(" -5 C ").number, "-5");
  EXPECT_EQ(SplitValue(" -5 C ").unit, "C");
  EXPECT_EQ(SplitValue("1.5e-3km/h").number, "1.5e-3");
  EXPECT_EQ(SplitValue("1.5e-3km/h").unit, "km/h");
}

}  // namespace
