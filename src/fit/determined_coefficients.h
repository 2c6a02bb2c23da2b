// Which coefficients of a constrained fit the constraints alone determine: --fix P=V holds a_P,
// and --through 0,Y0 holds a_0 as surely, as do combinations (F(1) and F(-1) given hold a_1 of a
// quadratic). Such a coefficient is reported as held, with no standard error or interval: the
// rounding of the fit would otherwise leave one of order 1e-16 on a value that is exact.
//
// Method: the constraints are rows of the power basis, (0..1..0 | V) for a_P = V and
// (1, x0, x0^2, ..., x0^k | y0) for F(x0) = y0, brought to reduced row echelon form in exact
// rational arithmetic (every double is a rational): a_j is determined exactly where a row of it
// is the unit row of j, and its value is that row's right-hand side, rounded once to a double.
#pragma once

#include <optional>
#include <vector>

#include "fit/report_fit.h"

// For each power 0..order, the value the constraints fix it at, or nothing where it is free.
// Constraints that depend on each other are taken once; contradicting ones determine nothing
// (the fit refuses them).
std::vector<std::optional<double>> DeterminedCoefficients(
    const std::vector<FitConstraint>& constraints, int order);
