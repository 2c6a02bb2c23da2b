// The commands of the calculator: a unit question, an entry checked against its range and
// against what the model and the screen can take, and the translation of the typed quantity
// into new inputs.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "atmosphere/atmosphere_model.h"
#include "atmosphere/calculator_loop.h"
#include "atmosphere/calculator_screen.h"
#include "atmosphere/get_number.h"

using namespace atmo;

namespace {

constexpr char kMachPrompt[] = "Enter Mach number : ";
constexpr char kVeQuestion[] = "Enter equivalent airspeed, kts or ft/sec ? : ";

// One key of `answers`; any other key rings twice and the question is asked again.
int AskUnit(Calculator& calc, std::string_view question, std::string_view answers) {
  for (;;) {
    ClearPromptRow(calc);
    calc.console.Write(question);
    const int key = UpperKey(ReadAnswerKey(calc.console));
    if (key > 0 && answers.find(static_cast<char>(key)) != std::string_view::npos) {
      ClearPromptRow(calc);
      return key;
    }
    calc.console.Beep();
  }
}

// Numbers are typed until `accept` takes one; each refusal rings twice.
Real Entry(Calculator& calc, const std::string& prompt, const std::function<bool(Real)>& accept) {
  for (;;) {
    ClearPromptRow(calc);
    calc.PromptText = prompt;
    const Real value = GetNumber(calc.console, 1, calc.PromptRow, calc.PromptText);
    if (accept(value)) return value;
    calc.console.Beep();
  }
}

// Carries out `action` on a copy of the state and recomputes it. The copy replaces the state
// only when every figure it gives can be shown: an entry must never lead the model out of
// its range (a pressure ratio of 0, an overflow at an absurd altitude), so such an entry is
// refused like a value outside its limits.
bool ApplyIfShowable(Calculator& calc, const std::function<void(AtmosphereState&)>& action) {
  AtmosphereState trial = calc.state;
  action(trial);
  Recompute(trial);
  if (!ScreenCanShow(trial)) return false;
  calc.state = trial;
  return true;
}

// An entry whose action alone decides: value >= 0 and a state the screen can show.
void NonNegativeEntry(Calculator& calc, const std::string& prompt,
                      const std::function<void(AtmosphereState&, Real)>& action) {
  Entry(calc, prompt, [&](Real v) {
    return v >= 0 && ApplyIfShowable(calc, [&](AtmosphereState& s) { action(s, v); });
  });
}

bool AskKnots(Calculator& calc, std::string_view question) {
  return AskUnit(calc, question, "KF") == 'K';
}

std::string SpeedPrompt(std::string_view name, bool knots) {
  return "Enter " + std::string(name) + (knots ? " (kts) : " : " (fps) : ");
}

// A speed typed in the unit chosen, in ft/sec (knots are converted after the check).
void SpeedEntry(Calculator& calc, std::string_view question, std::string_view name,
                const std::function<void(AtmosphereState&, Real)>& action) {
  const bool knots = AskKnots(calc, question);
  NonNegativeEntry(calc, SpeedPrompt(name, knots),
                   [&](AtmosphereState& s, Real v) { action(s, knots ? v * kFpsPerKnot : v); });
}

// Dynamic or impact pressure in psi, psf or inches of mercury, converted before the check.
void PressureEntry(Calculator& calc, std::string_view question, std::string_view name,
                   const std::function<void(AtmosphereState&, Real)>& action) {
  const int unit = AskUnit(calc, question, "IFH");
  const std::string prompt = "Enter " + std::string(name) +
                             (unit == 'I'   ? " (psi) : "
                              : unit == 'F' ? " (psf) : "
                                            : " (Hg\") : ");
  const Real factor = unit == 'I' ? kPsfPerPsi : unit == 'F' ? 1 : kPsfPerInHg;
  NonNegativeEntry(calc, prompt, [&](AtmosphereState& s, Real v) { action(s, v * factor); });
}

bool AskCelsius(Calculator& calc, std::string_view question) {
  return AskUnit(calc, question, "CF") == 'C';
}

Real Kelvin(Real value, bool celsius) {
  return celsius ? value + kKelvinAtZeroC : (value + 459.67) / 1.8;
}

// A true airspeed leads to the calibrated airspeed through the Mach number.
void SetTrueAirspeed(AtmosphereState& s, Real vt) {
  s.Vt = vt;
  s.Mach = s.Vt / s.At;
  VcFromMach(s);
}

void StaticTemperature(Calculator& calc) {
  const bool celsius = AskCelsius(calc, "Enter ambient temp in degrees C or F? : ");
  const std::string prompt = celsius ? "Enter TAS (deg C) : " : "Enter TAS (deg F) : ";
  for (;;) {
    const Real typed = Entry(calc, prompt, [](Real v) { return v >= -100 && v <= 200; });
    const Real tas = Kelvin(typed, celsius);
    const bool standard =
        AskUnit(calc, "Enter standard or nonstandard atmosphere? : ", "SN") == 'S';
    const bool ok = ApplyIfShowable(calc, [&](AtmosphereState& s) {
      s.TAS = tas;
      s.StdAtmosphere = standard;
      if (standard) {
        s.Dtemp = 0;
        s.theta = s.TAS / kSeaLevelTemperature;
        s.Hc = HcFromTheta(s.theta);
        // Colder than the standard tropopause: the standard day has no such altitude.
        if (s.theta < kThetaThreshold) s.Hc = kTropopauseAltitude;
      } else {
        // The deviation that shows exactly this temperature at the present pressure altitude.
        s.Dtemp = s.TAS - kSeaLevelTemperature * StandardTheta(s.Hc);
      }
    });
    if (ok) return;
    calc.console.Beep();
  }
}

// R: the pressure altitude at which an equivalent airspeed is the given Mach number. A zero
// speed or Mach number has no such altitude; a pair whose altitude lies beyond the model is
// refused as a pair, and both are typed again.
void AltitudeFromVeAndMach(Calculator& calc) {
  const bool knots = AskKnots(calc, kVeQuestion);
  for (;;) {
    Real ve = Entry(calc, SpeedPrompt("Ve", knots), [](Real v) { return v > 0; });
    if (knots) ve *= kFpsPerKnot;
    const Real mach = Entry(calc, kMachPrompt, [](Real v) { return v > 0; });
    const bool ok = ApplyIfShowable(calc, [&](AtmosphereState& s) {
      Reinitialise(s);
      const Real ratio = ve / (kSeaLevelSoundSpeed * mach);
      s.delta = ratio * ratio;
      s.Hc = HcFromDelta(s.delta);
      s.Mach = mach;
      VcFromMach(s);
    });
    if (ok) return;
    calc.console.Beep();
  }
}

}  // namespace

void RunCalculatorCommand(Calculator& calc, int key) {
  switch (key) {
    case 'A':
      Entry(calc, "Enter Hc (ft) : ", [&](Real v) {
        return ApplyIfShowable(calc, [v](AtmosphereState& s) { s.Hc = v; });
      });
      break;
    case 'B':
      SpeedEntry(calc, "Enter calibrated airspeed, kts or ft/sec ? : ", "Vc",
                 [](AtmosphereState& s, Real v) { s.Vc = v; });
      break;
    case 'C':
      SpeedEntry(calc, "Enter true airspeed, kts or ft/sec ? : ", "Vt", SetTrueAirspeed);
      break;
    case 'D':
      SpeedEntry(calc, kVeQuestion, "Ve", [](AtmosphereState& s, Real v) {
        s.Ve = v;
        SetTrueAirspeed(s, s.Ve / std::sqrt(s.sigma));
      });
      break;
    case 'E':
      SpeedEntry(calc, "Enter speed of sound in kts or ft/sec? : ", "At",
                 [](AtmosphereState& s, Real v) {
                   s.At = v;
                   s.StdAtmosphere = true;
                   s.Dtemp = 0;
                   const Real ratio = s.At / kSeaLevelSoundSpeed;
                   s.Hc = HcFromTheta(ratio * ratio);
                 });
      break;
    case 'F': {
      const bool psi = AskUnit(calc, "Enter static pressure in ps[i] or ps[f] ? : ", "IF") == 'I';
      NonNegativeEntry(
          calc, psi ? "Enter Pa(psi) : " : "Enter Pa(psf) : ", [psi](AtmosphereState& s, Real v) {
            s.Pa = psi ? v * kPsfPerPsi : v;
            s.delta = s.Pa / kSeaLevelPressure;
            s.Hc = HcFromDelta(s.delta);
          });
      break;
    }
    case 'G':
      PressureEntry(calc, "Enter dynamic pressure in ps[i], ps[f] or \"Hg ? : ", "Q",
                    [](AtmosphereState& s, Real v) {
                      s.Q = v;
                      SetTrueAirspeed(s, std::sqrt(2 * s.Q / s.rho));
                    });
      break;
    case 'H':
      PressureEntry(calc, "Enter impact pressure in ps[i], ps[f] or \"Hg ? : ", "Qc",
                    [](AtmosphereState& s, Real v) {
                      s.Qc = v;
                      VcFromQc(s);
                    });
      break;
    case 'I':
      StaticTemperature(calc);
      break;
    case 'J': {
      const bool celsius = AskCelsius(calc, "Enter total temp in degrees C or F? : ");
      Entry(calc, celsius ? "Enter TAT (deg C) : " : "Enter TAT (deg F) : ", [&](Real v) {
        // The conversion to kelvin rounds: the static temperature typed back as the screen
        // shows it is the aircraft at rest, not a temperature just below it.
        Real tat = Kelvin(v, celsius);
        if (std::fabs(tat / calc.state.TAS - 1) < 1e-12) tat = calc.state.TAS;
        return tat / calc.state.TAS - 1 >= 0 && ApplyIfShowable(calc, [tat](AtmosphereState& s) {
                 s.TAT = tat;
                 s.Mach = std::sqrt((s.TAT / s.TAS - 1) / (g1 * s.TRF));
                 VcFromMach(s);
               });
      });
      break;
    }
    case 'K':
      NonNegativeEntry(calc, "Enter delta (Pa/Pasl) : ", [](AtmosphereState& s, Real v) {
        s.delta = v;
        s.Hc = HcFromDelta(s.delta);
      });
      break;
    case 'L':
      NonNegativeEntry(calc, "Enter sigma (rho/rhosl) : ", [](AtmosphereState& s, Real v) {
        s.sigma = v;
        s.Hc = HcFromSigma(s.sigma);
      });
      break;
    case 'M':
      NonNegativeEntry(calc, "Enter theta (Ta/Tasl) : ", [](AtmosphereState& s, Real v) {
        s.theta = v;
        s.Hc = HcFromTheta(s.theta);
        s.Dtemp = 0;
        s.StdAtmosphere = true;
      });
      break;
    case 'N':
      NonNegativeEntry(calc, kMachPrompt, [](AtmosphereState& s, Real v) {
        s.Mach = v;
        VcFromMach(s);
      });
      break;
    case 'O':
      NonNegativeEntry(calc, "Enter air density (slug/ft**3) : ", [](AtmosphereState& s, Real v) {
        s.rho = v;
        s.sigma = s.rho / kSeaLevelDensity;
        s.Hc = HcFromSigma(s.sigma);
      });
      break;
    case 'P':
      Entry(calc, "Enter Temp Recovery Factor (TRF) : ", [&](Real v) {
        return v > 0 && v <= 1 && ApplyIfShowable(calc, [v](AtmosphereState& s) { s.TRF = v; });
      });
      break;
    case 'R':
      AltitudeFromVeAndMach(calc);
      break;
    case 'S': {
      const bool celsius = AskCelsius(calc, "Enter delta temperature in degrees C or F? : ");
      Entry(calc, celsius ? "Enter Dtemp (deg C) : " : "Enter Dtemp (deg F) : ", [&](Real v) {
        return v >= -100 && v <= 100 && ApplyIfShowable(calc, [&](AtmosphereState& s) {
                 s.Dtemp = celsius ? v : v * 5 / 9;
                 s.StdAtmosphere = std::fabs(s.Dtemp) < 1E-5;
               });
      });
      break;
    }
    case 'Z':
      Reinitialise(calc.state);
      break;
    default:
      break;  // Q, Enter and Esc: the loop redraws and ends the program
  }
}
