// The caution block: written at the cursor in the current colours, one key wait each.
#include "dialogs/fit_caution.h"

#include <string>

#include "dataset/fitter_formats.h"
#include "dialogs/dialog_answers.h"
#include "fit/screen_fit.h"

namespace {

void ShowCaution(Console& c, int order, int k, Real error) {
  TextScreen& screen = c.Screen();
  // A negative foreground means no colour has been set, so colour 15 is used instead.
  const int colour = screen.Foreground() < 0 ? 15 : screen.Foreground();
  const bool was_blinking = screen.Blinking();
  // Bit 128 makes the heading blink; the lines after it get the blinking state the screen had
  // before.
  c.SetTextColour(colour | 128);
  c.WriteLn("CAUTION!");
  c.SetTextColour(colour | (was_blinking ? 128 : 0));
  c.WriteLn("Very large or small real number calculated during LsqFit of");
  // The order shown is one less than the coefficient count. With 4 coefficients (A1..A4), it reads
  // "order 3".
  c.WriteLn("order " + std::to_string(order) + " for coefficient A" + std::to_string(k) + " = " +
            Sci(error) + " Use a ");
  c.WriteLn("lower order curve fit!");
  c.WriteLn();
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  // The key is read only to pause, and its value is ignored.
  ReadAnswerKey(c);
}

}  // namespace

void ShowFitCautions(Console& c, const DataSet& data) {
  for (int k = 1; k <= data.CoefficientCount; ++k) {
    // Each error is tested on its own, so several blocks can follow one another, each waiting for
    // a key.
    if (NeedsCaution(data.CoefficientErrors[k]))
      ShowCaution(c, data.CoefficientCount - 1, k, data.CoefficientErrors[k]);
  }
}
