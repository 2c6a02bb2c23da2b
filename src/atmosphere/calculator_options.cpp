// The calculator's commands as options: a value in any unit of its quantity is handed to the
// command table as the screen's unit answer and number where the screen has that unit, and
// otherwise converted into the model's unit and checked in the screen's first unit.
#include "atmosphere/calculator_options.h"

#include <array>

#include "airdata/atmosphere_model.h"
#include "atmosphere/calculator_commands.h"
#include "atmosphere/get_number.h"
#include "numbers/number_reading.h"

namespace {

using D = Dimension;

constexpr std::array kOptions = {
    CalculatorOption{"hc", 'A', 0, D::kLength, "ft", "VALUE", "pressure altitude"},
    CalculatorOption{"vc", 'B', 0, D::kSpeed, "kt", "VALUE", "calibrated airspeed"},
    CalculatorOption{"vt", 'C', 0, D::kSpeed, "kt", "VALUE", "true airspeed"},
    CalculatorOption{"ve", 'D', 0, D::kSpeed, "kt", "VALUE", "equivalent airspeed"},
    CalculatorOption{"a", 'E', 0, D::kSpeed, "kt", "VALUE",
                     "local speed of sound (of the static temperature)"},
    CalculatorOption{"pa", 'F', 0, D::kPressure, "psf", "VALUE", "static pressure"},
    CalculatorOption{"q", 'G', 0, D::kPressure, "psf", "VALUE", "dynamic pressure"},
    CalculatorOption{"qc", 'H', 0, D::kPressure, "psf", "VALUE", "impact pressure"},
    CalculatorOption{"oat", 'I', 'N', D::kTemperature, "C", "VALUE", "static temperature"},
    CalculatorOption{"std-temp", 'I', 'S', D::kTemperature, "C", "VALUE",
                     "static temperature of a standard day, and its Hc"},
    CalculatorOption{"tat", 'J', 0, D::kTemperature, "C", "VALUE", "total temperature"},
    CalculatorOption{"delta", 'K', 0, D::kNone, "", "VALUE", "pressure ratio"},
    CalculatorOption{"sigma", 'L', 0, D::kNone, "", "VALUE", "density ratio"},
    CalculatorOption{"theta", 'M', 0, D::kNone, "", "VALUE",
                     "static temperature over the sea-level standard"},
    CalculatorOption{"mach", 'N', 0, D::kNone, "", "VALUE", "Mach number"},
    CalculatorOption{"rho", 'O', 0, D::kDensity, "slug/ft3", "VALUE", "air density"},
    CalculatorOption{"trf", 'P', 0, D::kNone, "", "VALUE", "ram-air temperature recovery factor"},
    CalculatorOption{"ve-mach", 'R', 0, D::kSpeed, "kt", "VE,MACH",
                     "Hc where VE is MACH, and the speed"},
    CalculatorOption{"dtemp", 'S', 0, D::kTemperatureDifference, "C", "VALUE",
                     "deviation from the standard temperature"},
    CalculatorOption{"reset", 'Z', 0, D::kNone, "", "", "with --steps: the start-up state again"},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// Why a number text is no entry the screen would take.
std::string NumberProblem(std::string_view number) {
  if (number.empty() || !HasRealSyntax(number)) return "not a number";
  if (number.size() > kMaxNumberLength) return "more than 25 characters";
  return "beyond the range of the calculator's numbers";
}

// One number of an option: the screen's unit answer, the number in that unit (what the
// checks see) and in the model's unit.
struct Reading {
  char answer = 0;
  Real typed = 0;
  Real internal = 0;
};

// Refused for `why` alone: the caller names the value.
Refusal Because(std::string why) {
  return {"", "", std::move(why)};
}

Outcome<Reading> ReadEntryValue(const CommandEntry& entry, Dimension dimension,
                                std::string_view value, std::string_view default_unit) {
  Reading r;
  ValueText text = SplitValue(value);
  // A flight level: FL180 is 18,000 ft of pressure altitude.
  std::optional<Real> level;
  if (dimension == D::kLength) {
    const std::string_view trimmed = Trimmed(value);
    if (trimmed.size() > 2 && (trimmed[0] == 'F' || trimmed[0] == 'f') &&
        (trimmed[1] == 'L' || trimmed[1] == 'l')) {
      text = SplitValue(trimmed.substr(2));
      if (!text.unit.empty()) return Because("a flight level takes no unit");
      level = ParseEntryNumber(text.number);
      if (level) level = *level * 100;
      text.unit = "ft";
    }
  }
  // The spelling typed, as its unit's symbol: "KTS" is the screen's "kt".
  const std::string_view typed = text.unit.empty() ? default_unit : text.unit;
  const Unit* spelled = FindUnit(dimension, typed);
  const std::string_view symbol = spelled ? spelled->symbol : typed;
  const std::optional<Real> number = level ? level : ParseEntryNumber(text.number);
  if (!number) return Because(NumberProblem(text.number));
  // A spreadsheet's "5,000" or "120,5" reads as 5 with the unit ",000": say what it is.
  if (text.unit.size() > 1 && text.unit[0] == ',' && text.unit[1] >= '0' && text.unit[1] <= '9')
    return Because("a comma in a number (write 5000, or 120.5 with a point)");
  // A unit of the screen: the very answer and number the screen would get.
  for (const EntryUnit& unit : entry.units) {
    if (unit.symbol == symbol) {
      r.answer = unit.answer;
      r.typed = *number;
      r.internal = unit.to_internal(*number);
      return r;
    }
  }
  const Unit* unit = FindUnit(dimension, symbol);
  if (unit == nullptr) {
    return Because(dimension == D::kNone
                       ? "takes no unit, \"" + std::string(symbol) + "\" follows the number"
                       : "unknown unit \"" + std::string(symbol) + "\" (" +
                             std::string(UnitList(dimension)) + ")");
  }
  // Another unit: checked as the same value in the screen's first unit.
  const EntryUnit& screen_unit = entry.units.front();
  r.answer = screen_unit.answer;
  r.internal = unit->to_internal(*number);
  r.typed = FindUnit(dimension, screen_unit.symbol)->from_internal(r.internal);
  return r;
}

// The check; the temperature ranges name the unit they were checked in.
Outcome<> Checked(const CommandEntry& entry, const Reading& r, const AtmosphereState& state) {
  const Outcome<> checked = entry.check(r.typed, r.internal, state);
  if (checked) return checked;
  std::string why = checked.refusal().why;
  if (why.ends_with(" degrees")) why += " " + std::string(UnitOf(entry, r.answer).symbol);
  return Because(why);
}

}  // namespace

std::span<const CalculatorOption> CalculatorOptions() {
  return kOptions;
}

const CalculatorOption* FindCalculatorOption(std::string_view name) {
  for (const CalculatorOption& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

ValueText SplitValue(std::string_view value) {
  value = Trimmed(value);
  size_t end = 0;
  while (end < value.size() && IsNumberChar(value[end])) ++end;
  return {value.substr(0, end), Trimmed(value.substr(end))};
}

namespace {

// The option's numbers, split (VE,MACH as an option; "VE MACH" in a table's cell), read and
// checked against `present`, with the unit answer of the first.
Outcome<CommandAnswers> ReadAnswers(const CalculatorOption& option, std::string_view value,
                                    std::string_view default_unit, const AtmosphereState& present,
                                    bool check) {
  const CalculatorCommand& command = *FindCalculatorCommand(option.key);
  CommandAnswers answers;
  answers.choice = option.choice;
  std::string_view parts[2] = {value, {}};
  if (command.entries.size() == 2) {
    const std::string_view pair = Trimmed(value);
    size_t split = pair.find(',');
    if (split == std::string_view::npos) split = pair.find_last_of(" \t");
    if (split == std::string_view::npos) return Because("needs two numbers, VE and MACH");
    parts[0] = pair.substr(0, split);
    parts[1] = pair.substr(split + 1);
  }
  for (size_t i = 0; i < command.entries.size(); ++i) {
    const CommandEntry& entry = command.entries[i];
    const Dimension dimension = i == 0 ? option.dimension : D::kNone;
    // Of two numbers, the refusal says which.
    const std::string_view where = command.entries.size() == 2 ? (i == 0 ? "VE" : "MACH") : "";
    const Outcome<Reading> r =
        ReadEntryValue(entry, dimension, parts[i], i == 0 ? default_unit : "");
    Outcome<> checked = !r      ? Outcome<>(r.refusal())
                        : check ? Checked(entry, *r, present)
                                : Accepted();
    if (!checked) return Refusal{"", std::string(where), checked.refusal().why};
    if (i == 0) answers.unit = r->answer;
    answers.value[i] = r->internal;
  }
  return answers;
}

}  // namespace

Outcome<> ApplyOption(AtmosphereState& state, const CalculatorOption& option,
                      std::string_view value, std::string_view default_unit) {
  const Outcome<CommandAnswers> answers = ReadAnswers(option, value, default_unit, state, true);
  if (!answers) return answers.refusal();
  if (!ApplyIfShowable(state, *FindCalculatorCommand(option.key), *answers))
    return Because(kUnshowable);
  return Accepted();
}

Outcome<std::array<Real, 2>> ReadOptionValues(const CalculatorOption& option,
                                              std::string_view value,
                                              std::string_view default_unit) {
  static const AtmosphereState start = StartState();
  const Outcome<CommandAnswers> answers =
      ReadAnswers(option, value, default_unit, start, option.key != 'J');
  if (!answers) return answers.refusal();
  return answers->value;
}

Outcome<Real> ReadOptionValue(const CalculatorOption& option, std::string_view value) {
  const CalculatorCommand& command = *FindCalculatorCommand(option.key);
  const Outcome<Reading> r =
      ReadEntryValue(command.entries.front(), option.dimension, value, option.default_unit);
  if (!r) return r.refusal();
  return r->internal;
}

std::string ReasonText(const Refusal& refusal) {
  return refusal.where.empty() ? refusal.why : refusal.where + " " + refusal.why;
}

AtmosphereState StartState() {
  AtmosphereState state;
  Reinitialise(state);
  Recompute(state);
  return state;
}
