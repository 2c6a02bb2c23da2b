// Pure numerics: nothing here reads a key or writes a screen; a singular system is a refusal.
//
// The linear solver of the least-squares fit: Gauss-Jordan elimination with full pivoting,
// which leaves the inverse in the matrix's place (the fit needs its diagonal).
//
// Method (W. H. Press et al., Numerical Recipes, section 2.1, "gaussj"): at step i the
// element of largest magnitude among the rows and columns not yet used is the pivot
// (the first one met in row-by-row order among equals); its row is exchanged onto the
// diagonal, divided by the pivot after the pivot has been set to 1 (which builds the inverse in
// place), and eliminated from every other row. The column exchanges are undone at the end in
// reverse order. No tolerance: only a block of exact zeros is singular.
//
// Storage: QuadMatrix and QuadVector are fixed 15 x 15 and 15 arrays of GCC's __float128,
// indexed from 1; only the leading n x n block is used. The normal equations of a high-order
// polynomial are so badly conditioned that a double solution keeps no correct digit, while
// 113 bits of mantissa keep about 14.
#pragma once

#include "dataset/data_set.h"
#include "numbers/refusal.h"
#include "numbers/slots.h"

using Quad = __float128;
using QuadVector = Slots<Quad, MaxCoefficients>;
using QuadMatrix = Slots<QuadVector, MaxCoefficients>;

// Where a singular system was found: the elimination step that found no pivot left. The last
// step has a name of its own, because the LsqFit dialog tells the reader which of the two it was.
inline constexpr char kLastEliminationStep[] = "the last elimination step";

// Solves matrix * solution = rhs for the leading n x n block (1 <= n <= 15). Accepted:
// `solution` holds the answer and `matrix` its inverse. Refused (a singular matrix, with the
// elimination step that found it as the place): `solution` is untouched and `matrix` holds
// meaningless values. `rhs` is never changed.
Outcome<> GaussJordanSolve(QuadMatrix& matrix, const QuadVector& rhs, QuadVector& solution, int n);

// Whether a refusal is a singular matrix found at the last elimination step.
inline bool AtLastEliminationStep(const Refusal& refusal) {
  return refusal.where == kLastEliminationStep;
}
