// The quantities without a screen: SI text, CSV and JSON that read back to the very doubles
// held, and no NaN or infinity anywhere (the unit factors are airdata/quantity_units_test.cpp's).
#include "atmosphere/calculator_report.h"

#include <gtest/gtest.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "atmosphere/calculator_options.h"
#include "atmosphere/screen_rows.h"
#include "support/text_lines.h"

namespace {

// Splits at every comma with no regard to quotes, so "a,,b" gives three cells with an empty middle
// one and an empty line gives one empty cell; the CSV compared here is checked cell by cell with
// this split.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t end; (end = line.find(',', start)) != std::string::npos; start = end + 1)
    cells.push_back(line.substr(start, end - start));
  cells.push_back(line.substr(start));
  return cells;
}

// Starts from the start-up state and applies three options, each read in its option's default unit
// unless the value names one, as "250kt" does; each name must be a known option, since the
// lookup's result is dereferenced.
AtmosphereState Flying() {
  AtmosphereState s = StartState();
  for (auto [name, value] : {std::pair{"hc", "10000"}, {"vc", "250kt"}, {"dtemp", "15"}}) {
    const CalculatorOption& option = *FindCalculatorOption(name);
    EXPECT_TRUE(ApplyOption(s, option, value, option.default_unit));
  }
  return s;
}

TEST(ReportText, ImperialIsTheScreensRows) {
  const AtmosphereState s = Flying();
  std::string text;
  AppendText(text, s, UnitSystem::kImperial);
  const std::vector<std::string> rows = ScreenRows(s);
  // The imperial text is the screen's rows from the fourth on; the first three rows are left out
  // of the comparison.
  EXPECT_EQ(Lines(text), std::vector<std::string>(rows.begin() + 3, rows.end()));
}

TEST(ReportText, SiOneQuantityARowWithItsUnit) {
  std::string text;
  AppendText(text, Flying(), UnitSystem::kSi);
  const std::vector<std::string> lines = Lines(text);
  // One line per quantity, as many as the nineteen JSON keys below.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "Pressure Altitude (Hc)      =   3048.000 m");
  // 250 kt is taken as 250 × 1.6878 = 421.95 ft/s, and 421.95 × 0.3048 gives 128.610 m/s.
  EXPECT_EQ(lines[2], "Calibrated Airspeed (Vc)    =   128.610 m/s");
  EXPECT_EQ(lines[6], "Static Pressure (Pa)        =   69681.625 Pa");
  EXPECT_EQ(lines[9], "Static Temperature (TAS)    =   283.347 K");
  EXPECT_EQ(lines[11], "Pressure Ratio (delta)      =   0.68770");
  EXPECT_EQ(lines[15], "Air Density (rho)           =   0.8567478 kg/m3");
  EXPECT_EQ(lines[17], "Std Atmosphere Temp Diff    =    15.000 K");
  EXPECT_EQ(lines[18], "Reynolds Number/length      =  7.4034064E+06 per metre");
}

TEST(ReportText, BothFollowsEachScreenRowWithItsSiFigure) {
  const AtmosphereState s = Flying();
  std::string text;
  AppendText(text, s, UnitSystem::kBoth);
  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> rows = ScreenRows(s);
  ASSERT_EQ(lines.size(), 19u + 14u);  // the ratios, Mach and TRF have no unit to convert
  EXPECT_EQ(lines[0], rows[3]);
  EXPECT_EQ(lines[1], "                            =   3048.000 m");
  EXPECT_EQ(lines[2], rows[4]);
  EXPECT_EQ(lines.back(), "                            =  7.4034064E+06 per metre");
}

TEST(ReportCsv, HeaderNamesEachUnitAndValuesReadBack) {
  const AtmosphereState s = Flying();
  for (UnitSystem units : {UnitSystem::kImperial, UnitSystem::kSi, UnitSystem::kBoth}) {
    std::string header;
    std::string values;
    AppendCsvHeader(header, units);
    AppendCsvValues(values, s, units);
    const std::vector<std::string> names = Split(header);
    const std::vector<std::string> cells = Split(values);
    ASSERT_EQ(names.size(), cells.size());
    std::vector<std::pair<std::string, Real>> expected;
    // The first columns hold the model's own figures, named by key with the internal unit in
    // brackets, or the bare key where the quantity has no unit; SI mode has none of them.
    for (const ReportQuantity& q : ReportQuantities()) {
      if (units != UnitSystem::kSi) {
        const std::string unit(InternalSymbol(q.dimension));
        expected.emplace_back(std::string(q.key) + (unit.empty() ? "" : "[" + unit + "]"),
                              s.*q.field);
      }
    }
    // The SI columns come after all the model's own ones, and only for the quantities SiColumn
    // keeps.
    for (const ReportQuantity& q : ReportQuantities()) {
      if (units != UnitSystem::kImperial && SiColumn(q, units)) {
        const std::string unit(SiSymbol(q.dimension));
        expected.emplace_back(std::string(q.si_key) + (unit.empty() ? "" : "[" + unit + "]"),
                              ToSi(q.dimension, s.*q.field));
      }
    }
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(names[i], expected[i].first);
      // Exact equality: the printed digits must read back to the very double held, not to a
      // rounded one.
      EXPECT_EQ(std::stod(cells[i]), expected[i].second) << names[i];
    }
  }
  std::string header;
  AppendCsvHeader(header, UnitSystem::kImperial);
  // Fixed ends of the imperial header pin the names and order a reader of the file relies on.
  EXPECT_TRUE(header.starts_with("Hc[ft],Hd[ft],Vc[ft/s],")) << header;
  EXPECT_TRUE(header.ends_with(",TRF,Dtemp[K],ReynoldsPerFoot[1/ft]")) << header;
}

TEST(ReportCsv, FieldsAreQuotedOnlyWhenNeeded) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A field is quoted only for a comma, a quote, a newline or a leading blank; an inner quote is
  // doubled and an empty text stays empty.
  for (const Case& c :
       {Case{"250", "250"}, Case{"5,000", "\"5,000\""}, Case{"say \"hi\"", "\"say \"\"hi\"\"\""},
        Case{"a\nb", "\"a\nb\""}, Case{" 1", "\" 1\""}, Case{"", ""}}) {
    std::string out;
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, c.field);
  }
}

TEST(ReportJson, ModelKeysAndSiObjectReadBackExactly) {
  const AtmosphereState s = Flying();
  const char* const kKeys[] = {"Hc",
                               "Hd",
                               "Vc",
                               "Vt",
                               "Ve",
                               "At",
                               "Pa",
                               "Q",
                               "Qc",
                               "SAT",
                               "TAT",
                               "delta",
                               "sigma",
                               "theta",
                               "Mach",
                               "rho",
                               "TRF",
                               "Dtemp",
                               "ReynoldsPerFoot"};
  for (UnitSystem units : {UnitSystem::kImperial, UnitSystem::kSi, UnitSystem::kBoth}) {
    // The members are written without braces, so the test wraps them in braces to parse them as
    // one object.
    std::string text = "{";
    AppendJsonMembers(text, s, units, 2);
    text += "\n}";
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    size_t i = 0;
    // ordered_json keeps the written order, so the model's keys must come in kKeys order, all
    // before the "si" object.
    for (const auto& [key, value] : json.items()) {
      if (key == "si") break;
      EXPECT_EQ(key, kKeys[i++]);
    }
    EXPECT_EQ(i, std::size(kKeys));
    EXPECT_EQ(json.contains("si"), units != UnitSystem::kImperial);
    for (const ReportQuantity& q : ReportQuantities()) {
      EXPECT_EQ(json[std::string(q.key)].get<double>(), s.*q.field) << q.key;
      if (units == UnitSystem::kImperial) continue;
      EXPECT_EQ(json["si"][std::string(q.si_key)].get<double>(), ToSi(q.dimension, s.*q.field))
          << q.si_key;
    }
    if (units != UnitSystem::kImperial) {
      EXPECT_TRUE(json["si"].contains("ReynoldsPerMetre"));
    }
  }
}

TEST(ReportJson, StringsEscapedAndNeverBrokenUtf8) {
  std::string out;
  AppendJsonString(out, "a\"b\\c\n\x1b[31m\xff");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u001b[31m\xEF\xBF\xBD\"");
}

// The widest states the options accept still print numbers only.
TEST(ReportAll, NoNanOrInfinity) {
  // Each list is one state built from start-up: the highest altitude with Mach 5, a cold standard
  // day, a hot low fast case, zero density ratio, and a near-zero Ve with Mach 100.
  const std::vector<std::vector<std::pair<const char*, const char*>>> states = {
      {{"hc", "60000"}, {"mach", "5"}},
      {{"std-temp", "-100"}},
      {{"hc", "-15000"}, {"dtemp", "100"}, {"vt", "3000fps"}},
      {{"sigma", "0"}},
      {{"ve-mach", "1kt,100"}},
  };
  for (const auto& steps : states) {
    AtmosphereState s = StartState();
    for (const auto& [name, value] : steps) {
      const CalculatorOption& option = *FindCalculatorOption(name);
      EXPECT_TRUE(ApplyOption(s, option, value, option.default_unit)) << name << " " << value;
    }
    // All three unit systems and all three formats go into one string, so a single search covers
    // every output of the state.
    std::string out;
    for (UnitSystem units : {UnitSystem::kImperial, UnitSystem::kSi, UnitSystem::kBoth}) {
      AppendText(out, s, units);
      AppendCsvValues(out, s, units);
      AppendJsonMembers(out, s, units, -1);
    }
    // Lowercase and capitalised spellings are both searched, since either form could be printed.
    for (const char* bad : {"nan", "NaN", "inf", "Inf", "*****"}) {
      EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;
    }
  }
}

}  // namespace
