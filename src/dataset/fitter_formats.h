// The number formats of the curve fitter's build: curvada writes 17-wide fields with two
// exponent digits and keeps the six-byte range; curvada87 (CURVADA87) writes 23-wide fields
// with four exponent digits and has the double's range.
#pragma once

#include <string>

#include "numbers/number_format.h"

#ifdef CURVADA87
inline constexpr SciStyle kFitterSci = kDoubleSci;
inline constexpr int kFieldWidth = 23;
#else
inline constexpr SciStyle kFitterSci = kSixByteSci;
inline constexpr int kFieldWidth = 17;
#endif
inline constexpr RealRange kFitterRange = kFitterSci.range;

// A Real in the build's scientific notation, `width` wide (the standard field by default).
inline std::string Sci(Real value, int width = kFieldWidth) {
  return RealField(value, width, kFitterSci);
}
