// curvada-fit's two fits and the outputs each one owns. Both fit the same points with the one
// order chosen for the run:
//   the screens' fit (LsqFit, fit/screen_fit.h), on the data set curvada87's L command would
//     hold after fitting the points: the normalised block of the report, the fit block of
//     --save's data file and the curve of the --plot picture (the Graph command's);
//   the report fit (ReportFit, fit/report_fit.h), on the points as read: everything else of the
//     report (the coefficients in the data's units and their statistics, the order selection,
//     --at, --points), and the curve of the --plot picture where the screens' fit is refused.
#pragma once

#include "fit/report_fit.h"

#include <span>
#include <string>

#include "dataset/data_set.h"
#include "numbers/refusal.h"

// The screens' fit of the points (at most 300) with `header` as the header line: the data set
// L holds after sorting and fitting them with `order`. Refused: more than 300 points, or a fit
// L refuses (with L's reason).
Outcome<DataSet> ScreenFitOfPoints(std::span<const Real> x, std::span<const Real> y, int order,
                                   const std::string& header);

// A refusal of the screens' fit in curvada-fit's words: the reason of the LsqFit line, without
// its "Error: " and "...aborting" ("the mean of X is 0, X cannot be normalized").
std::string ScreenFitReason(const Refusal& refusal);

// The points in a data set as F holds them (at most 300; no fit).
DataSet PointsDataSet(std::span<const Real> x, std::span<const Real> y, const std::string& header);

// Why the screens' fit `screen` of the points (x, y) means nothing beside the report fit
// `report`, or empty. At the least-squares minimum SSE grows by (d)^T X^T X (d) for coefficients
// off by d, which is s^2 = SSE / dof where d is one standard error (jointly): a screens' fit whose
// residual sum of squares exceeds the least-squares one by more than that (plus 2^-100 sum F^2
// for the rounding of an exact fit) has coefficients no closer than their own errors. Checked
// the same way at every order.
std::string ScreenFitFault(const DataSet& screen, std::span<const double> x,
                           std::span<const double> y, const FittedModel& report);
