#include "numerics/least_squares.h"

#include <utility>

void LsqFit(Console& console, DataSet&, bool& singular) {
  console.WriteLn("Error: singular matrix...aborting");
  singular = true;
}

void SwapReals(Real& a, Real& b) {
  std::swap(a, b);
}

void SortByX(PointArray&, PointArray&, int) {}

void ArrayRange(Real& min, Real& max, const PointArray& values, int n) {
  min = max = values[1];
  for (int i = 1; i <= n; ++i) {
    if (values[i] > max) max = values[i];
    if (values[i] < min) min = values[i];
  }
}
