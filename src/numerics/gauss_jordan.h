// The linear solver of the least-squares fit: Gauss-Jordan elimination with full pivoting,
// which leaves the inverse in the matrix's place (the fit needs its diagonal).
//
// The fit carries its working storage in GCC's __float128: the normal equations of a
// high-order polynomial are so badly conditioned that a double solution keeps no correct
// digit, while 113 bits of mantissa keep about 14.
#pragma once

#include "common/console.h"
#include "common/slots.h"
#include "dataset/data_set.h"

using Quad = __float128;
using QuadVector = Slots<Quad, MaxCoefficients>;
using QuadMatrix = Slots<QuadVector, MaxCoefficients>;

inline constexpr char kSingularBeforeLastStep[] = "Error: singular matrix...aborting";
inline constexpr char kSingularAtLastStep[] = "Error: singular matrix....aborting";

// Solves matrix * solution = rhs for the leading n x n block (1 <= n <= 15). On success
// `solution` holds the answer and `matrix` its inverse. A singular matrix (every element left
// for a pivot exactly zero) sets `singular`, writes one of the two error lines and leaves
// `solution` untouched. `rhs` is never changed.
void GaussJordanSolve(Console& console, QuadMatrix& matrix, const QuadVector& rhs,
                      QuadVector& solution, int n, bool& singular);
