// Choosing the order of a report fit: every order from 1 to the most the points allow, with the
// figures that weigh fit against the number of coefficients.
//
// For order k (p = k + 1 coefficients, n points, SSE the residual sum of squares):
// residual sd = sqrt(SSE / (n - p)); adjusted R^2 = 1 - (SSE / (n - p)) / (SST / (n - 1));
// AICc = n ln(SSE / n) + 2p + 2p(p + 1) / (n - p - 1); BIC = n ln(SSE / n) + p ln n;
// PRESS RMS = sqrt(sum (e_i / (1 - h_i))^2 / n), e_i the residual and h_i the leverage
// (Burnham and Anderson, "Model Selection and Multimodel Inference", 2002, for AICc; Allen's
// PRESS). An order whose SSE is 0 within the rounding of F(X) is an exact fit.
// Storage: one row per order; the sums come from ReportFit.
#pragma once

#include <vector>

#include "fit/report_fit.h"

struct SelectionRow {
  int order = 0;
  Figure residual_sd, adjusted_r_squared, aicc, bic, press_rms;
  bool exact = false;  // SSE is 0 within the rounding of F(X)
};

struct OrderSelection {
  std::vector<SelectionRow> rows;  // orders 1..MaxOrder
  int recommended = 0;             // the lowest exact order, else the lowest AICc (ties: lower)
};

// The most order the points allow in a selection: at most kReportMaxOrder, at least 2 degrees of
// freedom left, and no more than the distinct X values carry. Below 1: no selection is possible.
int MostSelectableOrder(size_t points, int distinct_x);

// The selection table of every order of `fit` (ReportFit made for that most order).
OrderSelection SelectOrder(const ReportFit& fit);

// The order the rows recommend: the lowest exact order; else the lowest AICc, the lower order
// on a tie; else the first row's order.
int RecommendedOrder(const std::vector<SelectionRow>& rows);
