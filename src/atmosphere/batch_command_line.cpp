// baromix's command line: CLI11 parses it, each quantity option keeps its text, and the
// values are applied in the order given through the calculator's own option table.
#include "atmosphere/batch_command_line.h"

#include <CLI/CLI.hpp>
#include <map>
#include <vector>

#include "airdata/altimeter_setting.h"
#include "airdata/quantity_units.h"
#include "atmosphere/baromix_version.h"
#include "atmosphere/calculator_options.h"
#include "atmosphere/calculator_report.h"
#include "atmosphere/calculator_table.h"
#include "atmosphere/condition_options.h"
#include "atmosphere/get_number.h"
#include "atmosphere/humid_report.h"
#include "atmosphere/isa_report.h"
#include "atmosphere/qnh_option.h"
#include "numbers/number_format.h"
#include "runtime/block_reader.h"
#include "runtime/exception_reason.h"
#include "text/message_text.h"
#include "text/safe_text.h"

namespace {

// Exit statuses as the help text lists them: 1 when a value, unit or table row is refused (and
// when standard output fails), 2 for a usage error; success is 0.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// The non-quantity options as CLI11 leaves them after parsing; an empty string means the option
// was not given (or was given empty), and digits stays 0 unless --digits was given, which CLI11
// checks to 1 through 17.
struct Settings {
  std::string units = "imperial";
  std::string format = "text";
  std::string table;
  std::string model = "classic";
  bool geometric = false;
  bool steps = false;
  std::string qnh;
  std::string elevation;
  std::string dewpoint;
  std::string rh;
  std::string columns;
  int digits = 0;
  bool help = false;
  bool version = false;
};

// Writes "baromix: " and the message as one line, through the programs' one safe rendering,
// so that no byte of a host string in it (a value, a file name, a cell) is a control code.
void Message(std::FILE* err, std::string_view message) {
  std::fprintf(err, "baromix: %s\n", SafeText(message).c_str());
}

// Any name other than "si" or "both" maps to imperial, which is also the default of
// Settings::units.
UnitSystem UnitsOf(const std::string& name) {
  return name == "si"     ? UnitSystem::kSi
         : name == "both" ? UnitSystem::kBoth
                          : UnitSystem::kImperial;
}

// --steps replays the screen's commands, and each of them is written in the two-layer model's
// own laws (its sea level, its inverse laws, the limits of the figures it shows); the 1976
// model has no screen whose session could be replayed on it, and its conditions come whole
// from the facts given, in any order.
constexpr const char* kStepsOnClassicOnly =
    "--steps: replays the screen's commands, which work in the two-layer model only; with "
    "--model isa give the facts without --steps, in any order (try --help)";

// The model named by --model (and --geometric).
ModelChoice ModelOf(const Settings& settings) {
  // Only the name "isa" picks the 1976 model; the geometric flag rides along, and RunOptions has
  // already refused --geometric with any other model.
  return {settings.model == "isa" ? AirModel::kIsa : AirModel::kClassic, settings.geometric};
}

// The form named by --format, which CLI11 has already checked.
OutputFormat FormatOf(const std::string& name) {
  return OutputFormatNamed(name).value_or(OutputFormat::kText);
}

// `given`: the option names given (JSON) and the report keys of their quantities (text).
struct Given {
  // options feeds only the JSON "given" list and keys only the text report's choice of lines;
  // RunCondition fills both in the order the facts were given, and a --steps run passes an empty
  // Given.
  std::vector<std::string_view> options;
  std::vector<std::string_view> keys;
  std::optional<HumidAir> humid;    // the humid air's figures, written after the others
  std::optional<Isa1976Point> isa;  // the 1976 properties (--model isa), written last
};

// ",\n  \"given\": [...]": the options given, when any.
void AppendGivenList(std::string& out, const Given& given) {
  // Nothing is appended when no option was given, so the JSON object never holds an empty "given"
  // array.
  if (given.options.empty()) return;
  out += ",\n  \"given\": [";
  for (size_t i = 0; i < given.options.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonString(out, given.options[i]);
  }
  out += ']';
}

// A condition in the columns chosen: a CSV header and row, a JSON object, or text lines of
// "header = value".
void WriteColumns(std::string& out, const AtmosphereState& state, OutputFormat format,
                  const std::vector<OutputColumn>& columns, int digits) {
  switch (format) {
    case OutputFormat::kText:
      for (const OutputColumn& column : columns) {
        out += column.header + " = ";
        const std::string text = ColumnText(column, state, digits);
        // A column with no value is written as "none" so each text line keeps the "header = value"
        // shape.
        out += text.empty() ? "none" : text;
        out += '\n';
      }
      break;
    case OutputFormat::kCsv:
      AppendCsvHeader(out, columns);
      out += '\n';
      AppendCsvValues(out, state, columns, digits);
      out += '\n';
      break;
    case OutputFormat::kJson:
      out += '{';
      AppendJsonColumns(out, state, columns, digits, 2);
      out += "\n}\n";
      break;
  }
}

void WriteState(std::string& out, const AtmosphereState& state, OutputFormat format,
                UnitSystem units, const Given& given = {}) {
  switch (format) {
    case OutputFormat::kText:
      AppendText(out, state, units, given.keys);
      if (given.humid) AppendHumidText(out, *given.humid);
      if (given.isa) AppendIsaText(out, *given.isa);
      break;
    case OutputFormat::kCsv:
      AppendCsvHeader(out, units);
      // Headers and values are appended in the same order (standard, humid, 1976) so each CSV
      // value falls under its own header.
      if (given.humid) AppendHumidCsvHeader(out);
      if (given.isa) AppendIsaCsvHeader(out, units);
      out += '\n';
      AppendCsvValues(out, state, units);
      if (given.humid) AppendHumidCsvValues(out, *given.humid);
      if (given.isa) AppendIsaCsvValues(out, *given.isa, units);
      out += '\n';
      break;
    case OutputFormat::kJson:
      out += "{";
      AppendJsonMembers(out, state, units, 2);
      if (given.humid) AppendHumidJsonMembers(out, *given.humid, 2);
      if (given.isa) AppendIsaJsonMembers(out, *given.isa, units, 2);
      // The given list comes after every figure and just before the object closes, so its leading
      // comma always follows a member.
      AppendGivenList(out, given);
      out += "\n}\n";
      break;
  }
}

// Standard output that cannot take the results is a failure, not a success.
int Finish(std::FILE* out, std::FILE* err, int status) {
  // fflush pushes out whatever is still buffered so a failing device shows now, and ferror catches
  // a write that failed earlier; either way the status becomes kRefused, even after a run that had
  // succeeded.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    Message(err, "standard output: the results could not be written");
    return kRefused;
  }
  return status;
}

// Where the two-layer model's isothermal layer ends in the real atmosphere (20 km).
constexpr Real kTwoLayerCeiling = 65617;

// Only a warning: the results are still written and the status is unchanged. RunTableFile calls it
// once per table, RunCondition when a classic condition's Hc passes kTwoLayerCeiling, which is
// 20,000 m / 0.3048 m per ft ≈ 65,616.8 ft, rounded to 65,617.
void WarnAboveTwoLayers(std::FILE* err) {
  Message(err,
          "warning: above 65,617 ft the real atmosphere warms again, the two-layer model does not; "
          "--model isa follows the 1976 standard atmosphere to 86 km");
}

int RunTableFile(const Settings& settings, std::FILE* in, std::FILE* out, std::FILE* err) {
  // A pipe is read through "-"; a named table must be a regular file, as the other programs'
  // named inputs are: a device or a FIFO could be endless or never answer.
  const bool standard_input = settings.table == "-";
  // name is what every message of this run calls the input.
  const std::string name = standard_input ? "standard input" : settings.table;
  Outcome<BlockReader> reader = standard_input
                                    ? BlockReader::OfDescriptor(fileno(in), FileKinds::kAny, name)
                                    : BlockReader::Open(settings.table, FileKinds::kRegular);
  if (!reader) {
    Message(err, name + ": cannot be opened (" + reader.refusal().why + ")");
    return kRefused;
  }
  TableSettings table{FormatOf(settings.format), UnitsOf(settings.units), settings.steps, {},
                      settings.digits,           ModelOf(settings)};
  // RunOptions already returned status 2 for an unreadable --columns, so this outcome holds a
  // list; without --columns the table's columns stay as TableSettings left them.
  if (!settings.columns.empty()) table.columns = *ColumnsNamed(settings.columns);
  const TableOutcome outcome = RunTable(*reader, out, table);
  // Columns that no option reads are only reported; they change neither the output nor the status.
  if (!outcome.passed_through.empty()) {
    std::string names;
    for (const std::string& name : outcome.passed_through) {
      if (!names.empty()) names += ", ";
      names += ShortSafeText(name, 40);  // a header line may be megabytes long
    }
    Message(err, name + ": columns passed through unchanged (no option): " + names);
  }
  // The warning is written before any refusal so it is still seen when the table fails.
  if (outcome.above_two_layers) WarnAboveTwoLayers(err);
  // A problem with the table as a whole is reported first; otherwise refused rows, say 3 of 10,
  // give "3 of 10 rows refused" and status 1 while the other rows' results stay written. Finish
  // runs in both cases so failed output is still reported.
  if (!outcome.problem.empty()) {
    Message(err, name + ": " + outcome.problem);
    return Finish(out, err, kRefused);
  }
  if (outcome.refused > 0) {
    Message(err, name + ": " + std::to_string(outcome.refused) + " of " +
                     std::to_string(outcome.rows) + " rows refused (see their error column)");
    return Finish(out, err, kRefused);
  }
  return Finish(out, err, 0);
}

using QuantityOptions = std::map<const CLI::Option*, const CalculatorOption*>;

// One option given: the option and its text.
struct OptionFact {
  // A null option marks a humidity fact in RunCondition; value is empty for an option that takes
  // none.
  const CalculatorOption* option;
  std::string value;
  std::string shown = "";  // how a refusal names it, when not "--name \"value\"" (--qnh)
};

// --qnh with --elevation as the static pressure there, on the model chosen, written as a --pa
// fact; refused when one is given without the other.
Outcome<std::optional<OptionFact>> QnhFact(const Settings& settings) {
  // An empty string counts as not given, so with neither option (or both empty) there is no fact
  // at all rather than a refusal.
  if (settings.qnh.empty() && settings.elevation.empty()) return std::optional<OptionFact>();
  const std::string shown =
      "--qnh \"" + settings.qnh + "\", --elevation \"" + settings.elevation + "\"";
  // Each half given alone is refused under its own option name only, since the other was not
  // given.
  if (settings.elevation.empty())
    return Refusal{"--qnh \"" + settings.qnh + "\"", "", "needs --elevation"};
  if (settings.qnh.empty())
    return Refusal{"--elevation \"" + settings.elevation + "\"", "", "needs --qnh"};
  const Outcome<Real> qnh = ReadQnh(settings.qnh);
  if (!qnh) return Refusal{"--qnh \"" + settings.qnh + "\"", "", qnh.refusal().why};
  const Outcome<Real> elevation = ReadElevation(settings.elevation);
  if (!elevation)
    return Refusal{"--elevation \"" + settings.elevation + "\"", "", elevation.refusal().why};
  const CalculatorOption* pa = FindCalculatorOption("pa");
  // With the 1976 model the elevation, read in feet, goes to metres and, with --geometric, to
  // geopotential metres: 1000 ft is 304.8 m, and H = 6356766 × 304.8 / (6356766 + 304.8) ≈ 304.785
  // m. The setting, read in psf, goes to pascals before the pressure under it is found.
  if (settings.model == "isa") {
    const double typed = *elevation * kMetresPerFoot;
    const double metres = settings.geometric ? GeopotentialFromGeometric(typed) : typed;
    const double pascals = Isa1976PressureUnderQnh(metres, *qnh * kPascalsPerPsf);
    // The pressure is written with its unit, so the --pa fact reads it in pascals whatever its
    // default unit; shown lets a refusal name the pair as typed.
    return std::optional<OptionFact>(OptionFact{pa, ShortestText(pascals) + "Pa", shown});
  }
  return std::optional<OptionFact>(
      OptionFact{pa, ShortestText(ClassicPressureUnderQnh(*elevation, *qnh)) + "psf", shown});
}

// --dewpoint (C, F or K; bare in C) or --rh (percent), read as facts.
struct HumidityFact {
  // name goes to the JSON given list, text is the value as typed, shown names it in refusals and
  // fact is the parsed value.
  std::string_view name;
  std::string text;
  std::string shown;
  ConditionFact fact;
};

Outcome<std::vector<HumidityFact>> HumidityFacts(const Settings& settings) {
  std::vector<HumidityFact> facts;
  if (!settings.dewpoint.empty()) {
    const std::string shown = "--dewpoint \"" + settings.dewpoint + "\"";
    // The dewpoint is read by the --tat option's reader, so it takes that option's temperature
    // units and its unit for a bare number.
    const Outcome<Real> kelvin = ReadOptionValue(*FindCalculatorOption("tat"), settings.dewpoint);
    if (!kelvin) return Refusal{shown, "", kelvin.refusal().why};
    facts.push_back({"dewpoint", settings.dewpoint, shown, {FactKind::kDewpoint, *kelvin}});
  }
  if (!settings.rh.empty()) {
    const std::string shown = "--rh \"" + settings.rh + "\"";
    // A bare number or one followed by "%" is accepted, "55" and "55%" alike; any other unit is
    // refused.
    const ValueText text = SplitValue(settings.rh);
    const std::optional<Real> percent = ParseEntryNumber(text.number);
    if (!percent || !(text.unit.empty() || text.unit == "%"))
      return Refusal{shown, "", "not a percentage"};
    facts.push_back({"rh", settings.rh, shown, {FactKind::kRelativeHumidity, *percent}});
  }
  return facts;
}

// The quantity options as facts, in the order given.
std::vector<OptionFact> FactsOf(const std::vector<CLI::Option*>& order,
                                const QuantityOptions& quantities) {
  // parse_order lists an option once per occurrence, and used counts the values of each option
  // taken so far, so the nth occurrence takes the nth value: --hc 1000 --oat 5 --hc 2000 gives
  // facts hc "1000", oat "5", hc "2000". Options that are not quantities are skipped, and flags
  // get an empty value.
  std::vector<OptionFact> facts;
  std::map<const CLI::Option*, size_t> used;
  for (const CLI::Option* cli : order) {
    const auto found = quantities.find(cli);
    if (found == quantities.end()) continue;
    const CalculatorOption& option = *found->second;
    facts.push_back({&option, option.value_name.empty() ? "" : cli->results().at(used[cli]++)});
  }
  return facts;
}

// "--hc \"8000\", --oat \"30\"": the options involved in a refusal, with their values.
std::string Involved(const std::vector<OptionFact>& facts, const std::vector<size_t>& involved) {
  std::string text;
  for (size_t i : involved) {
    if (!text.empty()) text += ", ";
    // A fact with its own shown text (the --qnh and --elevation pair) is named that way; flags are
    // named without a value.
    if (!facts[i].shown.empty()) {
      text += facts[i].shown;
      continue;
    }
    text += "--" + std::string(facts[i].option->name);
    if (!facts[i].option->value_name.empty()) text += " \"" + facts[i].value + "\"";
  }
  return text;
}

// The options as facts about one condition on the model chosen, solved at once.
int RunCondition(const Settings& settings, const std::vector<CLI::Option*>& order,
                 const QuantityOptions& quantities, std::FILE* out, std::FILE* err) {
  // The indexes SolveGiven reports as involved point into facts, so its order matters: quantity
  // options as given, then the --qnh pair, then --dewpoint and --rh.
  std::vector<OptionFact> facts = FactsOf(order, quantities);
  const Outcome<std::optional<OptionFact>> qnh = QnhFact(settings);
  if (!qnh) {
    Message(err, qnh.refusal().Text());
    return kRefused;
  }
  if (*qnh) facts.push_back(**qnh);
  const Outcome<std::vector<HumidityFact>> humidity = HumidityFacts(settings);
  if (!humidity) {
    Message(err, humidity.refusal().Text());
    return kRefused;
  }
  std::vector<GivenOption> given_options;
  Given given;
  // Humidity facts go last with a null option; the loop below pairs each null with the next entry
  // of humidity, which holds because they were appended in that same order.
  for (const HumidityFact& h : *humidity) facts.push_back({nullptr, h.text, h.shown});
  size_t humid = 0;
  for (const OptionFact& fact : facts) {
    if (fact.option == nullptr) {
      const HumidityFact& h = (*humidity)[humid++];
      given.options.push_back(h.name);
      given_options.push_back({nullptr, h.text, "", h.fact});
      continue;
    }
    // A quantity fact carries its option's default unit for a bare number; a humidity fact carries
    // its value already parsed instead.
    given_options.push_back({fact.option, fact.value, fact.option->default_unit});
    if (fact.shown.empty()) {
      given.options.push_back(fact.option->name);
    } else {
      // The single fact built from --qnh and --elevation appears in the given list as both
      // options.
      given.options.insert(given.options.end(), {"qnh", "elevation"});
    }
    // Each option adds the report keys of the quantities it fixes, which choose the text report's
    // lines.
    for (std::string_view key : GivenQuantities(*fact.option)) given.keys.push_back(key);
  }
  const ModelChoice model = ModelOf(settings);
  // SolveGiven takes every fact at once; on a refusal its reason and the options involved are
  // written, and nothing goes to standard output.
  const ConditionOutcome c = SolveGiven(given_options, model);
  if (!c.solved) {
    Message(err, Involved(facts, c.involved) + ": " + c.why);
    return kRefused;
  }
  const bool isa = model.model == AirModel::kIsa;
  // Only the two-layer model warns above 20 km; the 1976 model follows the real atmosphere there.
  if (!isa && c.state.Hc > kTwoLayerCeiling) WarnAboveTwoLayers(err);
  given.humid = c.humid;
  // The 1976 properties are added only when that model was used, and WriteState writes them last.
  if (isa) given.isa = c.point;
  std::string text;
  const OutputFormat format = FormatOf(settings.format);
  // --columns writes just the columns named, --digits alone the default columns of the units
  // chosen, and otherwise the full report with its humid and 1976 sections.
  if (!settings.columns.empty()) {
    WriteColumns(text, c.state, format, *ColumnsNamed(settings.columns), settings.digits);
  } else if (settings.digits > 0) {
    // Significant digits for every quantity of the units chosen, each column naming its unit
    // (and the humid air's, of humid air); text too, one line a column, since the screen's
    // layout has fixed decimals and --digits would otherwise be dropped without a word.
    std::vector<OutputColumn> columns = DefaultColumns(UnitsOf(settings.units));
    if (c.humid) {
      const std::vector<OutputColumn> humid = HumidColumns();
      columns.insert(columns.end(), humid.begin(), humid.end());
    }
    WriteColumns(text, c.state, format, columns, settings.digits);
  } else {
    WriteState(text, c.state, FormatOf(settings.format), UnitsOf(settings.units), given);
  }
  // A short write sets the stream's error flag, which Finish then reports.
  std::fwrite(text.data(), 1, text.size(), out);
  return Finish(out, err, 0);
}

// Applies the quantity options in the order given; false (and the message written) at the
// first one refused.
bool ApplyInOrder(AtmosphereState& state, const std::vector<CLI::Option*>& order,
                  const QuantityOptions& quantities, std::FILE* err) {
  // As in FactsOf, used makes the nth occurrence of a repeated option take its nth value.
  std::map<const CLI::Option*, size_t> used;  // values of each option taken so far
  for (const CLI::Option* cli : order) {
    const auto found = quantities.find(cli);
    if (found == quantities.end()) continue;
    const CalculatorOption& option = *found->second;
    std::string value;
    if (!option.value_name.empty()) value = cli->results().at(used[cli]++);
    // Each option is applied to the state the ones before it left, so a later option can override
    // an earlier one; at the first refusal the run stops and RunOptions writes no results.
    const Outcome<> applied = ApplyOption(state, option, value, option.default_unit);
    if (!applied) {
      const std::string shown = option.value_name.empty() ? "" : " \"" + value + "\"";
      Message(err, "--" + std::string(option.name) + shown + ": " + ReasonText(applied.refusal()));
      return false;
    }
  }
  return true;
}

}  // namespace

std::string BaromixHelp() {
  std::string help =
      "Usage: baromix [options]\n"
      "\n"
      "A standard atmosphere and air-data calculator. With no option it runs on an\n"
      "80 x 25 terminal: press the letter of a quantity, answer the unit question and\n"
      "type a value; every other quantity is recomputed. Q, Enter or Esc ends it.\n"
      "\n"
      "Any option below computes without a screen and prints the result. The quantity\n"
      "options are facts about one flight condition, in any order: a pressure level\n"
      "(--hc, --pa, --delta), a temperature (--oat, --dtemp, --theta, --a: the static\n"
      "temperature), a density (--sigma, --rho), a speed (--vc, --vt, --ve, --mach,\n"
      "--q, --qc); --std-temp is a pressure level and a temperature, --ve-mach a\n"
      "pressure level and a speed, --tat the temperature when nothing else fixes it,\n"
      "otherwise the speed. At most one fact of each, not all of pressure level,\n"
      "temperature and density; what is not given is the start-up state (sea level,\n"
      "standard day, at rest). --steps instead applies them in the order given, each\n"
      "to the state the ones before it left, as the screen's commands (and --reset).\n"
      "\n"
      "Quantities, each with the screen's command letter (a bare number is in the\n"
      "default unit shown in brackets):\n";
  // Each line gets the option's name and value name, padded to 22 characters or one blank more
  // when longer, then the command letter, the help text and the default unit in brackets.
  for (const CalculatorOption& option : CalculatorOptions()) {
    std::string left = "  --" + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    // A 12-character left column is padded to 22; a 25-character one gets one blank, to 26.
    left.resize(std::max<size_t>(left.size() + 1, 22), ' ');
    std::string unit =
        option.default_unit.empty() ? "" : " [" + std::string(option.default_unit) + "]";
    help += left + option.key + ": " + std::string(option.help) + unit + "\n";
  }
  help +=
      "\n"
      "Units follow the number, with or without a blank (10000ft, 250kt, -5C), in\n"
      "any case and as people write them (kts, knots, ft/s, degC, mb); FL180 is a\n"
      "pressure altitude of 18,000 ft:\n"
      "  length ft, m, km; speed kt, fps, m/s, km/h, mph; pressure psf, psi, inHg,\n"
      "  hPa, Pa; temperature C, F, K (for --dtemp a difference); density slug/ft3,\n"
      "  kg/m3.\n"
      "  The unit of --ve-mach applies to VE; Mach is a pure number.\n"
      "\n"
      "Output:\n"
      "  --units imperial|si|both   units of the results [imperial]\n"
      "  --format text|csv|json     form of the results [text; csv with --table]\n"
      "  --model classic|isa        the atmosphere [classic]: the screen's two-layer\n"
      "                             model, or the 1976 standard atmosphere from -5 km\n"
      "                             to 86 km (geopotential pressure altitudes), with\n"
      "                             its transport and kinetic properties; every\n"
      "                             option and table as above but --steps.\n"
      "  --geometric                with isa, --hc and --elevation (and a table's\n"
      "                             hc and elevation) are geometric altitudes\n"
      "  --steps                    replay the options (or a table's cells) in order\n"
      "  --qnh VALUE --elevation VALUE\n"
      "                             the altimeter setting (hPa, mb or inHg; a bare\n"
      "                             number above 800 is hPa, below 35 inHg) and the\n"
      "                             field elevation: together a pressure level\n"
      "  --dewpoint VALUE, --rh PERCENT\n"
      "                             humid air [C]: its density in every relation\n"
      "  --columns LIST             the output's quantities and units, for example\n"
      "                             hc[ft],vc[kt],vt[kt],mach,hd[ft],sat[C]\n"
      "  --digits N                 N significant digits (default: the screen's in\n"
      "                             text, the shortest exact form in CSV and JSON)\n"
      "  --table FILE               compute every row of a CSV table (- reads standard\n"
      "                             input); its header names options without dashes,\n"
      "                             each with an optional unit: hc[ft],vc[kt],oat[C].\n"
      "                             Each row's non-empty cells are the facts of one\n"
      "                             condition (with --steps: applied left to right).\n"
      "                             qnh, elevation, dewpoint and rh are columns too.\n"
      "                             Other columns (a point, a note) pass through;\n"
      "                             lines starting with # are comments. As text:\n"
      "                             one aligned row per condition.\n"
      "  --help, --version\n"
      "\n"
      "Exit status: 0 done; 1 a value, unit or table row refused; 2 a usage error.\n";
  return help;
}

namespace {

std::optional<int> RunOptions(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                              std::FILE* err) {
  CLI::App app("baromix", "baromix");
  // set_help_flag with no name removes CLI11's own help flag, so -h and --help become a plain flag
  // and BaromixHelp is printed instead of CLI11's generated text.
  app.set_help_flag();
  Settings settings;
  app.add_flag("-h,--help", settings.help);
  app.add_flag("--version", settings.version);
  CLI::Option* units = app.add_option("--units", settings.units)
                           ->transform(CLI::IsMember({"imperial", "si", "both"}, CLI::ignore_case));
  CLI::Option* format = app.add_option("--format", settings.format)
                            ->transform(CLI::IsMember({"text", "csv", "json"}, CLI::ignore_case));
  CLI::Option* table = app.add_option("--table", settings.table);
  app.add_option("--model", settings.model)
      ->transform(CLI::IsMember({"classic", "isa"}, CLI::ignore_case))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("--geometric", settings.geometric);
  app.add_flag("--steps", settings.steps);
  CLI::Option* qnh = app.add_option("--qnh", settings.qnh);
  app.add_option("--columns", settings.columns);
  // 17 significant digits are the most a double needs to be read back exactly.
  app.add_option("--digits", settings.digits)->check(CLI::Range(1, 17));
  CLI::Option* dewpoint = app.add_option("--dewpoint", settings.dewpoint);
  CLI::Option* rh = app.add_option("--rh", settings.rh);
  CLI::Option* elevation = app.add_option("--elevation", settings.elevation);
  QuantityOptions quantities;
  // Each calculator option becomes a CLI11 flag or an option taking one value per occurrence;
  // take_all keeps the values of every occurrence, and the map leads back from CLI11's option to
  // the calculator's.
  for (const CalculatorOption& option : CalculatorOptions()) {
    const std::string name = "--" + std::string(option.name);
    CLI::Option* cli = option.value_name.empty() ? app.add_flag(name)
                                                 : app.add_option(name)->expected(1)->take_all();
    quantities[cli] = &option;
  }
  // A repeated --units, --format or --model keeps its last value.
  units->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  format->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    Message(err, std::string(e.what()) + " (try --help)");
    return kUsage;
  } catch (...) {
    Message(err, "options: " + CurrentExceptionReason());
    return kUsage;
  }
  // --columns is checked before --help and --version, so a bad list is a usage error even with
  // them.
  if (!settings.columns.empty()) {
    const Outcome<std::vector<OutputColumn>> columns = ColumnsNamed(settings.columns);
    if (!columns) {
      Message(err, "--columns \"" + settings.columns + "\": " + columns.refusal().why);
      return kUsage;
    }
  }
  // --help wins over --version, and both win over any computation.
  if (settings.help) {
    std::fputs(BaromixHelp().c_str(), out);
    return Finish(out, err, 0);
  }
  if (settings.version) {
    std::fprintf(out, "baromix %s\n", kBaromixVersion);
    return Finish(out, err, 0);
  }
  const std::vector<CLI::Option*>& order = app.parse_order();
  bool any_quantity = false;
  // any_quantity matters only for --table, which refuses quantity options.
  for (const CLI::Option* option : order) any_quantity |= quantities.contains(option);
  const bool isa = settings.model == "isa";
  // These checks run before any work, so a usage error writes nothing to standard output.
  if (settings.geometric && !isa) {
    Message(err, "--geometric: the altitudes of --model isa only (try --help)");
    return kUsage;
  }
  if ((dewpoint->count() > 0 || rh->count() > 0) && (settings.steps || table->count() > 0)) {
    Message(err,
            "--dewpoint, --rh: facts of one condition, not with --steps or --table (a table's "
            "columns dewpoint and rh) (try --help)");
    return kUsage;
  }
  if ((qnh->count() > 0 || elevation->count() > 0) && (settings.steps || table->count() > 0)) {
    Message(
        err,
        "--qnh, --elevation: a fact of one condition, not with --steps or --table (try --help)");
    return kUsage;
  }
  if (table->count() > 0) {
    if (isa && settings.steps) {
      Message(err, kStepsOnClassicOnly);
      return kUsage;
    }
    // A table's rows are its conditions, so no quantity option may come with it; an absent
    // --format then becomes csv, while an explicit --format text keeps text.
    if (any_quantity) {
      Message(err, "--table: a table's rows name their quantities; give no quantity option");
      return kUsage;
    }
    // A table's natural output is a table.
    if (format->count() == 0) settings.format = "csv";
    return RunTableFile(settings, in, out, err);
  }
  // Reached without --table: the 1976 model has no screen commands to replay.
  if (isa && settings.steps) {
    Message(err, kStepsOnClassicOnly);
    return kUsage;
  }
  // Without --steps the options are facts of one condition, so an option that works only as a
  // screen command is refused as a usage error before anything is solved.
  if (!settings.steps) {
    for (const CLI::Option* cli : order) {
      const auto found = quantities.find(cli);
      if (found != quantities.end() && !IsConditionFact(*found->second)) {
        Message(err, "--" + std::string(found->second->name) +
                         ": replays with --steps only (try --help)");
        return kUsage;
      }
    }
    return RunCondition(settings, order, quantities, out, err);
  }
  // --steps starts from the screen's start-up state and writes it with an empty Given, so there is
  // no given list and no humid or 1976 section.
  AtmosphereState state = StartState();
  if (!ApplyInOrder(state, order, quantities, err)) return kRefused;
  std::string text;
  WriteState(text, state, FormatOf(settings.format), UnitsOf(settings.units));
  std::fwrite(text.data(), 1, text.size(), out);
  return Finish(out, err, 0);
}

}  // namespace

std::optional<int> RunCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                  std::FILE* err) {
  // No argument at all means the screen; main runs it when this returns nullopt.
  if (argc < 2) return std::nullopt;
  // Whatever a library or the allocator raises ends the run with one line, not a core dump.
  try {
    return RunOptions(argc, argv, in, out, err);
  } catch (...) {
    Message(err, CurrentExceptionReason());
    return Finish(out, err, kRefused);
  }
}
