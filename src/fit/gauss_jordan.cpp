// Pure numerics: Gauss-Jordan elimination with full pivoting; formulas in the header.
#include "fit/gauss_jordan.h"

#include <quadmath.h>

#include <string>
#include <utility>

namespace {

struct PivotRecord {
  int row = 0;
  int column = 0;
  int used = 0;  // column already a pivot column; every pivot ends on the diagonal, so it
                 // also marks row `index` as done
};

// The refusal of a matrix found singular at elimination step `step` of `n`.
Refusal Singular(int step, int n) {
  const std::string place =
      step < n ? "elimination step " + std::to_string(step) + " of " + std::to_string(n)
               : std::string(kLastEliminationStep);
  return {"the matrix", place, "singular matrix"};
}

void SwapRows(QuadMatrix& m, QuadVector& b, int r1, int r2, int n) {
  for (int l = 1; l <= n; ++l) std::swap(m[r1][l], m[r2][l]);
  std::swap(b[r1], b[r2]);
}

}  // namespace

Outcome<> GaussJordanSolve(QuadMatrix& m, const QuadVector& rhs, QuadVector& solution, int n) {
  QuadVector b = rhs;
  Slots<PivotRecord, MaxCoefficients> pivots;

  for (int i = 1; i <= n; ++i) {
    // Only a strictly larger magnitude replaces the choice: among equals the first one met
    // in row-by-row order wins.
    Quad largest = 0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (pivots[j].used == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (pivots[k].used == 1) continue;
        if (fabsq(m[j][k]) > largest) {
          largest = fabsq(m[j][k]);
          irow = j;
          icol = k;
        }
      }
    }
    // No tolerance: only exact zeros make the system singular.
    if (irow == 0) return Singular(i, n);
    pivots[icol].used = 1;
    pivots[i].row = irow;
    pivots[i].column = icol;
    if (irow != icol) SwapRows(m, b, irow, icol, n);

    // Setting the pivot to 1 before the division leaves 1/p there: the inverse builds in place.
    const Quad p = m[icol][icol];
    m[icol][icol] = 1;
    for (int l = 1; l <= n; ++l) m[icol][l] /= p;
    b[icol] /= p;

    for (int row = 1; row <= n; ++row) {
      if (row == icol) continue;
      const Quad d = m[row][icol];
      m[row][icol] = 0;
      for (int l = 1; l <= n; ++l) m[row][l] -= m[icol][l] * d;
      b[row] -= b[icol] * d;
    }
  }

  for (int l = n; l >= 1; --l) {
    if (pivots[l].row == pivots[l].column) continue;
    for (int k = 1; k <= n; ++k) std::swap(m[k][pivots[l].row], m[k][pivots[l].column]);
  }
  for (int i = 1; i <= n; ++i) solution[i] = b[i];
  return Accepted();
}
