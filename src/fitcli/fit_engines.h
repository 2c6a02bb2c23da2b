// The curve fitter's own fit of the batch points: the data set curvada87's L command would
// hold after fitting them, for the normalised coefficients, the plot and the data file.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "dataset/data_set.h"

struct ClassicFit {
  std::optional<DataSet> data;  // the points sorted by X as L sorts them, with the fit held
  std::string why_not;          // when `data` is empty: the reason, one line ("the mean of X is 0")
};

// The points (at most 300) with `header` as the header line, sorted and fitted with `order`
// as the L command does. More points, or a fit L refuses, give the reason instead.
ClassicFit FitAsTheCurveFitter(std::span<const Real> x, std::span<const Real> y, int order,
                               const std::string& header);

// The points in a data set as F holds them (at most 300; no fit).
DataSet PointsDataSet(std::span<const Real> x, std::span<const Real> y, const std::string& header);
