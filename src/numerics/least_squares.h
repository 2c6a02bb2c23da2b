// The least-squares polynomial fit and its small helpers.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"

// Fits the polynomial of CoefficientCount coefficients to the first PointCount points.
// `singular` is set when the fit cannot be made (its message is then on the screen).
void LsqFit(Console& console, DataSet& data, bool& singular);
void SortByX(PointArray& x, PointArray& f, int n);
void ArrayRange(Real& min, Real& max, const PointArray& values, int n);
void SwapReals(Real& a, Real& b);
