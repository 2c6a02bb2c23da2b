// The screens' fit: the least-squares polynomial fit of the LsqFit command, on the 1-based slots
// of a DataSet (at most 300 points, 15 coefficients), whose figures the screens, the printer and
// the data file show. Pure numerics: it takes points and returns a result or a refusal; it never
// reads a key or writes a screen (the LsqFit dialog words its refusals). curvada-fit's report
// has a fit of its own (report_fit.h); fitcli/fit_engines.h says which output each one owns.
//
// Model, for N points (X_j, F_j) and K = order + 1 coefficients:
//   Xavg = (X_1 + ... + X_N) / N,  Favg = (F_1 + ... + F_N) / N   (signed means)
//   Xn_j = X_j / Xavg,  Fn_j = F_j / Favg                          (normalised variables)
//   Fn(Xn) = A_1 + A_2 Xn + ... + A_K Xn^(K-1),  F(X) = Fn(X / Xavg) Favg
// Normal equations, with the power table P[j][k] = Xn_j^(k-1):
//   M[i][k] = sum_j P[j][k] P[j][i],  r[i] = sum_j Fn_j P[j][i],  M A = r
// solved by GaussJordanSolve, which leaves M^-1 in M. Then, with c_j = sum_k P[j][k] A_k:
//   residual_j = c_j - Fn_j,  SSE = sum_j residual_j^2,  SST = sum_j Fn_j^2 - (sum_j Fn_j)^2 / N
//   r = sqrt(1 - SSE / SST)                                        (correlation coefficient)
//   nu = N - K, or 1 when N = K                                    (degrees of freedom)
//   s = sqrt(SSE / nu),  E_k = s sqrt(M^-1[k][k])                  (coefficient errors)
// Every sum starts from 0 and runs over ascending indices. The formulas are those of linear
// regression by normal equations (N. R. Draper and H. Smith, Applied Regression Analysis);
// E_k is the standard error of coefficient k, s the standard error of the fit.
//
// Storage: every working value is GCC's __float128 (113-bit mantissa), in a ScreenFitWorkspace of
// fixed capacity (300 points, 15 coefficients, about 80 KB) that the caller provides or that
// the short form takes from the heap; results are rounded to Real only when stored in a
// ScreenFitResult. With that precision the fit keeps at least 13 digits on NIST's certified
// polynomial data sets.
#pragma once

#include "dataset/data_set.h"
#include "fit/gauss_jordan.h"

// An error estimate this large is close to the end of the six-byte real's range: the LsqFit
// dialog warns about it and waits for a key, but the fit keeps its results.
inline constexpr Real kCautionThreshold = 1.7E37;

// P[j][k] = Xn_j^(k-1) for the points j = 1..N and the coefficients k = 1..K.
using QuadPointVector = Slots<Quad, MaxPoints>;
using PowerTable = Slots<QuadVector, MaxPoints>;

// The working storage of one fit; every slot used is written before it is read, so one
// workspace serves any number of fits in turn.
struct ScreenFitWorkspace {
  QuadPointVector xn, fn;
  PowerTable powers;
  QuadMatrix matrix;
  QuadVector rhs;
  QuadVector coefficients;
  QuadVector errors;
  QuadPointVector calculated, residuals;
  Quad correlation = 0;
};

// What a fit returns, as Real in the build's range: the means, A_1..A_K, E_1..E_K, and the
// fitted values and residuals of the N points in normalised units (multiply by Favg for the
// data's units).
struct ScreenFitResult {
  int PointCount = 0;
  int CoefficientCount = 0;
  Real Xavg = 0, Favg = 0;
  CoefficientArray Coefficients, CoefficientErrors;
  PointArray CalculatedValues, Residuals;
  Real CorrelationCoefficient = 0;
};

// Fits K = `k` coefficients to the first `n` points of x and f (sorted or not; they are not
// changed). Refused, with the reason in the words the LsqFit line shows: a mean of X or of F(X)
// of 0, all F(X) equal, a result beyond the range of Real, rounding that swamps the fit, and a
// singular matrix (the solver's refusal, with the elimination step that found it), which is
// also the answer to n outside 1..300, k outside 1..15 or k > n.
Outcome<ScreenFitResult> LsqFit(const PointArray& x, const PointArray& f, int n, int k,
                                ScreenFitWorkspace& work);
// The same with a workspace of its own.
Outcome<ScreenFitResult> LsqFit(const PointArray& x, const PointArray& f, int n, int k);

// Copies a fit into the DataSet's fit fields (CoefficientCount, means, coefficients, errors,
// fitted values, residuals, correlation); the points and the flags stay.
void StoreFit(const ScreenFitResult& fit, DataSet& data);

// Whether an error estimate is large enough for the dialog's caution.
inline bool NeedsCaution(Real error) {
  return std::fabs(error) >= kCautionThreshold;
}

// M[i][k] = sum_j P[j][k] P[j][i] (symmetric) and r[i] = sum_j Fn_j P[j][i] for i, k = 1..K,
// every sum from 0 over ascending j.
void BuildNormalEquations(const PowerTable& powers, const QuadPointVector& fn, int n, int k,
                          QuadMatrix& matrix, QuadVector& rhs);

// Shell sort with halving gaps by ascending X; each F(X) moves with its X.
void SortByX(PointArray& x, PointArray& f, int n);
// The smallest and largest of the first n values (the first value when n < 1).
void ArrayRange(Real& min, Real& max, const PointArray& values, int n);
void SwapReals(Real& a, Real& b);
