// Interpolation on the fitted polynomial.
#include "numerics/interpolation.h"

#include <quadmath.h>

#include "common/typed_answers.h"
#include "dataset/dialog_answers.h"
#include "dataset/fitter_formats.h"

Real EvaluateFit(const DataSet& data, Real x) {
  // In __float128, like the fit, so that the value of an ill-conditioned polynomial keeps the
  // digits the report shows; the order of operations is the rule's.
  using Quad = __float128;
  const Quad xn = static_cast<Quad>(x) / data.Xavg;
  Quad s = data.Coefficients[1];
  Quad p = 1;
  for (int k = 2; k <= data.CoefficientCount; ++k) {
    p = p * xn;
    s = p * data.Coefficients[k] + s;
  }
  return static_cast<Real>(s * data.Favg);
}

void ManualInterpolation(Console& c, const DataSet& data) {
  c.ClrScr();
  for (;;) {
    const int row = c.WhereY();
    c.Write("Interpolate new F(X) at X = ");
    c.ClrEol();
    const std::optional<Real> x = ReadRealAnswer(c, kFitterRange);
    if (!x) {
      c.Beep();
      c.GotoXY(1, row);
      continue;
    }
    c.Write("F(X) = " + Sci(EvaluateFit(data, *x)) + "  more [Y/N]?");
    const int key = ReadAnswerKey(c);
    c.WriteLn();
    c.WriteLn();
    if (key == key::kEsc || UpperKey(key) == 'N') return;
  }
}
