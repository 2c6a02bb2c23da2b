// The number type of every measured and computed value, and the ranges the builds keep.
//
// Real is the 8-byte double everywhere. curvada and baromix keep the range of a six-byte real
// (a 39-bit mantissa and exponents 2^-129 .. 2^126), because their data files and screens hold
// values in that range and a file written by one build must read the same in the other:
// magnitudes above 1.7E38 are out of range and magnitudes below 2.9E-39 read as 0. curvada87
// has the double's own range.
#pragma once

#include <cfloat>
#include <cmath>

using Real = double;

struct RealRange {
  Real max_magnitude;  // larger magnitudes are out of range
  Real min_magnitude;  // smaller non-zero magnitudes read and show as 0
};

// The six-byte real (a 39-bit mantissa, exponents 2^-129 .. 2^126) is held to 2^127 and
// 2^-128: the 1.7E38 and 2.9E-39 that its users quote and the programs' messages name.
inline constexpr RealRange kSixByteRange{1.7014118346046923e38, 2.938735877055719e-39};
inline constexpr RealRange kDoubleRange{DBL_MAX, 0.0};

// True when v is a number inside the range (zero and tiny values included).
inline bool InRange(Real v, const RealRange& range) {
  return std::isfinite(v) && std::fabs(v) <= range.max_magnitude;
}

// The value as the range holds it: tiny magnitudes become 0.
inline Real Normalised(Real v, const RealRange& range) {
  return std::fabs(v) < range.min_magnitude ? 0.0 : v;
}
