// The screens' fit, pure numerics: the least-squares fit in normalised variables; formulas in
// the header.
//
// A ScreenFitResult is made only once every result has been checked, so a refused fit leaves
// the caller's previous fit whole.
#include "fit/screen_fit.h"

#include <quadmath.h>

#include <memory>
#include <utility>

#include "dataset/fitter_formats.h"

namespace {

// 1 - SSE/SST is never negative in exact arithmetic (the polynomial has a constant term); a
// value below 0 by no more than this is rounding at a correlation of 0.
constexpr Quad kCorrelationRoundingSlack = 1e-20Q;

// The refusals of the fit, in the words the LsqFit line shows.
Refusal FitRefused(const char* why) {
  return {"the fit", "", why};
}
const Refusal kZeroMeanX = FitRefused("the mean of X is 0, X cannot be normalized");
const Refusal kZeroMeanF = FitRefused("the mean of F(X) is 0, F(X) cannot be normalized");
const Refusal kAllFEqual = FitRefused("all F(X) values are equal, no curve to fit");
const Refusal kBeyondRange =
    FitRefused("result beyond the range of real numbers, try a lower order");
const Refusal kLostToRounding = FitRefused("rounding errors swamp this fit, try a lower order");
const Refusal kCountsRefused = FitRefused("singular matrix");

bool FitsReal(Quad v) {
  return finiteq(v) && fabsq(v) <= static_cast<Quad>(kFitterRange.max_magnitude);
}

Real ToReal(Quad v) {
  return Normalised(static_cast<Real>(v), kFitterRange);
}

// The mean of the first n values, as the Real it will be stored as.
Real Mean(const PointArray& values, int n) {
  Quad sum = 0;
  for (int j = 1; j <= n; ++j) sum += values[j];
  return ToReal(sum / n);
}

bool AllEqual(const PointArray& values, int n) {
  for (int j = 2; j <= n; ++j) {
    if (values[j] != values[1]) return false;
  }
  return true;
}

// Steps after the solver: fitted values, residuals, correlation and coefficient errors, all
// checked.
Outcome<> FinishFit(const PointArray& f, int n, int k, ScreenFitWorkspace& w) {
  Quad sse = 0, s1 = 0, s2 = 0;
  for (int j = 1; j <= n; ++j) {
    Quad c = 0;
    for (int i = 1; i <= k; ++i) c += w.powers[j][i] * w.coefficients[i];
    w.calculated[j] = c;
    w.residuals[j] = c - w.fn[j];
    sse += w.residuals[j] * w.residuals[j];
    s1 += w.fn[j];
    s2 += w.fn[j] * w.fn[j];
  }
  if (AllEqual(f, n)) return kAllFEqual;
  const Quad spread = s2 - s1 * s1 / n;
  if (!finiteq(sse) || !finiteq(spread)) return kBeyondRange;
  if (!(spread > 0)) return kLostToRounding;
  Quad r2 = 1 - sse / spread;
  if (r2 < 0 && r2 >= -kCorrelationRoundingSlack) r2 = 0;
  if (!(r2 >= 0)) return kLostToRounding;
  w.correlation = sqrtq(r2);

  const int freedom = n == k ? 1 : n - k;
  const Quad standard_error = sqrtq(sse / freedom);
  for (int i = 1; i <= k; ++i) {
    const Quad diagonal = w.matrix[i][i];
    if (!finiteq(diagonal)) return kBeyondRange;
    if (diagonal < 0) return kLostToRounding;
    w.errors[i] = sqrtq(diagonal) * standard_error;
  }

  for (int i = 1; i <= k; ++i) {
    if (!FitsReal(w.coefficients[i]) || !FitsReal(w.errors[i])) return kBeyondRange;
  }
  for (int j = 1; j <= n; ++j) {
    if (!FitsReal(w.calculated[j]) || !FitsReal(w.residuals[j])) return kBeyondRange;
  }
  return Accepted();
}

}  // namespace

void BuildNormalEquations(const PowerTable& p, const QuadPointVector& fn, int n, int k,
                          QuadMatrix& m, QuadVector& r) {
  for (int i = 1; i <= k; ++i) {
    for (int l = 1; l <= i; ++l) {
      Quad sum = 0;
      for (int j = 1; j <= n; ++j) sum += p[j][l] * p[j][i];
      m[i][l] = sum;
      m[l][i] = sum;
    }
    Quad sum = 0;
    for (int j = 1; j <= n; ++j) sum += fn[j] * p[j][i];
    r[i] = sum;
  }
}

Outcome<ScreenFitResult> LsqFit(const PointArray& x, const PointArray& f, int n, int k,
                                ScreenFitWorkspace& w) {
  // The command never asks for more coefficients than points; a fit that did could only fail.
  if (n < 1 || n > MaxPoints || k < 1 || k > MaxCoefficients || k > n) return kCountsRefused;

  // The means are rounded to the Real they are stored as before anything is divided by them,
  // so that the stored coefficients belong exactly to the stored means.
  const Real xavg = Mean(x, n);
  const Real favg = Mean(f, n);
  if (xavg == 0) return kZeroMeanX;
  if (favg == 0) return kZeroMeanF;

  for (int j = 1; j <= n; ++j) {
    w.xn[j] = x[j] / static_cast<Quad>(xavg);
    w.fn[j] = f[j] / static_cast<Quad>(favg);
  }
  for (int j = 1; j <= n; ++j) {
    w.powers[j][1] = 1;
    for (int i = 2; i <= k; ++i) w.powers[j][i] = w.powers[j][i - 1] * w.xn[j];
  }
  BuildNormalEquations(w.powers, w.fn, n, k, w.matrix, w.rhs);
  for (int i = 1; i <= k; ++i) {
    for (int l = 1; l <= k; ++l) {
      if (!finiteq(w.matrix[i][l])) return kBeyondRange;
    }
    if (!finiteq(w.rhs[i])) return kBeyondRange;
  }

  if (Outcome<> solved = GaussJordanSolve(w.matrix, w.rhs, w.coefficients, k); !solved)
    return solved.refusal();
  for (int i = 1; i <= k; ++i) {
    if (!finiteq(w.coefficients[i])) return kBeyondRange;
  }
  if (Outcome<> finished = FinishFit(f, n, k, w); !finished) return finished.refusal();

  ScreenFitResult result;
  result.PointCount = n;
  result.CoefficientCount = k;
  result.Xavg = xavg;
  result.Favg = favg;
  for (int i = 1; i <= k; ++i) {
    result.Coefficients[i] = ToReal(w.coefficients[i]);
    result.CoefficientErrors[i] = ToReal(w.errors[i]);
  }
  for (int j = 1; j <= n; ++j) {
    result.CalculatedValues[j] = ToReal(w.calculated[j]);
    result.Residuals[j] = ToReal(w.residuals[j]);
  }
  result.CorrelationCoefficient = ToReal(w.correlation);
  return result;
}

Outcome<ScreenFitResult> LsqFit(const PointArray& x, const PointArray& f, int n, int k) {
  const auto work = std::make_unique<ScreenFitWorkspace>();  // 80 KB: kept off the stack
  return LsqFit(x, f, n, k, *work);
}

void StoreFit(const ScreenFitResult& fit, DataSet& data) {
  data.CoefficientCount = static_cast<int16_t>(fit.CoefficientCount);
  data.Xavg = fit.Xavg;
  data.Favg = fit.Favg;
  for (int i = 1; i <= fit.CoefficientCount; ++i) {
    data.Coefficients[i] = fit.Coefficients[i];
    data.CoefficientErrors[i] = fit.CoefficientErrors[i];
  }
  for (int j = 1; j <= fit.PointCount; ++j) {
    data.CalculatedValues[j] = fit.CalculatedValues[j];
    data.Residuals[j] = fit.Residuals[j];
  }
  data.CorrelationCoefficient = fit.CorrelationCoefficient;
}

void ArrayRange(Real& min, Real& max, const PointArray& values, int n) {
  min = max = values[1];
  for (int i = 1; i <= n; ++i) {
    if (values[i] > max) max = values[i];
    if (values[i] < min) min = values[i];
  }
}

void SwapReals(Real& a, Real& b) {
  std::swap(a, b);
}

void SortByX(PointArray& x, PointArray& f, int n) {
  int gap = n;
  while (gap > 1) {
    gap /= 2;
    bool exchanged;
    do {
      exchanged = false;
      for (int i = 1; i <= n - gap; ++i) {
        const int j = i + gap;
        if (x[i] > x[j]) {
          SwapReals(x[i], x[j]);
          SwapReals(f[i], f[j]);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}
