#include "atmosphere/atmosphere_state.h"
