// The curve fitter's one workspace: the points and the results of the last fit.
//
// All arrays are indexed from 1. The points are slots 1..PointCount. The fit results
// (CoefficientCount, Coefficients, CoefficientErrors, CalculatedValues, Residuals,
// CorrelationCoefficient, Xavg, Favg) mean something only while HasFit is true; the fitted
// curve is Fn(Xn) = A1 + A2 Xn + ... + AK Xn^(K-1) with Xn = X / Xavg, F(X) = Fn(Xn) Favg, and
// CalculatedValues and Residuals are held in those normalised units.
#pragma once

#include <cstdint>
#include <string>

#include "numbers/real.h"
#include "numbers/slots.h"

inline constexpr int MaxPoints = 300;
inline constexpr int MaxCoefficients = 15;
inline constexpr int MaxFitOrder = MaxCoefficients - 1;
inline constexpr size_t kHeaderLineLength = 60;

using PointArray = Slots<Real, MaxPoints>;
using CoefficientArray = Slots<Real, MaxCoefficients>;

struct DataSet {
  PointArray XValues;
  PointArray FValues;
  PointArray CalculatedValues;
  PointArray Residuals;
  CoefficientArray Coefficients;
  CoefficientArray CoefficientErrors;
  int16_t PointCount = 0;
  int16_t CoefficientCount = 0;
  Real CorrelationCoefficient = 0;
  Real Xavg = 0;
  Real Favg = 0;
  bool HasData = false;
  bool HasFit = false;
  std::string HeaderLine;  // at most kHeaderLineLength characters

  // Sets every slot of XValues and FValues to 0; nothing else changes.
  void ClearPoints() {
    XValues.Fill(0);
    FValues.Fill(0);
  }
};
