#include "numerics/interpolation.h"

Real EvaluateFit(const DataSet&, Real) {
  return 0;
}
void ManualInterpolation(Console&, const DataSet&) {}
