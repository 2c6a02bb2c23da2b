// Four points whose F/Favg leaves the build's range: the screens' fit of a straight line through
// them is refused as beyond the range of real numbers.
#pragma once

#include <initializer_list>
#include <utility>

#include "numbers/real.h"

#ifdef CURVADA87
inline constexpr Real kHugeF = 1e308, kTinyF = 1e-300;
#else
inline constexpr Real kHugeF = 1e38, kTinyF = 1e-30;
#endif
inline constexpr std::initializer_list<std::pair<Real, Real>> kBeyondTheRange = {
    {1, kHugeF}, {2, -kHugeF}, {3, kTinyF}, {4, 0}};
