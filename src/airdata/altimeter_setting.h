// The altimeter setting (QNH): an altimeter set to QNH reads the field elevation on the
// ground, because it applies the model's pressure law with QNH as the sea-level pressure. So
// the static pressure at elevation E is p = QNH x delta(E), delta the model's standard pressure
// ratio, and the pressure altitude follows from that pressure.
#pragma once

#include "numbers/real.h"

// The static pressure, lb/ft**2, at `elevation` ft under QNH `qnh` lb/ft**2, two-layer model.
Real ClassicPressureUnderQnh(Real elevation, Real qnh);
// The same on the 1976 model: `elevation` geopotential metres, `qnh` and the result in Pa.
double Isa1976PressureUnderQnh(double elevation, double qnh);
