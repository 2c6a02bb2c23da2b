// Inverse prediction: the X at which a report fit's curve equals a given Y, within the points'
// X range, with an interval for X read off the prediction band (a calibration curve read the
// other way round: a measured signal in, the quantity out).
//
// Method: every root is bracketed exactly, not by a guess of step: the curve's Chebyshev series
// in the scaled t is monotone between the roots of its derivative, which are found the same way
// one degree down (recursively, down to a constant). Each piece whose ends differ in sign is
// then bisected in X, with the fitted value computed in double-double, until its ends are
// adjacent doubles. The interval for a root x0 is the stretch of X about x0 where Y lies within
// the prediction band, |F(X) - Y| <= h(X): its ends are where the band's edges equal Y. The
// band's squared half width is affine in the fitted value's variance factor q = phi^T G^-1 phi
// (t^2 s^2 (1 + q) for a new point of the points' variance), so its ends are among the roots of
// the polynomial (F(t) - Y)^2 - (a + b q(t)) of degree 2k, a and b read off the band itself;
// they are found and refined the same way, on the band as EvaluateAt gives it. An end is missing
// where the band does not cross Y within the range; both are where the fit has no prediction
// band (no degree of freedom left).
#pragma once

#include <optional>
#include <vector>

#include "fit/report_fit.h"

struct InverseValue {
  double x = 0;                     // where the fitted curve equals Y
  std::optional<double> low, high;  // the interval for X from the prediction band, by end
};

struct InverseResult {
  double y = 0;
  std::vector<InverseValue> values;  // ascending X; empty where no X in the range gives Y
  bool everywhere = false;           // the curve is flat at Y: every X gives it
};

// The X in [x_min, x_max] (the points' X range) where the curve of `model` equals y, each with
// its interval at the model's level.
InverseResult SolveForX(const FittedModel& model, double y, double x_min, double x_max);

// The real roots in [-1, 1] of the Chebyshev series sum c_j T_j(t), ascending, each to the
// double's resolution; a series that is 0 everywhere has none.
std::vector<double> ChebyshevRoots(const std::vector<double>& c);
