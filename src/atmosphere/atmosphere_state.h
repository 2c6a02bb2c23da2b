// The standard atmosphere calculator's quantities.
#pragma once

#include "common/real.h"

struct AtmosphereState {
  Real Hc = 0, Vc = 0, Dtemp = 0, TRF = 1;
  bool StdAtmosphere = true;
};
