// The least-squares polynomial fit in normalised variables.
//
// The method is kept as it was designed (means, normalised variables, a table of powers,
// normal equations, Gauss-Jordan with full pivoting, the sums in ascending order), but every
// working value is a __float128. Nothing is stored in the DataSet until every result has been
// checked, so a refused fit leaves the previous one whole.
#include "numerics/least_squares.h"

#include <quadmath.h>

#include <utility>

#include "dataset/dialog_answers.h"
#include "dataset/fitter_formats.h"

namespace {

// 1 - SSE/SST is never negative in exact arithmetic (the polynomial has a constant term); a
// value below 0 by no more than this is rounding at a correlation of 0.
constexpr Quad kCorrelationRoundingSlack = 1e-20Q;

struct FitWork {
  QuadPointVector xn, fn;
  PowerTable powers;
  QuadMatrix matrix;
  QuadVector rhs;
  QuadVector coefficients;
  QuadVector errors;
  QuadPointVector calculated, residuals;
  Quad correlation = 0;
};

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

void ShowCaution(Console& c, int order, int k, Real error) {
  TextScreen& screen = c.Screen();
  const int colour = screen.Foreground() < 0 ? 15 : screen.Foreground();
  const bool was_blinking = screen.Blinking();
  c.TextColor(colour | 128);
  c.WriteLn("CAUTION!");
  c.TextColor(colour | (was_blinking ? 128 : 0));
  c.WriteLn("Very large or small real number calculated during LsqFit of");
  c.WriteLn("order " + std::to_string(order) + " for coefficient A" + std::to_string(k) + " = " +
            Sci(error) + " Use a ");
  c.WriteLn("lower order curve fit!");
  c.WriteLn();
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  ReadAnswerKey(c);
}

// Steps after the solver: fitted values, residuals, correlation and coefficient errors, all
// checked. Returns the refusal message, or nullptr.
const char* FinishFit(const PointArray& f, int n, int k, FitWork& w) {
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
  return nullptr;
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

void LsqFit(Console& console, DataSet& data, bool& singular) {
  singular = false;
  const int n = data.PointCount;
  const int k = data.CoefficientCount;
  const PointArray& x = data.XValues;
  const PointArray& f = data.FValues;

  auto refuse = [&](const char* message) {
    console.WriteLn(message);
    singular = true;
  };

  // The command never asks for more coefficients than points; a fit that did could only fail.
  if (n < 1 || n > MaxPoints || k < 1 || k > MaxCoefficients || k > n)
    return refuse(kSingularBeforeLastStep);

  // The means are rounded to the Real they are stored as before anything is divided by them,
  // so that the stored coefficients belong exactly to the stored means.
  const Real xavg = Mean(x, n);
  const Real favg = Mean(f, n);
  if (xavg == 0) return refuse(kZeroMeanX);
  if (favg == 0) return refuse(kZeroMeanF);

  static FitWork w;  // 80 KB, kept off the stack; every slot used is written before it is read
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
      if (!finiteq(w.matrix[i][l])) return refuse(kBeyondRange);
    }
    if (!finiteq(w.rhs[i])) return refuse(kBeyondRange);
  }

  GaussJordanSolve(console, w.matrix, w.rhs, w.coefficients, k, singular);
  if (singular) return;
  for (int i = 1; i <= k; ++i) {
    if (!finiteq(w.coefficients[i])) return refuse(kBeyondRange);
  }
  if (const char* message = FinishFit(f, n, k, w)) return refuse(message);

  data.Xavg = xavg;
  data.Favg = favg;
  for (int i = 1; i <= k; ++i) {
    data.Coefficients[i] = ToReal(w.coefficients[i]);
    data.CoefficientErrors[i] = ToReal(w.errors[i]);
  }
  for (int j = 1; j <= n; ++j) {
    data.CalculatedValues[j] = ToReal(w.calculated[j]);
    data.Residuals[j] = ToReal(w.residuals[j]);
  }
  data.CorrelationCoefficient = ToReal(w.correlation);

  for (int i = 1; i <= k; ++i) {
    if (std::fabs(data.CoefficientErrors[i]) >= kCautionThreshold)
      ShowCaution(console, k - 1, i, data.CoefficientErrors[i]);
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

void ArrayRange(Real& min, Real& max, const PointArray& values, int n) {
  min = max = values[1];
  for (int i = 1; i <= n; ++i) {
    if (values[i] > max) max = values[i];
    if (values[i] < min) min = values[i];
  }
}
