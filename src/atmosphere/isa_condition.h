// A flight condition on the 1976 standard atmosphere (--model isa), from the options as facts
// about one condition: a pressure level (--hc, --pa, --delta), a temperature (--oat, --dtemp,
// --theta, --a: facts about the static temperature), a density (--sigma, --rho), a speed (--vc,
// --vt, --ve, --mach, --q, --qc) and --trf, each at most once and in any order, not a pressure
// level, temperature and density all three. A class not given takes the start-up value
// (pressure altitude 0, standard day, at rest), except that a density without a pressure level
// fixes the pressure level (by bisection) and a density with one fixes the temperature.
#pragma once

#include <span>
#include <string>

#include "airdata/isa_air_data.h"
#include "atmosphere/calculator_options.h"
#include "numbers/refusal.h"

struct IsaCondition {
  AtmosphereState state;
  Isa1976Point point;
};

// One option given: the option and its text.
struct OptionFact {
  const CalculatorOption* option;
  std::string value;
  std::string shown = "";  // how a refusal names it, when not "--name \"value\"" (--qnh)
};

// The condition the facts fix. `geometric`: the altitudes typed are geometric, not
// geopotential. A refusal's `what` names the options involved ("--hc, --pa").
Outcome<IsaCondition> SolveIsaCondition(std::span<const OptionFact> facts, bool geometric);
