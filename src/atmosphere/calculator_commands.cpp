// The calculator's command table: each command's unit question, prompts, acceptance checks
// and the translation of the typed quantity into new inputs (Hc, Vc, Dtemp, StdAtmosphere,
// TRF), from which Recompute derives everything else.
#include "atmosphere/calculator_commands.h"

#include <cmath>

#include "airdata/atmosphere_model.h"
#include "airdata/quantity_units.h"
#include "atmosphere/screen_rows.h"

using namespace atmo;

namespace {

// Checks.

// Accepted, or refused for `why`.
Outcome<> AcceptedIf(bool accepted, const char* why) {
  // The refusal carries only the reason; its first two fields stay empty, and callers such as
  // ReadAnswers in calculator_options fill in which number it was.
  if (accepted) return Accepted();
  return Refusal{"", "", why};
}

// Pressure altitude is the only entry given this check, so a negative Hc (below the sea-level
// standard pressure) is taken as typed.
Outcome<> AnyNumber(Real, Real, const AtmosphereState&) {
  return Accepted();
}
Outcome<> NotNegative(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed >= 0, "must be 0 or more");
}
// A zero speed or Mach number has no altitude at which the one is the other.
Outcome<> Positive(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed > 0, "must be more than 0");
}
// The bounds apply to the number as typed, so they are degrees C or degrees F depending on the
// unit answer; because the message ends in " degrees", Checked in calculator_options appends that
// unit's symbol.
Outcome<> StaticTemperatureRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed >= -100 && typed <= 200, "must be from -100 to 200 degrees");
}
Outcome<> DeviationRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed >= -100 && typed <= 100, "must be from -100 to 100 degrees");
}
// Zero is excluded because TotalTemperatureAction divides by g1 * TRF.
Outcome<> RecoveryFactorRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed > 0 && typed <= 1, "must be more than 0 and at most 1");
}

// The conversion to kelvin rounds: the static temperature typed back as the screen shows it
// is the aircraft at rest, not a temperature just below it.
Real TotalTemperature(Real kelvin, Real static_kelvin) {
  // The comparison is relative. For example, with a static temperature of 288.15 K and a typed
  // value that converts to 288.15000000000003 K, the ratio minus 1 is about 1e-16, so the static
  // value is returned exactly and the Mach number becomes 0 rather than a tiny figure or the
  // square root of a negative.
  return std::fabs(kelvin / static_kelvin - 1) < 1e-12 ? static_kelvin : kelvin;
}
Outcome<> NotBelowStaticTemperature(Real, Real kelvin, const AtmosphereState& present) {
  // This is the same expression TotalTemperatureAction puts under its square root, so any accepted
  // value keeps that root real. `kelvin` is the converted entry and present.TAS is the static
  // temperature before the command.
  return AcceptedIf(TotalTemperature(kelvin, present.TAS) / present.TAS - 1 >= 0,
                    "must not be below the static temperature");
}

// Actions.

// A true airspeed leads to the calibrated airspeed through the Mach number.
void SetTrueAirspeed(AtmosphereState& s, Real vt) {
  // The speed is stored as Mach at the present speed of sound. VcFromMach then turns it into Vc,
  // the input Recompute works from.
  s.Vt = vt;
  s.Mach = s.Vt / s.At;
  VcFromMach(s);
}

void PressureAltitude(AtmosphereState& s, const CommandAnswers& a) {
  s.Hc = a.value[0];
}
void CalibratedAirspeed(AtmosphereState& s, const CommandAnswers& a) {
  s.Vc = a.value[0];
}
void TrueAirspeed(AtmosphereState& s, const CommandAnswers& a) {
  SetTrueAirspeed(s, a.value[0]);
}
void EquivalentAirspeed(AtmosphereState& s, const CommandAnswers& a) {
  // Vt = Ve / sqrt(sigma) at the present density ratio; for example, sigma 0.25 and Ve 200 give Vt
  // 400.
  s.Ve = a.value[0];
  SetTrueAirspeed(s, s.Ve / std::sqrt(s.sigma));
}
void SpeedOfSound(AtmosphereState& s, const CommandAnswers& a) {
  // The speed of sound fixes a temperature only on a standard day, so the deviation is cleared.
  // The squared ratio to the sea-level speed is theta: a ratio of 0.9 gives theta 0.81, which
  // HcFromTheta turns into an altitude.
  s.At = a.value[0];
  s.StdAtmosphere = true;
  s.Dtemp = 0;
  const Real ratio = s.At / kSeaLevelSoundSpeed;
  s.Hc = HcFromTheta(ratio * ratio);
}
void StaticPressure(AtmosphereState& s, const CommandAnswers& a) {
  // Pressure altitude follows from the pressure ratio alone, so the present temperature and
  // deviation are kept.
  s.Pa = a.value[0];
  s.delta = s.Pa / kSeaLevelPressure;
  s.Hc = HcFromDelta(s.delta);
}
void DynamicPressure(AtmosphereState& s, const CommandAnswers& a) {
  // From Q = rho * Vt^2 / 2 at the present density; for example, Q 100 psf and rho 0.002 slug/ft3
  // give Vt = sqrt(100000), about 316.2 fps.
  s.Q = a.value[0];
  SetTrueAirspeed(s, std::sqrt(2 * s.Q / s.rho));
}
void ImpactPressure(AtmosphereState& s, const CommandAnswers& a) {
  // Vc comes straight from the impact pressure, and the altitude is left as it was.
  s.Qc = a.value[0];
  VcFromQc(s);
}
void StaticTemperature(AtmosphereState& s, const CommandAnswers& a) {
  // TAS holds the static temperature in kelvin. The answer 'S' moves the altitude to match it,
  // while 'N' keeps Hc and moves the deviation instead.
  s.TAS = a.value[0];
  s.StdAtmosphere = a.choice == 'S';
  // In the standard branch, theta and Hc are derived from the temperature.
  if (s.StdAtmosphere) {
    s.Dtemp = 0;
    // Dividing by the sea-level temperature gives the ratio HcFromTheta expects.
    s.theta = s.TAS / kSeaLevelTemperature;
    s.Hc = HcFromTheta(s.theta);
    // Colder than the standard tropopause: the standard day has no such altitude.
    if (s.theta < kThetaThreshold) s.Hc = kTropopauseAltitude;
  } else {
    // The deviation that shows exactly this temperature at the present pressure altitude.
    s.Dtemp = s.TAS - kSeaLevelTemperature * StandardTheta(s.Hc);
  }
}
void TotalTemperatureAction(AtmosphereState& s, const CommandAnswers& a) {
  // TotalTemperature is applied first so that a value equal to the static temperature gives Mach 0
  // exactly.
  s.TAT = TotalTemperature(a.value[0], s.TAS);
  // Solves TAT / TAS - 1 = g1 * TRF * Mach^2 for Mach; the check on this entry and
  // RecoveryFactorRange keep the radicand at or above 0.
  s.Mach = std::sqrt((s.TAT / s.TAS - 1) / (g1 * s.TRF));
  VcFromMach(s);
}
void PressureRatio(AtmosphereState& s, const CommandAnswers& a) {
  s.delta = a.value[0];
  s.Hc = HcFromDelta(s.delta);
}
void DensityRatio(AtmosphereState& s, const CommandAnswers& a) {
  s.sigma = a.value[0];
  s.Hc = HcFromSigma(s.sigma);
}
void TemperatureRatio(AtmosphereState& s, const CommandAnswers& a) {
  // A temperature ratio names an altitude only on a standard day, so Dtemp is cleared and
  // StdAtmosphere is set.
  s.theta = a.value[0];
  s.Hc = HcFromTheta(s.theta);
  s.Dtemp = 0;
  s.StdAtmosphere = true;
}
void MachNumber(AtmosphereState& s, const CommandAnswers& a) {
  // The Mach number is held at the present altitude and becomes Vc through VcFromMach.
  s.Mach = a.value[0];
  VcFromMach(s);
}
void AirDensity(AtmosphereState& s, const CommandAnswers& a) {
  // Air density is taken as a density ratio against sea level, and the altitude is found from that
  // ratio.
  s.rho = a.value[0];
  s.sigma = s.rho / kSeaLevelDensity;
  s.Hc = HcFromSigma(s.sigma);
}
void RecoveryFactor(AtmosphereState& s, const CommandAnswers& a) {
  // The factor alone changes; Recompute applies it to the total temperature.
  s.TRF = a.value[0];
}
// R: the pressure altitude at which an equivalent airspeed is the given Mach number.
void AltitudeFromVeAndMach(AtmosphereState& s, const CommandAnswers& a) {
  const Real ve = a.value[0];
  const Real mach = a.value[1];
  // The state returns to start-up values before the altitude is set, so only Hc and the speed come
  // from this command.
  Reinitialise(s);
  // Ve = sea-level speed of sound * Mach * sqrt(delta), so delta is the squared ratio; for
  // example, Ve equal to half of that product gives ratio 0.5 and delta 0.25.
  const Real ratio = ve / (kSeaLevelSoundSpeed * mach);
  s.delta = ratio * ratio;
  s.Hc = HcFromDelta(s.delta);
  s.Mach = mach;
  VcFromMach(s);
}
void TemperatureDeviation(AtmosphereState& s, const CommandAnswers& a) {
  s.Dtemp = a.value[0];
  // Any deviation within 1e-5 of zero counts as the standard day, including a typed 0 in either
  // unit.
  s.StdAtmosphere = std::fabs(s.Dtemp) < 1E-5;
}
// This adapts the reset to the action signature for 'Z', which has no entries and so ignores its
// answers.
void Reinitialise(AtmosphereState& s, const CommandAnswers&) {
  Reinitialise(s);
}

// Units and prompts.

constexpr EntryUnit kHcUnits[] = {
    {.prompt = "Enter Hc (ft) : ", .symbol = "ft", .to_internal = Same}};

// Speeds are held in ft/s; 'K' converts knots, and 'F' passes the number through.
constexpr EntryUnit kVcUnits[] = {
    {.answer = 'K', .prompt = "Enter Vc (kts) : ", .symbol = "kt", .to_internal = KnotsToFps},
    {.answer = 'F', .prompt = "Enter Vc (fps) : ", .symbol = "fps", .to_internal = Same}};
constexpr EntryUnit kVtUnits[] = {
    {.answer = 'K', .prompt = "Enter Vt (kts) : ", .symbol = "kt", .to_internal = KnotsToFps},
    {.answer = 'F', .prompt = "Enter Vt (fps) : ", .symbol = "fps", .to_internal = Same}};
constexpr EntryUnit kVeUnits[] = {
    {.answer = 'K', .prompt = "Enter Ve (kts) : ", .symbol = "kt", .to_internal = KnotsToFps},
    {.answer = 'F', .prompt = "Enter Ve (fps) : ", .symbol = "fps", .to_internal = Same}};
constexpr EntryUnit kAtUnits[] = {
    {.answer = 'K', .prompt = "Enter At (kts) : ", .symbol = "kt", .to_internal = KnotsToFps},
    {.answer = 'F', .prompt = "Enter At (fps) : ", .symbol = "fps", .to_internal = Same}};
// Pressures are held in psf; 'I' converts psi, and for Q and Qc 'H' converts inches of mercury.
constexpr EntryUnit kPaUnits[] = {
    {.answer = 'I', .prompt = "Enter Pa(psi) : ", .symbol = "psi", .to_internal = PsiToPsf},
    {.answer = 'F', .prompt = "Enter Pa(psf) : ", .symbol = "psf", .to_internal = Same}};
constexpr EntryUnit kQUnits[] = {
    {.answer = 'I', .prompt = "Enter Q (psi) : ", .symbol = "psi", .to_internal = PsiToPsf},
    {.answer = 'F', .prompt = "Enter Q (psf) : ", .symbol = "psf", .to_internal = Same},
    {.answer = 'H', .prompt = "Enter Q (Hg\") : ", .symbol = "inHg", .to_internal = InHgToPsf}};
constexpr EntryUnit kQcUnits[] = {
    {.answer = 'I', .prompt = "Enter Qc (psi) : ", .symbol = "psi", .to_internal = PsiToPsf},
    {.answer = 'F', .prompt = "Enter Qc (psf) : ", .symbol = "psf", .to_internal = Same},
    {.answer = 'H', .prompt = "Enter Qc (Hg\") : ", .symbol = "inHg", .to_internal = InHgToPsf}};
// Temperatures are held in kelvin. Here 'F' picks Fahrenheit, whereas the speed tables use 'F' for
// fps, because answers are matched only within one entry's units.
constexpr EntryUnit kTasUnits[] = {{.answer = 'C',
                                    .prompt = "Enter TAS (deg C) : ",
                                    .symbol = "C",
                                    .to_internal = CelsiusToKelvin},
                                   {.answer = 'F',
                                    .prompt = "Enter TAS (deg F) : ",
                                    .symbol = "F",
                                    .to_internal = FahrenheitToKelvin}};
constexpr EntryUnit kTatUnits[] = {{.answer = 'C',
                                    .prompt = "Enter TAT (deg C) : ",
                                    .symbol = "C",
                                    .to_internal = CelsiusToKelvin},
                                   {.answer = 'F',
                                    .prompt = "Enter TAT (deg F) : ",
                                    .symbol = "F",
                                    .to_internal = FahrenheitToKelvin}};
// Pure numbers get no unit question: answer 0 and an empty symbol, which is the unit
// calculator_options matches when no unit is written.
constexpr EntryUnit kDeltaUnits[] = {{.prompt = "Enter delta (Pa/Pasl) : ", .to_internal = Same}};
constexpr EntryUnit kSigmaUnits[] = {{.prompt = "Enter sigma (rho/rhosl) : ", .to_internal = Same}};
constexpr EntryUnit kThetaUnits[] = {{.prompt = "Enter theta (Ta/Tasl) : ", .to_internal = Same}};
constexpr EntryUnit kMachUnits[] = {{.prompt = "Enter Mach number : ", .to_internal = Same}};
constexpr EntryUnit kRhoUnits[] = {
    {.prompt = "Enter air density (slug/ft**3) : ", .symbol = "slug/ft3", .to_internal = Same}};
constexpr EntryUnit kTrfUnits[] = {
    {.prompt = "Enter Temp Recovery Factor (TRF) : ", .to_internal = Same}};
// A deviation stays in Celsius degrees rather than kelvin, and the Fahrenheit entry converts a
// difference with no offset.
constexpr EntryUnit kDtempUnits[] = {
    {.answer = 'C', .prompt = "Enter Dtemp (deg C) : ", .symbol = "C", .to_internal = Same},
    {.answer = 'F',
     .prompt = "Enter Dtemp (deg F) : ",
     .symbol = "F",
     .to_internal = FahrenheitDifferenceToCelsius}};

// Entries.

constexpr CommandEntry kHc[] = {{kHcUnits, AnyNumber}};
constexpr CommandEntry kVc[] = {{kVcUnits, NotNegative}};
constexpr CommandEntry kVt[] = {{kVtUnits, NotNegative}};
constexpr CommandEntry kVe[] = {{kVeUnits, NotNegative}};
constexpr CommandEntry kAt[] = {{kAtUnits, NotNegative}};
constexpr CommandEntry kPa[] = {{kPaUnits, NotNegative}};
constexpr CommandEntry kQ[] = {{kQUnits, NotNegative}};
constexpr CommandEntry kQc[] = {{kQcUnits, NotNegative}};
constexpr CommandEntry kTas[] = {{kTasUnits, StaticTemperatureRange}};
// The total temperature is checked against the static temperature of the state before the command.
constexpr CommandEntry kTat[] = {{kTatUnits, NotBelowStaticTemperature}};
constexpr CommandEntry kDelta[] = {{kDeltaUnits, NotNegative}};
constexpr CommandEntry kSigma[] = {{kSigmaUnits, NotNegative}};
constexpr CommandEntry kTheta[] = {{kThetaUnits, NotNegative}};
constexpr CommandEntry kMach[] = {{kMachUnits, NotNegative}};
constexpr CommandEntry kRho[] = {{kRhoUnits, NotNegative}};
constexpr CommandEntry kTrf[] = {{kTrfUnits, RecoveryFactorRange}};
// The Mach entry has one unit, with answer 0, so UnitOf falls back to it whichever speed unit was
// answered for Ve.
constexpr CommandEntry kVeMach[] = {{kVeUnits, Positive}, {kMachUnits, Positive}};
constexpr CommandEntry kDtemp[] = {{kDtempUnits, DeviationRange}};

constexpr char kVeQuestion[] = "Enter equivalent airspeed, kts or ft/sec ? : ";

// Keys without a unit question have one unit per entry. 'Q' is absent because the loop ends the
// program on it, and 'Z' takes no entries.
constexpr CalculatorCommand kCommands[] = {
    {.key = 'A', .entries = kHc, .action = PressureAltitude},
    {.key = 'B',
     .unit_question = "Enter calibrated airspeed, kts or ft/sec ? : ",
     .entries = kVc,
     .action = CalibratedAirspeed},
    {.key = 'C',
     .unit_question = "Enter true airspeed, kts or ft/sec ? : ",
     .entries = kVt,
     .action = TrueAirspeed},
    {.key = 'D', .unit_question = kVeQuestion, .entries = kVe, .action = EquivalentAirspeed},
    {.key = 'E',
     .unit_question = "Enter speed of sound in kts or ft/sec? : ",
     .entries = kAt,
     .action = SpeedOfSound},
    {.key = 'F',
     .unit_question = "Enter static pressure in ps[i] or ps[f] ? : ",
     .entries = kPa,
     .action = StaticPressure},
    {.key = 'G',
     .unit_question = "Enter dynamic pressure in ps[i], ps[f] or \"Hg ? : ",
     .entries = kQ,
     .action = DynamicPressure},
    {.key = 'H',
     .unit_question = "Enter impact pressure in ps[i], ps[f] or \"Hg ? : ",
     .entries = kQc,
     .action = ImpactPressure},
    {.key = 'I',
     .unit_question = "Enter ambient temp in degrees C or F? : ",
     .entries = kTas,
     .choice_question = "Enter standard or nonstandard atmosphere? : ",
     .choice_answers = "SN",
     .action = StaticTemperature},
    {.key = 'J',
     .unit_question = "Enter total temp in degrees C or F? : ",
     .entries = kTat,
     .action = TotalTemperatureAction},
    {.key = 'K', .entries = kDelta, .action = PressureRatio},
    {.key = 'L', .entries = kSigma, .action = DensityRatio},
    {.key = 'M', .entries = kTheta, .action = TemperatureRatio},
    {.key = 'N', .entries = kMach, .action = MachNumber},
    {.key = 'O', .entries = kRho, .action = AirDensity},
    {.key = 'P', .entries = kTrf, .action = RecoveryFactor},
    {.key = 'R', .unit_question = kVeQuestion, .entries = kVeMach, .action = AltitudeFromVeAndMach},
    {.key = 'S',
     .unit_question = "Enter delta temperature in degrees C or F? : ",
     .entries = kDtemp,
     .action = TemperatureDeviation},
    {.key = 'Z', .action = Reinitialise},
};

}  // namespace

const CalculatorCommand* FindCalculatorCommand(int key) {
  for (const CalculatorCommand& command : kCommands) {
    // Keys are unique in the table, so the first match is the only one.
    if (command.key == key) return &command;
  }
  return nullptr;
}

const EntryUnit& UnitOf(const CommandEntry& entry, char unit_answer) {
  for (const EntryUnit& unit : entry.units) {
    if (unit.answer == unit_answer) return unit;
  }
  // UnitOf relies on every entry in kCommands having at least one unit, since front() on an empty
  // span is undefined.
  return entry.units.front();  // an entry without a unit question
}

bool ApplyIfShowable(AtmosphereState& state, const CalculatorCommand& command,
                     const CommandAnswers& answers) {
  // The action and Recompute run on a copy, so a refused command leaves `state` exactly as it was.
  AtmosphereState trial = state;
  command.action(trial, answers);
  Recompute(trial);
  // When this returns false, callers such as ApplyOption report kUnshowable.
  if (!ScreenCanShow(trial)) return false;
  state = trial;
  return true;
}
