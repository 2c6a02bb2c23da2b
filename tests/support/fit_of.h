// A data set holding only a fit: the means and the normalised coefficients given, HasFit set.
#pragma once

#include <initializer_list>

#include "dataset/data_set.h"

inline DataSet FitOf(Real xavg, Real favg, std::initializer_list<Real> coefficients) {
  DataSet d;
  d.Xavg = xavg;
  d.Favg = favg;
  int k = 0;
  for (Real a : coefficients) d.Coefficients[++k] = a;
  d.CoefficientCount = static_cast<int16_t>(k);
  d.HasFit = true;
  return d;
}
