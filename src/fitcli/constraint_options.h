// curvada-fit's constraints: --fix POWER=VALUE (repeatable; a coefficient held at a value,
// --fix 0=0 the fit through the origin) and --through X0,Y0 (the curve passes through that
// point). The fit follows them by Lagrange multipliers (fit/report_fit.h); constraints that
// depend on each other or contradict are refused there, a power fixed twice here.
#pragma once

#include <string>
#include <vector>

#include "fit/report_fit.h"
#include "numbers/refusal.h"

// The constraints of the texts of --fix and --through, in that order; a usage error (the
// option, why) when a text is not POWER=VALUE with POWER 0 to 14 or X0,Y0, or a power is fixed
// twice.
Outcome<std::vector<FitConstraint>> ReadConstraints(const std::vector<std::string>& fix,
                                                    const std::vector<std::string>& through);
