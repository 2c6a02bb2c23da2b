// Robust polynomial fits by iteratively reweighted least squares (IRLS), for points of which
// some are outliers.
//
// Method: each step fits the report fit with weights w_i, takes the residuals r_i, the scale
// s = median |r_i| / 0.6745 (re-estimated every step) and u_i = r_i / s, and weighs the points
// anew: Huber w = min(1, c / |u|), c = 1.345; Tukey's bisquare w = (1 - (u / c)^2)^2 for
// |u| < c, else 0, c = 4.685. Huber starts from least squares (every w = 1); the bisquare starts
// from the converged Huber fit, because from least squares it can settle on a wrong fit when
// many points are bad. Converged when no weight changes by more than kRobustTolerance in a step;
// refused after kRobustMostSteps steps (each method's own), or where the scale is 0 or falls
// to 2^-48 of the largest |F(X)| (more than half the points on the curve).
// Standard errors: Huber's H1 covariance (Huber, "Robust Statistics", 1981, 7.10),
//   kappa^2 [sum psi(u)^2 / (n - p)] / [(sum psi'(u) / n)^2] s^2 (X^T X)^-1,
//   kappa = 1 + (p / n) Var(psi') / (E psi')^2, Var and E over the n points (divisor n),
// with psi(u) = u w(u); intervals from Student t with n - p degrees of freedom. The estimates are
// those of the last weighted step; the residual sd is s, R^2 that of the last weighted step.
// Storage: the weights and residuals of the points; pure (no I/O).
#pragma once

#include <span>
#include <vector>

#include "fit/report_fit.h"
#include "numbers/refusal.h"

enum class RobustMethod { kHuber, kBisquare };

inline constexpr double kHuberTuning = 1.345;
inline constexpr double kBisquareTuning = 4.685;
// The largest change of any weight in the step that ends the iteration.
inline constexpr double kRobustTolerance = 1e-8;
// The most steps of each method's iteration.
inline constexpr int kRobustMostSteps = 500;

struct RobustFitResult {
  ReportFitResult fit;          // the last weighted step's estimates, with H1 errors
  std::vector<double> weights;  // each point's final weight, 0 to 1
  double scale = 0;             // s, the final median |r| / 0.6745
  int steps = 0;                // the steps taken, Huber's and the bisquare's
};

// psi(u) and psi'(u) of `method` at its tuning constant.
double RobustPsi(RobustMethod method, double u);
double RobustPsiDerivative(RobustMethod method, double u);

// The H1 factor kappa^2 [sum psi^2 / (n - p)] / [(sum psi' / n)^2] of the scaled residuals u
// (n of them) for p coefficients: times s^2 (X^T X)^-1 it is the covariance. Undefined (NaN)
// where sum psi' is 0 or n <= p.
double HuberH1Factor(RobustMethod method, std::span<const double> u, int p);

// The robust fit of `order` (1..kReportMaxOrder) to the points at a confidence level in percent.
// Refused (what "the robust fit") where a step's fit is refused, the scale is 0, fewer than
// p + 1 points are given, or the iteration does not converge.
Outcome<RobustFitResult> RobustFit(std::span<const double> x, std::span<const double> y, int order,
                                   double level, RobustMethod method);
