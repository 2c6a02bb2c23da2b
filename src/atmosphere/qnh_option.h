// --qnh and --elevation: the altimeter setting and the field elevation (or the altimeter's
// reading set to that QNH), together one fact about the pressure level.
#pragma once

#include <string_view>

#include "numbers/real.h"
#include "numbers/refusal.h"

// QNH in lb/ft**2 from "1013", "1013 hPa", "29.92inHg", "1013mb": a bare number above 800 is
// hPa, below 35 inHg, any other is refused. A refusal gives why.
Outcome<Real> ReadQnh(std::string_view text);
// The elevation in ft (ft, m or km; bare numbers in ft).
Outcome<Real> ReadElevation(std::string_view text);
