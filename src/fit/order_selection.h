// Choosing the order of a report fit: every order from 1 to the most the points allow, with the
// figures that weigh fit against the number of coefficients.
//
// For order k (p = k + 1 coefficients, n points, SSE the residual sum of squares, the same SSE
// as the report of that order has):
// residual sd = sqrt(SSE / (n - p)); adjusted R^2 = 1 - (SSE / (n - p)) / (SST / (n - 1));
// -2 ln L = n ln(SSE / n) (the constants that are the same for every order left out), and
// = chi^2 with known uncertainties; K = p + 1 estimated parameters (the coefficients and the
// residual variance), K = p with known uncertainties; under m constraints p - m stands for p,
// only the free coefficients counted. With weights, SSE, the residual sd and PRESS are weighted
// (sum w e^2, w the weights as given or 1 / sigma^2);
// AICc = -2 ln L + 2K + 2K(K + 1) / (n - K - 1), undefined where n - K - 1 <= 0;
// BIC = -2 ln L + K ln n; PRESS RMS = sqrt(sum (e_i / (1 - h_i))^2 / n), e_i the residual and
// h_i the leverage (Hurvich and Tsai, "Regression and time series model selection in small
// samples", Biometrika 76, 1989, for AICc; Allen's PRESS).
// Exact fit: SSE <= 2^-102 sum F(X)^2, a root mean square residual of at most two units in the
// last place of F(X) (2^-51 relative): the rounding of data computed in doubles, no more.
// Storage: one row per order; the sums come from ReportFit.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "fit/report_fit.h"

struct SelectionRow {
  int order = 0;
  Figure residual_sd, adjusted_r_squared, aicc, bic, press_rms;
  bool exact = false;  // SSE is within the rounding of F(X) (see above)
};

struct OrderSelection {
  std::vector<SelectionRow> rows;  // orders 1..MaxOrder
  int recommended = 0;             // the lowest exact order, else the lowest AICc (ties: lower)
  std::string stop;                // the first order not tried and why, a sentence
};

// The most order the points allow in a selection: at most kReportMaxOrder, at least 2 degrees of
// freedom left, and no more than the distinct X values carry. Below 1: no selection is possible.
int MostSelectableOrder(size_t points, int distinct_x);

// The selection table of every order of `fit` (ReportFit made for that most order).
OrderSelection SelectOrder(const ReportFit& fit);

// The same under constraints (--fix, --through), of the points (x, y) `fit` was made of: the
// orders from the lowest the constraints leave a coefficient free in (LowestConstrainedOrder),
// each fitted under them; K counts the free coefficients (k + 1 less the constraints) and the
// variance (not with known uncertainties), PRESS takes the constrained fit's leverages and the
// fit's weights. Refused when a fit under the constraints is (they depend on each other or
// contradict).
Outcome<OrderSelection> SelectOrder(const ReportFit& fit,
                                    const std::vector<FitConstraint>& constraints,
                                    std::span<const double> x, std::span<const double> y);

// The lowest order that can follow the constraints: at least every fixed power, and at least one
// coefficient left free.
int LowestConstrainedOrder(const std::vector<FitConstraint>& constraints);

// Why the order above fit.MaxOrder() is not tried: the most order of all, the degrees of
// freedom, the different X values, or the working precision.
std::string SelectionStop(const ReportFit& fit);

// The order the rows recommend: the lowest exact order; else the lowest AICc, the lower order
// on a tie; else the first row's order.
int RecommendedOrder(const std::vector<SelectionRow>& rows);
