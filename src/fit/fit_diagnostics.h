// Diagnostics of a report fit's points: how much each point steers the fit, how far its residual
// lies out, and whether the curve misses the means of repeated X values.
//
// For point i with weight w_i (1 without weights), residual r_i = F_i - fitted, s^2 the fit's
// residual variance (SSE / dof, SSE = sum w_i r_i^2) and p = n - dof the free coefficients:
//   leverage h_i = w_i phi_i^T G^-1 phi_i (the diagonal of W^1/2 X (X^T W X)^-1 X^T W^1/2; under
//     constraints G^-1 is the constrained covariance shape, the hat matrix of the constrained fit);
//   standardised residual sqrt(w_i) r_i / (s sqrt(1 - h_i));
//   studentised (externally) residual sqrt(w_i) r_i / (s_(i) sqrt(1 - h_i)), s_(i)^2 =
//     (SSE - w_i r_i^2 / (1 - h_i)) / (dof - 1), the variance of the fit without point i;
//   Cook's distance w_i r_i^2 h_i / (p s^2 (1 - h_i)^2).
// With known uncertainties (w_i = 1 / sigma_i^2) the variance is known, s^2 = 1: the
// standardised residual is r_i / (sigma_i sqrt(1 - h_i)) and Cook's distance
// (r_i / sigma_i)^2 h_i / (p (1 - h_i)^2); the studentised residual is undefined, as there is
// no variance estimate to leave point i out of (its leave-one-out residual r_i / (1 - h_i) over
// that residual's known sd is the standardised residual again).
// Each is undefined where h_i is 1 within its rounding ((k + 1)^2 max |G^-1_jl| 2^-52 w_i, phi
// being at most 1 in the Chebyshev basis), s is 0, or the degrees of freedom are too few (1 for
// the standardised residual and Cook's distance, 2 for the studentised one).
// Lack of fit, where X values repeat (m distinct X among n points): the pure error SS_pe =
// sum over each X of sum w (F - weighted mean F)^2, n - m degrees of freedom; the lack of fit
// SS_lof = sum over each X of W (weighted mean F - fitted)^2 (W the X's total weight), m - p
// degrees of freedom (SSE = SS_pe + SS_lof); F = (SS_lof / (m - p)) / (SS_pe / (n - m)) with the
// probability of an F that large, Fisher's F with (m - p, n - m) degrees of freedom. Undefined
// without repeated X or where m <= p; where the repeats agree exactly (SS_pe = 0) F is undefined
// and the probability 0 if the curve misses their means.
// Weights are taken in the scaling of the model's G^-1 and scaled variance
// (ReportFit::ScaledWeights), so that the figures need no other constant.
#pragma once

#include <span>
#include <vector>

#include "fit/report_fit.h"

struct PointDiagnostics {
  Figure leverage, standardised, studentised, cooks_distance;
};

struct LackOfFit {
  long distinct_x = 0;      // m
  long lack_dof = 0;        // m - p
  long pure_dof = 0;        // n - m: 0 without repeated X
  Figure lack_ss, pure_ss;  // in F(X)'s units squared (times the weights)
  Figure f, probability;    // undefined without repeated X or where m <= p
};

// phi^T G^-1 phi at x: the variance of the fitted value at x in units of the fit's residual
// variance (a point of weight w there has leverage w times it).
double FittedVarianceFactor(const FittedModel& model, double x);

// The diagnostics of each point (x_i, y_i) of `model`'s fit, in order. `weights`: one per
// point in the scaling of the model's G^-1 (ReportFit::ScaledWeights), or empty for 1 each.
std::vector<PointDiagnostics> PointDiagnosticsOf(const FittedModel& model,
                                                 std::span<const double> x,
                                                 std::span<const double> y,
                                                 std::span<const double> weights = {});

// The lack-of-fit test of `model`'s fit of the points (see above). `weights` as above; the sums
// of squares are given times 2^user_exponent, in the user's weights
// (ReportFit::UserWeightExponent).
LackOfFit LackOfFitOf(const FittedModel& model, std::span<const double> x,
                      std::span<const double> y, std::span<const double> weights = {},
                      int user_exponent = 0);
