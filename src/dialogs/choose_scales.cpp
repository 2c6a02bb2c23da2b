// ChooseScales: the questions about the plot's ranges; DataScales computes them.
#include "dialogs/choose_scales.h"

#include "console/typed_answers.h"
#include "dataset/fitter_formats.h"

namespace {

constexpr int kErrorColour = 12;  // light red
constexpr int kTextColour = 14;   // yellow

// Reads one key, upper-cases it, writes it and ends the line.
int AnswerKey(Console& c) {
  int key = c.ReadKey();
  if (key >= 'a' && key <= 'z') key -= 32;
  c.Write(std::string(1, static_cast<char>(key)));
  c.WriteLn();
  return key;
}

// The lines of scales refused for the plot; the screen names F(X) the Y variable.
bool RangeError(Console& c, const Refusal& refusal) {
  const char axis = refusal.what == kXValues ? 'X' : 'Y';
  c.SetTextColour(kErrorColour);
  c.WriteLn();
  c.WriteLn(std::string("ERROR: The ") + axis + " variable must be within -32767 to 32767 when");
  c.WriteLn("plotting without first running through LSQFIT");
  c.WriteLn();
  c.SetTextColour(kErrorColour);
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  c.SetTextColour(kTextColour);
  return false;
}

// One typed scale end, asked again on its row until it is a number inside the limits (and,
// for the upper end, not equal to the lower one: an empty range cannot be plotted).
Real ReadScaleEnd(Console& c, const char* prompt, const Real* must_differ_from) {
  for (;;) {
    const int row = c.RowInWindow();
    c.Write(prompt);
    c.ClearToLineEnd();
    std::optional<Real> value = ReadRealAnswer(c, kFitterRange);
    if (value && InScaleLimits(*value) && !(must_differ_from && *value == *must_differ_from))
      return *value;
    c.Beep();
    c.MoveCursor(1, row);
  }
}

void ChangeDialog(Console& c, char axis, Real& min, Real& max) {
  const std::string a(1, axis);
  c.Write("Min " + a + ": " + Sci(min) + " Max " + a + ": " + Sci(max) + " change?");
  if (AnswerKey(c) != 'Y') return;
  min = ReadScaleEnd(c, ("Min " + a + ": ").c_str(), nullptr);
  max = ReadScaleEnd(c, ("Max " + a + ": ").c_str(), &min);
}

}  // namespace

bool ChooseScales(Console& c, const DataSet& data, PlotSettings& settings) {
  if (!settings.RescaleNeeded) {
    c.Write("Would you like to use existing plot scales (N/Y=CR)? ");
    if (AnswerKey(c) == 'N') settings.RescaleNeeded = true;
    if (!settings.RescaleNeeded) return true;
  }
  PlotScales& s = settings.Scales;
  s = DataScales(data);
  if (Outcome<> in_limits = CheckScaleLimits(s); !in_limits)
    return RangeError(c, in_limits.refusal());

  ChangeDialog(c, 'X', s.ScaleMinX, s.ScaleMaxX);
  ChangeDialog(c, 'Y', s.ScaleMinY, s.ScaleMaxY);
  settings.RescaleNeeded = false;
  return true;
}
