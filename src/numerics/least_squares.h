// The least-squares polynomial fit and its small helpers.
//
// The fit works in normalised variables Xn = X / Xavg and Fn = F / Favg, forms the normal
// equations from a table of powers and solves them with GaussJordanSolve. Its working storage
// and arithmetic are __float128; only the results stored in the DataSet are Real.
#pragma once

#include "common/console.h"
#include "dataset/data_set.h"
#include "numerics/gauss_jordan.h"

// An error estimate this large is close to the end of the six-byte real's range: the fit
// says so and waits for a key, but keeps its results.
inline constexpr Real kCautionThreshold = 1.7E37;

// The refusals of data the method cannot fit. Each one leaves the DataSet as it was.
inline constexpr char kZeroMeanX[] = "Error: the mean of X is 0, X cannot be normalized...aborting";
inline constexpr char kZeroMeanF[] =
    "Error: the mean of F(X) is 0, F(X) cannot be normalized...aborting";
inline constexpr char kAllFEqual[] = "Error: all F(X) values are equal, no curve to fit...aborting";
inline constexpr char kBeyondRange[] =
    "Error: result beyond the range of real numbers, try a lower order...aborting";
inline constexpr char kLostToRounding[] =
    "Error: rounding errors swamp this fit, try a lower order...aborting";

// P[j][k] = Xn_j^(k-1) for the points j = 1..N and the coefficients k = 1..K.
using QuadPointVector = Slots<Quad, MaxPoints>;
using PowerTable = Slots<QuadVector, MaxPoints>;

// Fits the polynomial of CoefficientCount coefficients to the first PointCount points and
// stores Xavg, Favg, the coefficients, their errors, the fitted values, the residuals and the
// correlation coefficient. `singular` is set, with a one-line message on the screen, when the
// normal equations are singular or the data cannot be fitted; the DataSet is then unchanged.
void LsqFit(Console& console, DataSet& data, bool& singular);

// M[i][k] = sum_j P[j][k] P[j][i] (symmetric) and r[i] = sum_j Fn_j P[j][i] for i, k = 1..K,
// every sum from 0 over ascending j.
void BuildNormalEquations(const PowerTable& powers, const QuadPointVector& fn, int n, int k,
                          QuadMatrix& matrix, QuadVector& rhs);

// Shell sort with halving gaps by ascending X; each F(X) moves with its X.
void SortByX(PointArray& x, PointArray& f, int n);
// The smallest and largest of the first n values (the first value when n < 1).
void ArrayRange(Real& min, Real& max, const PointArray& values, int n);
void SwapReals(Real& a, Real& b);
