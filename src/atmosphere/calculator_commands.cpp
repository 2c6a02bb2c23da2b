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
  if (accepted) return Accepted();
  return Refusal{"", "", why};
}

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
Outcome<> StaticTemperatureRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed >= -100 && typed <= 200, "must be from -100 to 200 degrees");
}
Outcome<> DeviationRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed >= -100 && typed <= 100, "must be from -100 to 100 degrees");
}
Outcome<> RecoveryFactorRange(Real typed, Real, const AtmosphereState&) {
  return AcceptedIf(typed > 0 && typed <= 1, "must be more than 0 and at most 1");
}

// The conversion to kelvin rounds: the static temperature typed back as the screen shows it
// is the aircraft at rest, not a temperature just below it.
Real TotalTemperature(Real kelvin, Real static_kelvin) {
  return std::fabs(kelvin / static_kelvin - 1) < 1e-12 ? static_kelvin : kelvin;
}
Outcome<> NotBelowStaticTemperature(Real, Real kelvin, const AtmosphereState& present) {
  return AcceptedIf(TotalTemperature(kelvin, present.TAS) / present.TAS - 1 >= 0,
                    "must not be below the static temperature");
}

// Actions.

// A true airspeed leads to the calibrated airspeed through the Mach number.
void SetTrueAirspeed(AtmosphereState& s, Real vt) {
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
  s.Ve = a.value[0];
  SetTrueAirspeed(s, s.Ve / std::sqrt(s.sigma));
}
void SpeedOfSound(AtmosphereState& s, const CommandAnswers& a) {
  s.At = a.value[0];
  s.StdAtmosphere = true;
  s.Dtemp = 0;
  const Real ratio = s.At / kSeaLevelSoundSpeed;
  s.Hc = HcFromTheta(ratio * ratio);
}
void StaticPressure(AtmosphereState& s, const CommandAnswers& a) {
  s.Pa = a.value[0];
  s.delta = s.Pa / kSeaLevelPressure;
  s.Hc = HcFromDelta(s.delta);
}
void DynamicPressure(AtmosphereState& s, const CommandAnswers& a) {
  s.Q = a.value[0];
  SetTrueAirspeed(s, std::sqrt(2 * s.Q / s.rho));
}
void ImpactPressure(AtmosphereState& s, const CommandAnswers& a) {
  s.Qc = a.value[0];
  VcFromQc(s);
}
void StaticTemperature(AtmosphereState& s, const CommandAnswers& a) {
  s.TAS = a.value[0];
  s.StdAtmosphere = a.choice == 'S';
  if (s.StdAtmosphere) {
    s.Dtemp = 0;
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
  s.TAT = TotalTemperature(a.value[0], s.TAS);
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
  s.theta = a.value[0];
  s.Hc = HcFromTheta(s.theta);
  s.Dtemp = 0;
  s.StdAtmosphere = true;
}
void MachNumber(AtmosphereState& s, const CommandAnswers& a) {
  s.Mach = a.value[0];
  VcFromMach(s);
}
void AirDensity(AtmosphereState& s, const CommandAnswers& a) {
  s.rho = a.value[0];
  s.sigma = s.rho / kSeaLevelDensity;
  s.Hc = HcFromSigma(s.sigma);
}
void RecoveryFactor(AtmosphereState& s, const CommandAnswers& a) {
  s.TRF = a.value[0];
}
// R: the pressure altitude at which an equivalent airspeed is the given Mach number.
void AltitudeFromVeAndMach(AtmosphereState& s, const CommandAnswers& a) {
  const Real ve = a.value[0];
  const Real mach = a.value[1];
  Reinitialise(s);
  const Real ratio = ve / (kSeaLevelSoundSpeed * mach);
  s.delta = ratio * ratio;
  s.Hc = HcFromDelta(s.delta);
  s.Mach = mach;
  VcFromMach(s);
}
void TemperatureDeviation(AtmosphereState& s, const CommandAnswers& a) {
  s.Dtemp = a.value[0];
  s.StdAtmosphere = std::fabs(s.Dtemp) < 1E-5;
}
void Reinitialise(AtmosphereState& s, const CommandAnswers&) {
  Reinitialise(s);
}

// Units and prompts.

constexpr EntryUnit kHcUnits[] = {{0, "Enter Hc (ft) : ", "ft", Same}};

constexpr EntryUnit kVcUnits[] = {{'K', "Enter Vc (kts) : ", "kt", KnotsToFps},
                                  {'F', "Enter Vc (fps) : ", "fps", Same}};
constexpr EntryUnit kVtUnits[] = {{'K', "Enter Vt (kts) : ", "kt", KnotsToFps},
                                  {'F', "Enter Vt (fps) : ", "fps", Same}};
constexpr EntryUnit kVeUnits[] = {{'K', "Enter Ve (kts) : ", "kt", KnotsToFps},
                                  {'F', "Enter Ve (fps) : ", "fps", Same}};
constexpr EntryUnit kAtUnits[] = {{'K', "Enter At (kts) : ", "kt", KnotsToFps},
                                  {'F', "Enter At (fps) : ", "fps", Same}};
constexpr EntryUnit kPaUnits[] = {{'I', "Enter Pa(psi) : ", "psi", PsiToPsf},
                                  {'F', "Enter Pa(psf) : ", "psf", Same}};
constexpr EntryUnit kQUnits[] = {{'I', "Enter Q (psi) : ", "psi", PsiToPsf},
                                 {'F', "Enter Q (psf) : ", "psf", Same},
                                 {'H', "Enter Q (Hg\") : ", "inHg", InHgToPsf}};
constexpr EntryUnit kQcUnits[] = {{'I', "Enter Qc (psi) : ", "psi", PsiToPsf},
                                  {'F', "Enter Qc (psf) : ", "psf", Same},
                                  {'H', "Enter Qc (Hg\") : ", "inHg", InHgToPsf}};
constexpr EntryUnit kTasUnits[] = {{'C', "Enter TAS (deg C) : ", "C", CelsiusToKelvin},
                                   {'F', "Enter TAS (deg F) : ", "F", FahrenheitToKelvin}};
constexpr EntryUnit kTatUnits[] = {{'C', "Enter TAT (deg C) : ", "C", CelsiusToKelvin},
                                   {'F', "Enter TAT (deg F) : ", "F", FahrenheitToKelvin}};
constexpr EntryUnit kDeltaUnits[] = {{0, "Enter delta (Pa/Pasl) : ", "", Same}};
constexpr EntryUnit kSigmaUnits[] = {{0, "Enter sigma (rho/rhosl) : ", "", Same}};
constexpr EntryUnit kThetaUnits[] = {{0, "Enter theta (Ta/Tasl) : ", "", Same}};
constexpr EntryUnit kMachUnits[] = {{0, "Enter Mach number : ", "", Same}};
constexpr EntryUnit kRhoUnits[] = {{0, "Enter air density (slug/ft**3) : ", "slug/ft3", Same}};
constexpr EntryUnit kTrfUnits[] = {{0, "Enter Temp Recovery Factor (TRF) : ", "", Same}};
constexpr EntryUnit kDtempUnits[] = {
    {'C', "Enter Dtemp (deg C) : ", "C", Same},
    {'F', "Enter Dtemp (deg F) : ", "F", FahrenheitDifferenceToCelsius}};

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
constexpr CommandEntry kTat[] = {{kTatUnits, NotBelowStaticTemperature}};
constexpr CommandEntry kDelta[] = {{kDeltaUnits, NotNegative}};
constexpr CommandEntry kSigma[] = {{kSigmaUnits, NotNegative}};
constexpr CommandEntry kTheta[] = {{kThetaUnits, NotNegative}};
constexpr CommandEntry kMach[] = {{kMachUnits, NotNegative}};
constexpr CommandEntry kRho[] = {{kRhoUnits, NotNegative}};
constexpr CommandEntry kTrf[] = {{kTrfUnits, RecoveryFactorRange}};
constexpr CommandEntry kVeMach[] = {{kVeUnits, Positive}, {kMachUnits, Positive}};
constexpr CommandEntry kDtemp[] = {{kDtempUnits, DeviationRange}};

constexpr char kVeQuestion[] = "Enter equivalent airspeed, kts or ft/sec ? : ";

constexpr CalculatorCommand kCommands[] = {
    {'A', "", kHc, "", "", PressureAltitude},
    {'B', "Enter calibrated airspeed, kts or ft/sec ? : ", kVc, "", "", CalibratedAirspeed},
    {'C', "Enter true airspeed, kts or ft/sec ? : ", kVt, "", "", TrueAirspeed},
    {'D', kVeQuestion, kVe, "", "", EquivalentAirspeed},
    {'E', "Enter speed of sound in kts or ft/sec? : ", kAt, "", "", SpeedOfSound},
    {'F', "Enter static pressure in ps[i] or ps[f] ? : ", kPa, "", "", StaticPressure},
    {'G', "Enter dynamic pressure in ps[i], ps[f] or \"Hg ? : ", kQ, "", "", DynamicPressure},
    {'H', "Enter impact pressure in ps[i], ps[f] or \"Hg ? : ", kQc, "", "", ImpactPressure},
    {'I', "Enter ambient temp in degrees C or F? : ", kTas,
     "Enter standard or nonstandard atmosphere? : ", "SN", StaticTemperature},
    {'J', "Enter total temp in degrees C or F? : ", kTat, "", "", TotalTemperatureAction},
    {'K', "", kDelta, "", "", PressureRatio},
    {'L', "", kSigma, "", "", DensityRatio},
    {'M', "", kTheta, "", "", TemperatureRatio},
    {'N', "", kMach, "", "", MachNumber},
    {'O', "", kRho, "", "", AirDensity},
    {'P', "", kTrf, "", "", RecoveryFactor},
    {'R', kVeQuestion, kVeMach, "", "", AltitudeFromVeAndMach},
    {'S', "Enter delta temperature in degrees C or F? : ", kDtemp, "", "", TemperatureDeviation},
    {'Z', "", {}, "", "", Reinitialise},
};

}  // namespace

const CalculatorCommand* FindCalculatorCommand(int key) {
  for (const CalculatorCommand& command : kCommands) {
    if (command.key == key) return &command;
  }
  return nullptr;
}

const EntryUnit& UnitOf(const CommandEntry& entry, char unit_answer) {
  for (const EntryUnit& unit : entry.units) {
    if (unit.answer == unit_answer) return unit;
  }
  return entry.units.front();  // an entry without a unit question
}

bool ApplyIfShowable(AtmosphereState& state, const CalculatorCommand& command,
                     const CommandAnswers& answers) {
  AtmosphereState trial = state;
  command.action(trial, answers);
  Recompute(trial);
  if (!ScreenCanShow(trial)) return false;
  state = trial;
  return true;
}
