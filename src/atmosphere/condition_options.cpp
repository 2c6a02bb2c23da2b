// Options to facts: the number in the model's unit, then the fact's kind by the option's name.
#include "atmosphere/condition_options.h"

#include <optional>

#include "atmosphere/calculator_commands.h"
#include "atmosphere/screen_rows.h"

namespace {

std::optional<FactKind> KindOf(std::string_view name) {
  static constexpr std::pair<std::string_view, FactKind> kKinds[] = {
      {"hc", FactKind::kPressureAltitude},    {"pa", FactKind::kStaticPressure},
      {"delta", FactKind::kPressureRatio},    {"std-temp", FactKind::kStandardTemperature},
      {"oat", FactKind::kStaticTemperature},  {"dtemp", FactKind::kTemperatureDeviation},
      {"theta", FactKind::kTemperatureRatio}, {"a", FactKind::kSoundSpeed},
      {"sigma", FactKind::kDensityRatio},     {"rho", FactKind::kDensity},
      {"vc", FactKind::kCalibratedAirspeed},  {"vt", FactKind::kTrueAirspeed},
      {"ve", FactKind::kEquivalentAirspeed},  {"mach", FactKind::kMach},
      {"q", FactKind::kDynamicPressure},      {"qc", FactKind::kImpactPressure},
      {"ve-mach", FactKind::kVeAndMach},      {"tat", FactKind::kTotalTemperature},
      {"trf", FactKind::kRecoveryFactor},
  };
  for (const auto& [option, kind] : kKinds) {
    if (option == name) return kind;
  }
  return std::nullopt;
}

ConditionOutcome Refused(std::vector<size_t> involved, std::string why) {
  ConditionOutcome c;
  c.involved = std::move(involved);
  c.why = std::move(why);
  return c;
}

}  // namespace

bool IsConditionFact(const CalculatorOption& option) {
  return KindOf(option.name).has_value();
}

std::vector<std::string_view> GivenQuantities(const CalculatorOption& option) {
  static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"hc", "Hc"},       {"pa", "Pa"},        {"delta", "delta"}, {"std-temp", "TAS"},
      {"oat", "TAS"},     {"dtemp", "Dtemp"},  {"theta", "theta"}, {"a", "At"},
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
  facts.clear();
  for (size_t i = 0; i < given.size(); ++i) {
    const GivenOption& g = given[i];
    if (g.fact) {
      facts.push_back(*g.fact);
      continue;
    }
    const std::optional<FactKind> kind = KindOf(g.option->name);
    if (!kind) return Refused({i}, "is no fact of a condition");
    const Outcome<std::array<Real, 2>> values =
        ReadOptionValues(*g.option, g.value, g.default_unit);
    if (!values) return Refused({i}, ReasonText(values.refusal()));
    facts.push_back({*kind, (*values)[0], (*values)[1]});
  }
  const SolvedCondition solved = SolveCondition(facts, model);
  if (!solved.solved) return Refused(solved.involved, solved.why);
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
