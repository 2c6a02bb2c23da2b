// ManualInterpolation: one typed X and its F(X) a line, until N or Esc; EvaluateFit computes.
#include "dialogs/manual_interpolation.h"

#include "console/typed_answers.h"
#include "dataset/fitter_formats.h"
#include "dialogs/dialog_answers.h"
#include "fit/interpolation.h"

void ManualInterpolation(Console& c, const DataSet& data) {
  c.ClearWindow();
  for (;;) {
    const int row = c.RowInWindow();
    c.Write("Interpolate new F(X) at X = ");
    c.ClearToLineEnd();
    const std::optional<Real> x = ReadRealAnswer(c, kFitterRange);
    if (!x) {
      c.Beep();
      c.MoveCursor(1, row);
      continue;
    }
    c.Write("F(X) = " + Sci(EvaluateFit(data, *x)) + "  more [Y/N]?");
    const int key = ReadAnswerKey(c);
    c.WriteLn();
    c.WriteLn();
    if (key == key::kEsc || UpperKey(key) == 'N') return;
  }
}
