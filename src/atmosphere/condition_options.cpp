// Options to facts: the number in the model's unit, then the fact's kind by the option's name.
#include "atmosphere/condition_options.h"

#include <optional>

#include "atmosphere/calculator_commands.h"
#include "atmosphere/screen_rows.h"

namespace {

// The fact an option gives, by the command it runs (a switch: every cell of a table asks).
std::optional<FactKind> KindOf(const CalculatorOption& option) {
  // The key is the option's command letter. 'I' is the only key whose fact also depends on the
  // choice: choice 'S' reads as the standard temperature, and any other choice as the static
  // temperature. A key with no case, such as 'Q', gives nullopt, which makes IsConditionFact false
  // and makes SolveGiven refuse the option.
  switch (option.key) {
    case 'A':
      return FactKind::kPressureAltitude;
    case 'B':
      return FactKind::kCalibratedAirspeed;
    case 'C':
      return FactKind::kTrueAirspeed;
    case 'D':
      return FactKind::kEquivalentAirspeed;
    case 'E':
      return FactKind::kSoundSpeed;
    case 'F':
      return FactKind::kStaticPressure;
    case 'G':
      return FactKind::kDynamicPressure;
    case 'H':
      return FactKind::kImpactPressure;
    case 'I':
      return option.choice == 'S' ? FactKind::kStandardTemperature : FactKind::kStaticTemperature;
    case 'J':
      return FactKind::kTotalTemperature;
    case 'K':
      return FactKind::kPressureRatio;
    case 'L':
      return FactKind::kDensityRatio;
    case 'M':
      return FactKind::kTemperatureRatio;
    case 'N':
      return FactKind::kMach;
    case 'O':
      return FactKind::kDensity;
    case 'P':
      return FactKind::kRecoveryFactor;
    case 'R':
      return FactKind::kVeAndMach;
    case 'S':
      return FactKind::kTemperatureDeviation;
    default:
      return std::nullopt;
  }
}

// Builds an unsolved outcome. `solved` stays false and `state` and `point` keep their defaults;
// only the indices of the options at fault and the reason are filled in.
ConditionOutcome Refused(std::vector<size_t> involved, std::string why) {
  ConditionOutcome c;
  c.involved = std::move(involved);
  c.why = std::move(why);
  return c;
}

}  // namespace

bool IsConditionFact(const CalculatorOption& option) {
  return KindOf(option).has_value();
}

std::vector<std::string_view> GivenQuantities(const CalculatorOption& option) {
  // Maps option names to report keys. "ve-mach" appears twice, so it yields two keys, Ve then
  // Mach, in table order. "std-temp" and "oat" both give SAT. A name not in the table gives an
  // empty list.
  static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"hc", "Hc"},       {"pa", "Pa"},        {"delta", "delta"}, {"std-temp", "SAT"},
      {"oat", "SAT"},     {"dtemp", "Dtemp"},  {"theta", "theta"}, {"a", "At"},
      {"sigma", "sigma"}, {"rho", "rho"},      {"vc", "Vc"},       {"vt", "Vt"},
      {"ve", "Ve"},       {"mach", "Mach"},    {"q", "Q"},         {"qc", "Qc"},
      {"ve-mach", "Ve"},  {"ve-mach", "Mach"}, {"tat", "TAT"},     {"trf", "TRF"},
  };
  std::vector<std::string_view> keys;
  for (const auto& [name, key] : kKeys) {
    if (name == option.name) keys.push_back(key);
  }
  return keys;
}

ConditionOutcome SolveGiven(std::span<const GivenOption> given, ModelChoice model) {
  // Reused from call to call: a table row allocates nothing here.
  thread_local std::vector<ConditionFact> facts;
  // `facts` is thread_local and reused, so it must be cleared first. Otherwise the previous call's
  // facts on the same thread would be solved again.
  facts.clear();
  for (size_t i = 0; i < given.size(); ++i) {
    const GivenOption& g = given[i];
    // A fact that is already read is taken as it is. Otherwise the option's key chooses the kind,
    // and its text is read with default_unit for a bare number.
    if (g.fact) {
      facts.push_back(*g.fact);
      continue;
    }
    const std::optional<FactKind> kind = KindOf(*g.option);
    // Each entry of `given` pushes exactly one fact, in order, so an index here or in
    // SolveCondition's `involved` points straight back into `given`.
    if (!kind) return Refused({i}, "is no fact of a condition");
    const Outcome<std::array<Real, 2>> values =
        ReadOptionValues(*g.option, g.value, g.default_unit);
    if (!values) return Refused({i}, ReasonText(values.refusal()));
    // Both numbers read from the option go into the fact, in the order ReadOptionValues returns
    // them.
    facts.push_back({*kind, (*values)[0], (*values)[1]});
  }
  // All facts are solved at once, so their order in `given` does not change the result.
  const SolvedCondition solved = SolveCondition(facts, model);
  if (!solved.solved) return Refused(solved.involved, solved.why);
  // Only the classic model is checked against what the screen can show. When it cannot show the
  // result, every option is named, since no single one is at fault.
  if (model.model == AirModel::kClassic && !ScreenCanShow(solved.state)) {
    std::vector<size_t> all;
    for (size_t i = 0; i < given.size(); ++i) all.push_back(i);
    return Refused(all, kUnshowable);
  }
  ConditionOutcome c;
  c.solved = true;
  c.state = solved.state;
  c.humid = solved.humid;
  c.point = solved.point;
  return c;
}
