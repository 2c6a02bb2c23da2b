// ChooseScales: the plot's ranges and the dialogs that change them.
#include "plot/choose_scales.h"

#include "common/typed_answers.h"
#include "dataset/fitter_formats.h"

namespace {

constexpr int kErrorColour = 12;  // light red
constexpr int kTextColour = 14;   // yellow

// Reads one key, upper-cases it, writes it and ends the line.
int AnswerKey(Console& c) {
  int key = c.ReadKey();
  // Lower-case ASCII letters become upper case, so 'y' and 'Y' compare the same; every other key
  // passes unchanged.
  if (key >= 'a' && key <= 'z') key -= 32;
  c.Write(std::string(1, static_cast<char>(key)));
  c.WriteLn();
  return key;
}

bool InScaleLimits(Real v) {
  return v >= -kScaleLimit && v <= kScaleLimit;
}

// The sign of max, not of value, picks the order of the ends. With max >= 0, value 8 gives 6..10.
// Otherwise value -8 gives min -10 and max -6. Value 0 leaves both ends at 0.
void Spread(Real& min, Real& max, Real value) {
  if (max >= 0) {
    min = 0.75 * value;
    max = 1.25 * value;
  } else {
    max = 0.75 * value;
    min = 1.25 * value;
  }
}

// Reads values[1..count], so count must be at least 1.
void ArrayRange(Real& min, Real& max, const PointArray& values, int count) {
  min = max = values[1];
  for (int i = 2; i <= count; ++i) {
    if (values[i] < min) min = values[i];
    if (values[i] > max) max = values[i];
  }
}

// Always returns false, so ChooseScales can return its result directly.
bool RangeError(Console& c, char axis) {
  c.TextColor(kErrorColour);
  c.WriteLn();
  c.WriteLn(std::string("ERROR: The ") + axis + " variable must be within -32767 to 32767 when");
  c.WriteLn("plotting without first running through LSQFIT");
  c.WriteLn();
  c.TextColor(kErrorColour);
  c.WriteLn("HIT ANY KEY TO CONTINUE");
  c.TextColor(kTextColour);
  return false;
}

// One typed scale end, asked again on its row until it is a number inside the limits (and,
// for the upper end, not equal to the lower one: an empty range cannot be plotted).
Real ReadScaleEnd(Console& c, const char* prompt, const Real* must_differ_from) {
  // On a refused answer the cursor goes back to the start of the prompt's row, so the prompt is
  // written over the old one.
  for (;;) {
    const int row = c.WhereY();
    c.Write(prompt);
    c.ClrEol();
    std::optional<Real> value = ReadRealAnswer(c, kFitterRange);
    if (value && InScaleLimits(*value) && !(must_differ_from && *value == *must_differ_from))
      return *value;
    c.Beep();
    c.GotoXY(1, row);
  }
}

void ChangeDialog(Console& c, char axis, Real& min, Real& max) {
  const std::string a(1, axis);
  c.Write("Min " + a + ": " + Sci(min) + " Max " + a + ": " + Sci(max) + " change?");
  // Any key other than Y, including Enter, keeps both ends unchanged.
  if (AnswerKey(c) != 'Y') return;
  min = ReadScaleEnd(c, ("Min " + a + ": ").c_str(), nullptr);
  // The upper end is compared with the lower end just typed; only a value equal to it is asked
  // again.
  max = ReadScaleEnd(c, ("Max " + a + ": ").c_str(), &min);
}

}  // namespace

// A single point of value 4 becomes 3..5. Value 0 stays 0..0 after both spreads and so becomes
// -1..1.
void WidenRange(Real& min, Real& max, Real last, int count) {
  if (count == 1) Spread(min, max, last);
  if (min == max) Spread(min, max, last);
  if (min == max) {
    min = last - 1;
    max = last + 1;
  }
}

bool ChooseScales(Console& c, const DataSet& data, PlotSettings& settings) {
  if (!settings.RescaleNeeded) {
    c.Write("Would you like to use existing plot scales (N/Y=CR)? ");
    // Only 'N' forces new scales; every other key keeps the scales from the last plot.
    if (AnswerKey(c) == 'N') settings.RescaleNeeded = true;
    if (!settings.RescaleNeeded) return true;
  }
  PlotScales& s = settings.Scales;
  const int n = data.PointCount;
  ArrayRange(s.ScaleMinX, s.ScaleMaxX, data.XValues, n);
  ArrayRange(s.ScaleMinY, s.ScaleMaxY, data.FValues, n);
  // The widening uses the last point's value, which for n = 1 is the only value.
  WidenRange(s.ScaleMinX, s.ScaleMaxX, data.XValues[n], n);
  WidenRange(s.ScaleMinY, s.ScaleMaxY, data.FValues[n], n);

  // X is checked first, so at most one error message appears and the change dialogs are skipped.
  if (!InScaleLimits(s.ScaleMinX) || !InScaleLimits(s.ScaleMaxX)) return RangeError(c, 'X');
  if (!InScaleLimits(s.ScaleMinY) || !InScaleLimits(s.ScaleMaxY)) return RangeError(c, 'Y');

  ChangeDialog(c, 'X', s.ScaleMinX, s.ScaleMaxX);
  ChangeDialog(c, 'Y', s.ScaleMinY, s.ScaleMaxY);
  // Cleared so that the next plot first asks whether to reuse these scales.
  settings.RescaleNeeded = false;
  return true;
}
