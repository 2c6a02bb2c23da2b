// The calculator as a whole program on the screen model: start-up, the commands, refusals and
// the end.
#include "atmosphere/calculator_loop.h"

#include <gtest/gtest.h>

#include "atmosphere/screen_rows.h"
#include "support/param_names.h"
#include "support/screen_test.h"

namespace {

constexpr char kCommandPrompt[] = "Enter Variable to Change [A..S] :";

std::string Bar() {
  std::string bar;
  for (int i = 0; i < 80; ++i) bar += "\u2588";
  return bar;
}

// A run of the calculator: start-up with a key for the notice, then `keys` at the command
// prompt, until the program ends or the keys run out (then the screen shows where it waits).
struct CalculatorRun {
  explicit CalculatorRun(std::string_view keys, std::string_view notice_key = " ") {
    h.Type(notice_key);
    h.Type(keys);
    end = h.Play([&] { StartCalculator(calc); });
    bells = h.Bells();
  }
  ScreenHarness h;
  AtmosphereState state;
  Calculator calc{h.console, state, 1, 24, {}};
  std::optional<ProgramEnd> end;
  int bells = 0;
};

const std::vector<std::string> kStartScreen = {
    "***************** Standard Atmosphere Calculator 1.6  *****************",
    "***************** Q, Enter or Esc ends the calculator *****************",
    "",
    "A: Pressure Altitude (Hc)   =   0.000 ft     Z: REINITIALIZE",
    "   Density  Altitude (Hd)   =   0.000 ft     R: Hc = f(Ve,Mach)",
    "B: Calibrated Airspeed (Vc) =    0.000 ft/sec      0.000 KCAS",
    "C: True Airspeed (Vt)       =    0.000 ft/sec      0.000 KTAS",
    "D: Equivalent Airpeed (Ve)  =    0.000 ft/sec      0.000 KEAS",
    "E: Local Speed of Sound (a) = 1116.446 ft/sec    661.480 KTAS",
    "F: Static  Pressure (Pa)    = 2116.220 lb/ft**2   29.921 in Hg",
    "G: Dynamic Pressure (q)     =    0.000 lb/ft**2    0.000 in Hg",
    "H: Impact  Pressure (Qc)    =    0.000 lb/ft**2    0.000 in Hg",
    "I: Static Temperature (TAS) =   15.010 deg C     288.160 deg K",
    "J: Total  Temperature (TAT) =   15.010 deg C     288.160 deg K",
    "K: Pressure Ratio (delta)   =  1.00000",
    "L: Density  Ratio (sigma)   =  1.00000",
    "M: Temperature Ratio (theta)=  1.00000",
    "N: Mach Number (M)          =  0.00000",
    "O: Air Density (rho)        =  0.0023769 slug/ft**3",
    "P: Ram Air Temp Recovery    =    1.000",
    "S: Std Atmosphere Temp Diff =    0.000 deg C",
    "   Reynolds Number/length   =  0.0000000E+00 per foot",
    "",
    kCommandPrompt,
};

std::vector<std::string> StartRows(int first, int last) {
  return {kStartScreen.begin() + first - 1, kStartScreen.begin() + last};
}

TEST(CalculatorStart, NoticeWaitsForAKey) {
  ScreenHarness h;
  AtmosphereState state;
  Calculator calc{h.console, state, 1, 24, {}};
  h.keyboard.SetIdleLimit(3);
  EXPECT_TRUE(h.Play([&] { StartCalculator(calc); }));  // no key: the script runs out
  std::vector<std::string> rows = h.Rows();
  EXPECT_EQ(rows[0], Bar());
  EXPECT_EQ(rows[22], Bar());
  EXPECT_EQ(rows[23], "HIT ANY KEY TO CONTINUE");
  // Text in groups of 3, 1, 2, 5 and 4 lines, each within 78 columns.
  for (int row = 2; row <= 22; ++row) {
    const bool text = (row >= 3 && row <= 5) || row == 7 || row == 9 || row == 10 ||
                      (row >= 12 && row <= 16) || (row >= 18 && row <= 21);
    EXPECT_EQ(!rows[row - 1].empty(), text) << "row " << row;
    EXPECT_LE(rows[row - 1].size(), 78u) << "row " << row;
  }
  EXPECT_EQ(h.screen.CursorRow(), 25);
}

TEST(CalculatorStart, StartUpScreen) {
  CalculatorRun run("");
  EXPECT_EQ(run.end->kind, EndKind::kEndOfInput);
  EXPECT_EQ(run.h.RowsFrom(1), kStartScreen) << run.h.Dump();
  EXPECT_EQ(run.calc.TopRow, 1);
  EXPECT_EQ(run.calc.PromptRow, 24);
  EXPECT_EQ(run.bells, 0);
}

TEST(CalculatorStart, AnExtendedKeyOnTheNoticeIsReadWhole) {
  CalculatorRun run("", "{Up}");  // Up is 0, 72: "H" must not become a command
  EXPECT_EQ(run.h.Row(24), kCommandPrompt);
  EXPECT_EQ(run.bells, 0);
}

TEST(CalculatorEnd, QEnterAndEscRedrawAndEndWithTheThankYou) {
  for (const char* key : {"q", "{Enter}", "{Esc}"}) {
    CalculatorRun run(key);
    ASSERT_TRUE(run.end) << key;
    EXPECT_EQ(run.end->kind, EndKind::kHalt) << key;
    EXPECT_EQ(run.h.RowsFrom(1), StartRows(1, 22)) << key << run.h.Dump();  // prompt row cleared
    EXPECT_EQ(RunExitProcedures(), 0);
    EXPECT_ROWS(run.h, 1, "", "Thank YOU for using Baromix!");
  }
}

TEST(CalculatorEnd, CtrlBreakReport) {
  CalculatorRun run("b{CtrlC}");
  ASSERT_TRUE(run.end);
  EXPECT_EQ(run.end->code, 255);
  EXPECT_EQ(RunExitProcedures(), 0);
  EXPECT_ROWS(run.h, 1, "TERMINATING DUE TO USER CTRL-BREAK", "", "Thank YOU for using Baromix!");
}

TEST(CalculatorLoop, OtherKeysRingTwiceAndAskAgain) {
  // An arrow key is one key: its scan code (72, "H") must not run command H.
  CalculatorRun run("x1{Up}{F3}");
  EXPECT_EQ(run.bells, 8);
  EXPECT_EQ(run.h.RowsFrom(1), kStartScreen) << run.h.Dump();
}

// One command of each kind, with the whole screen that follows.
TEST(CalculatorLoop, CommandWithoutUnitQuestion) {
  CalculatorRun asking("k");
  EXPECT_EQ(asking.h.Row(24), "Enter delta (Pa/Pasl) :");
  CalculatorRun run("k0.5{Enter}");
  EXPECT_EQ(run.h.Row(4), "A: Pressure Altitude (Hc)   = 17969.897 ft     Z: REINITIALIZE");
  EXPECT_EQ(run.h.Row(15), "K: Pressure Ratio (delta)   =  0.50000");
  EXPECT_EQ(run.h.Row(24), kCommandPrompt);
  EXPECT_EQ(run.bells, 0);
}

TEST(CalculatorLoop, CommandWithUnitQuestion) {
  CalculatorRun asking("b");
  EXPECT_EQ(asking.h.Row(24), "Enter calibrated airspeed, kts or ft/sec ? :");
  CalculatorRun refused("bx{Enter}");  // no default: Enter is no answer either
  EXPECT_EQ(refused.bells, 4);
  EXPECT_EQ(refused.h.Row(24), "Enter calibrated airspeed, kts or ft/sec ? :");
  CalculatorRun typing("bf");
  EXPECT_EQ(typing.h.Row(24), "Enter Vc (fps) :");

  CalculatorRun run("bF500{Enter}");
  EXPECT_ROWS(run.h, 1, kStartScreen[0], kStartScreen[1], "",
              "A: Pressure Altitude (Hc)   =   0.000 ft     Z: REINITIALIZE",
              "   Density  Altitude (Hd)   =   0.000 ft     R: Hc = f(Ve,Mach)",
              "B: Calibrated Airspeed (Vc) =  500.000 ft/sec    296.244 KCAS",
              "C: True Airspeed (Vt)       =  500.000 ft/sec    296.244 KTAS",
              "D: Equivalent Airpeed (Ve)  =  500.000 ft/sec    296.244 KEAS",
              "E: Local Speed of Sound (a) = 1116.446 ft/sec    661.480 KTAS",
              "F: Static  Pressure (Pa)    = 2116.220 lb/ft**2   29.921 in Hg",
              "G: Dynamic Pressure (q)     =  297.112 lb/ft**2    4.201 in Hg",
              "H: Impact  Pressure (Qc)    =  312.313 lb/ft**2    4.416 in Hg",
              "I: Static Temperature (TAS) =   15.010 deg C     288.160 deg K",
              "J: Total  Temperature (TAT) =   26.569 deg C     299.719 deg K",
              "K: Pressure Ratio (delta)   =  1.00000", "L: Density  Ratio (sigma)   =  1.00000",
              "M: Temperature Ratio (theta)=  1.00000", "N: Mach Number (M)          =  0.44785",
              "O: Air Density (rho)        =  0.0023769 slug/ft**3",
              "P: Ram Air Temp Recovery    =    1.000",
              "S: Std Atmosphere Temp Diff =    0.000 deg C",
              "   Reynolds Number/length   =  3.1799674E+06 per foot", "", kCommandPrompt);
  // Knots are converted after the check.
  CalculatorRun knots("bk100{Enter}");
  EXPECT_EQ(knots.h.Row(6), "B: Calibrated Airspeed (Vc) =  168.780 ft/sec    100.000 KCAS");
}

TEST(CalculatorLoop, StaticTemperatureAsksTwoQuestions) {
  CalculatorRun second("ic20{Enter}");
  EXPECT_EQ(second.h.Row(24), "Enter standard or nonstandard atmosphere? :");
  // Nonstandard: the typed temperature at the unchanged pressure altitude, also when typed
  // twice in a row.
  CalculatorRun nonstandard("a10000{Enter}ic20{Enter}nic-10{Enter}n");
  EXPECT_EQ(nonstandard.h.Row(4), "A: Pressure Altitude (Hc)   = 10000.000 ft     Z: REINITIALIZE");
  EXPECT_EQ(nonstandard.h.Row(13),
            "I: Static Temperature (TAS) =  -10.000 deg C     263.150 deg K");
  EXPECT_EQ(nonstandard.h.Row(21), "S: Std Atmosphere Temp Diff =   -5.197 deg C");
  // Standard: the altitude where the standard day has this temperature.
  CalculatorRun standard("if59{Enter}s");
  EXPECT_EQ(standard.h.Row(4), "A: Pressure Altitude (Hc)   =   5.047 ft     Z: REINITIALIZE");
  EXPECT_EQ(standard.h.Row(13), "I: Static Temperature (TAS) =   15.000 deg C     288.150 deg K");
  // Colder than the standard tropopause: the tropopause, and its temperature on the screen.
  CalculatorRun cold("ic-60{Enter}s");
  EXPECT_EQ(cold.h.Row(4), "A: Pressure Altitude (Hc)   = 36089.240 ft     Z: REINITIALIZE");
  EXPECT_EQ(cold.h.Row(13), "I: Static Temperature (TAS) =  -56.492 deg C     216.658 deg K");
}

TEST(CalculatorLoop, TotalTemperatureNotBelowTheStaticOne) {
  // At rest TAT is the 15.010 deg C (59.018 deg F) the screen shows; as typed, both convert to
  // a hair below 288.16 K.
  for (const char* keys : {"jc15.01{Enter}", "jf59.018{Enter}"}) {
    CalculatorRun run(keys);
    EXPECT_EQ(run.bells, 0) << keys;
    EXPECT_EQ(run.h.Row(14), "J: Total  Temperature (TAT) =   15.010 deg C     288.160 deg K");
    EXPECT_EQ(run.h.Row(18), "N: Mach Number (M)          =  0.00000");
  }
  CalculatorRun below("jc15.009{Enter}");
  EXPECT_EQ(below.bells, 2);
  EXPECT_EQ(below.h.Row(24), "Enter TAT (deg C) :");
}

TEST(CalculatorLoop, AltitudeFromEquivalentAirspeedAndMach) {
  CalculatorRun mach("rf500{Enter}");
  EXPECT_EQ(mach.h.Row(24), "Enter Mach number :");
  // R starts from the standard day: the deviation and recovery factor go back too.
  CalculatorRun run("s{Enter}c10{Enter}p0.5{Enter}rf500{Enter}0.5{Enter}");
  EXPECT_EQ(run.h.Row(4), "A: Pressure Altitude (Hc)   = 5970.202 ft     Z: REINITIALIZE");
  EXPECT_EQ(run.h.Row(8), "D: Equivalent Airpeed (Ve)  =  500.000 ft/sec    296.244 KEAS");
  EXPECT_EQ(run.h.Row(18), "N: Mach Number (M)          =  0.50000");
  EXPECT_EQ(run.h.Row(20), "P: Ram Air Temp Recovery    =    1.000");
  EXPECT_EQ(run.h.Row(21), "S: Std Atmosphere Temp Diff =    0.000 deg C");
}

// Every command translates its typed quantity into new inputs; after the recompute the screen
// shows the typed value again on its own row.
struct RoundTrip {
  const char* keys;
  int row;
  const char* text;
};

class TypedValueComesBack : public testing::TestWithParam<RoundTrip> {};

TEST_P(TypedValueComesBack, OnItsRow) {
  CalculatorRun run(GetParam().keys);
  EXPECT_EQ(run.h.Row(GetParam().row), GetParam().text) << run.h.Dump();
  EXPECT_EQ(run.h.Row(24), kCommandPrompt);
  EXPECT_EQ(run.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TypedValueComesBack,
    testing::Values(RoundTrip{"cf300{Enter}", 7,
                              "C: True Airspeed (Vt)       =  300.000 ft/sec    177.746 KTAS"},
                    RoundTrip{"a20000{Enter}df300{Enter}", 8,
                              "D: Equivalent Airpeed (Ve)  =  300.000 ft/sec    177.746 KEAS"},
                    RoundTrip{"ef1000{Enter}", 9,
                              "E: Local Speed of Sound (a) = 1000.000 ft/sec    592.487 KTAS"},
                    RoundTrip{"ff1000{Enter}", 10,
                              "F: Static  Pressure (Pa)    = 1000.000 lb/ft**2   14.139 in Hg"},
                    RoundTrip{"fi10{Enter}", 10,
                              "F: Static  Pressure (Pa)    = 1440.000 lb/ft**2   20.360 in Hg"},
                    RoundTrip{"gf100{Enter}", 11,
                              "G: Dynamic Pressure (q)     =  100.000 lb/ft**2    1.414 in Hg"},
                    RoundTrip{"hh1{Enter}", 12,
                              "H: Impact  Pressure (Qc)    =   70.726 lb/ft**2    1.000 in Hg"},
                    RoundTrip{"hi5{Enter}", 12,
                              "H: Impact  Pressure (Qc)    =  720.000 lb/ft**2   10.180 in Hg"},
                    RoundTrip{"jc72.642{Enter}", 18, "N: Mach Number (M)          =  1.00000"},
                    RoundTrip{"k0.5{Enter}", 15, "K: Pressure Ratio (delta)   =  0.50000"},
                    RoundTrip{"l0.5{Enter}", 16, "L: Density  Ratio (sigma)   =  0.50000"},
                    RoundTrip{"m0.9{Enter}", 17, "M: Temperature Ratio (theta)=  0.90000"},
                    RoundTrip{"n0.8{Enter}", 18, "N: Mach Number (M)          =  0.80000"},
                    RoundTrip{"n3{Enter}", 18, "N: Mach Number (M)          =  3.00000"},
                    RoundTrip{"o0.002{Enter}", 19,
                              "O: Air Density (rho)        =  0.0020000 slug/ft**3"},
                    RoundTrip{"p0.9{Enter}", 20, "P: Ram Air Temp Recovery    =    0.900"},
                    RoundTrip{"sf18{Enter}", 21, "S: Std Atmosphere Temp Diff =   10.000 deg C"},
                    // E and M have no tropopause limit: the troposphere law gives the altitude, and
                    // the screen then shows the stratosphere's temperature ratio.
                    RoundTrip{"m0.5{Enter}", 4,
                              "A: Pressure Altitude (Hc)   = 72721.138 ft     Z: REINITIALIZE"},
                    RoundTrip{"m0.5{Enter}", 17, "M: Temperature Ratio (theta)=  0.75184"},
                    // A density ratio or air density of 0 sets the altitude to 0.
                    RoundTrip{"a5000{Enter}l0{Enter}", 4,
                              "A: Pressure Altitude (Hc)   =   0.000 ft     Z: REINITIALIZE"},
                    RoundTrip{"a5000{Enter}o0{Enter}", 4,
                              "A: Pressure Altitude (Hc)   =   0.000 ft     Z: REINITIALIZE"},
                    // Values exactly at a limit are accepted.
                    RoundTrip{"ic-100{Enter}n", 13,
                              "I: Static Temperature (TAS) = -100.000 deg C     173.150 deg K"},
                    RoundTrip{"ic200{Enter}n", 13,
                              "I: Static Temperature (TAS) =  200.000 deg C     473.150 deg K"},
                    RoundTrip{"if-100{Enter}n", 13,
                              "I: Static Temperature (TAS) =  -73.333 deg C     199.817 deg K"},
                    RoundTrip{"if200{Enter}n", 13,
                              "I: Static Temperature (TAS) =   93.333 deg C     366.483 deg K"},
                    RoundTrip{"sc-100{Enter}", 21, "S: Std Atmosphere Temp Diff = -100.000 deg C"},
                    RoundTrip{"sf100{Enter}", 21, "S: Std Atmosphere Temp Diff =   55.556 deg C"},
                    RoundTrip{"p1{Enter}", 20, "P: Ram Air Temp Recovery    =    1.000"},
                    // Z restores the start-up values.
                    RoundTrip{"a5000{Enter}bf300{Enter}sc5{Enter}p0.5{Enter}z", 20,
                              "P: Ram Air Temp Recovery    =    1.000"}),
    PARAM_NAME_FROM(keys));

// A supersonic true airspeed comes back through both false-position solutions.
TEST(CalculatorLoop, SupersonicTrueAirspeedComesBack) {
  CalculatorRun run("cf2000{Enter}");
  EXPECT_NEAR(run.state.Vt, 2000, 0.002);
  EXPECT_GT(run.state.Vc, 1116.446);
}

// Which commands reset the standard day, and which move the altitude and keep the deviation.
TEST(CalculatorLoop, TemperatureDeviationKeptOrReset) {
  for (const char* keys : {"ef1100{Enter}", "ic10{Enter}s", "m0.95{Enter}"}) {
    CalculatorRun run(std::string("sc10{Enter}") + keys);
    EXPECT_EQ(run.state.Dtemp, 0) << keys;
    EXPECT_TRUE(run.state.StdAtmosphere) << keys;
  }
  for (const char* keys : {"k0.5{Enter}", "l0.5{Enter}", "o0.001{Enter}", "ff1000{Enter}"}) {
    CalculatorRun run(std::string("sc10{Enter}") + keys);
    EXPECT_EQ(run.state.Dtemp, 10) << keys;
    EXPECT_FALSE(run.state.StdAtmosphere) << keys;
    EXPECT_NE(run.state.Hc, 0) << keys;
  }
  CalculatorRun back("sf18{Enter}sf0{Enter}");
  EXPECT_TRUE(back.state.StdAtmosphere);
}

// A refused value: two bells and the same entry again, with nothing changed. Besides the
// limits of each quantity, entries that would drive the model out of its range are refused
// (a pressure ratio of 0, a zero speed or Mach number in R, absurd altitudes) so that every
// figure on the screen stays a number.
struct Refusal {
  const char* keys;
  const char* prompt;
};

class RefusedEntry : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedEntry, RingsTwiceAndAsksAgain) {
  CalculatorRun run(GetParam().keys);
  EXPECT_EQ(run.bells, 2) << GetParam().keys;
  EXPECT_EQ(run.h.Row(24), GetParam().prompt);
  EXPECT_EQ(run.h.RowsFrom(1, 22), StartRows(1, 22)) << run.h.Dump();
  EXPECT_EQ(run.state.Hc, 0);
  EXPECT_EQ(run.state.Vc, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedEntry,
    testing::Values(
        Refusal{"bf-1{Enter}", "Enter Vc (fps) :"}, Refusal{"ck-1{Enter}", "Enter Vt (kts) :"},
        Refusal{"gi-1{Enter}", "Enter Q (psi) :"}, Refusal{"hh-1{Enter}", "Enter Qc (Hg\") :"},
        Refusal{"ic-100.5{Enter}", "Enter TAS (deg C) :"},
        Refusal{"if200.5{Enter}", "Enter TAS (deg F) :"},
        Refusal{"jc15{Enter}", "Enter TAT (deg C) :"},  // colder than TAS
        Refusal{"m-0.5{Enter}", "Enter theta (Ta/Tasl) :"},
        Refusal{"n-1{Enter}", "Enter Mach number :"},
        Refusal{"o-1{Enter}", "Enter air density (slug/ft**3) :"},
        Refusal{"p0{Enter}", "Enter Temp Recovery Factor (TRF) :"},
        Refusal{"p-1{Enter}", "Enter Temp Recovery Factor (TRF) :"},
        Refusal{"p1.5{Enter}", "Enter Temp Recovery Factor (TRF) :"},
        Refusal{"sc100.5{Enter}", "Enter Dtemp (deg C) :"},
        Refusal{"sf-101{Enter}", "Enter Dtemp (deg F) :"},
        // Out of the model's range.
        Refusal{"k0{Enter}", "Enter delta (Pa/Pasl) :"}, Refusal{"ff0{Enter}", "Enter Pa(psf) :"},
        Refusal{"fi0{Enter}", "Enter Pa(psi) :"}, Refusal{"rf0{Enter}", "Enter Ve (fps) :"},
        Refusal{"rk500{Enter}0{Enter}", "Enter Mach number :"},
        // A pair whose altitude lies beyond the model: both typed again.
        Refusal{"rf500{Enter}1E-30{Enter}", "Enter Ve (fps) :"},
        Refusal{"a1E30{Enter}", "Enter Hc (ft) :"}, Refusal{"a1E9{Enter}", "Enter Hc (ft) :"},
        // A figure so wide that its row would not fit the screen.
        Refusal{"a-1E10{Enter}", "Enter Hc (ft) :"}, Refusal{"ek1E20{Enter}", "Enter At (kts) :"},
        Refusal{"k1E30{Enter}", "Enter delta (Pa/Pasl) :"}),
    PARAM_NAME_FROM(keys));

// Whatever is typed, every figure on the screen stays a number that fits its row: extreme
// values for every command, from a few different starting points.
TEST(CalculatorLoop, NoEntryBreaksTheScreen) {
  const char* kStarts[] = {"", "a60000{Enter}bf2000{Enter}",
                           "a-5000{Enter}sc-50{Enter}p0.01{Enter}"};
  const char* kValues[] = {"0",   "1E-30", "1E-6", "0.5",    "1",     "7",   "1000",
                           "1E5", "1E10",  "1E30", "1.7E38", "-1E10", "-0.5"};
  // Each command with the answers to its questions around the typed value.
  const std::pair<const char*, const char*> kCommands[] = {
      {"a", ""},  {"bf", ""}, {"cf", ""},  {"df", ""},  {"ef", ""}, {"ff", ""},
      {"gf", ""}, {"hf", ""}, {"ic", "n"}, {"if", "s"}, {"jc", ""}, {"k", ""},
      {"l", ""},  {"m", ""},  {"n", ""},   {"o", ""},   {"p", ""},  {"rf", "0.5{Enter}"},
      {"rf", ""}, {"sc", ""}};
  for (const char* start : kStarts) {
    for (const auto& [command, after] : kCommands) {
      for (const char* value : kValues) {
        const std::string keys = std::string(start) + command + value + "{Enter}" + after;
        CalculatorRun run(keys);
        ASSERT_TRUE(run.end) << keys;
        EXPECT_EQ(run.end->kind, EndKind::kEndOfInput) << keys;
        EXPECT_TRUE(ScreenCanShow(run.state)) << keys;
        for (int row = 3; row <= 22; ++row) {
          EXPECT_EQ(run.h.Row(row).find("***"), std::string::npos) << keys << run.h.Dump();
        }
      }
    }
  }
}

}  // namespace
