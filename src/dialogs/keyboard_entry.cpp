// KbdInput.
#include "dialogs/keyboard_entry.h"

#include <cstdlib>
#include <string>

#include "dialogs/dialog_answers.h"
#include "numbers/number_format.h"

namespace {

// The point's two values, each asked until valid.
void AskPoint(Console& c, DataSet& data, int n) {
  const std::string number = IntField(n);
  data.XValues[n] = AskReal(c, "Enter  X[" + number + "] = ");
  data.FValues[n] = AskReal(c, "Enter Fx[" + number + "] = ");
}

// Esc ends the command (0), Enter is A; otherwise the upper-cased letter A, M or Q.
int AskMode(Console& c) {
  const int row = c.RowInWindow();
  for (;;) {
    c.Write("[A]utomatic=C/R, [M]anual point sequence, or [Q]uit! ");
    int key = ReadAnswerKey(c);
    if (key == key::kEsc) return 0;
    key = key == key::kEnter ? 'A' : UpperKey(key);
    if (key == 'A' || key == 'M' || key == 'Q') {
      c.WriteLn(std::string(1, static_cast<char>(key)));
      return key;
    }
    c.Beep();
    c.MoveCursor(1, row);
  }
}

void ManualEntry(Console& c, DataSet& data) {
  c.WriteLn("CAUTION: Points can be entered in any order 1,2,4,3,6,5....but");
  c.WriteLn("make sure that all points between the first and last are input");
  c.WriteLn();
  int accepted = 0;
  for (;;) {
    const int n = AskInteger(c, "Enter point number or 0 to stop: ", 0, MaxPoints);
    if (n == 0) break;
    ++accepted;  // a number typed again counts again
    AskPoint(c, data, n);
    // Counted once typed whole: a rescue file must not hold a point still being typed.
    if (n > data.PointCount) data.PointCount = static_cast<int16_t>(n);
  }
  if (accepted != data.PointCount) {
    c.WriteLn("CAUTION: You have left " + IntField(std::abs(data.PointCount - accepted)) +
              " points undefined");
    c.WriteLn("Use [E]dit to insure that no points are left undefined");
  }
}

// True when the answer is Y (Enter) and false for N (Esc).
bool AskMore(Console& c) {
  const int row = c.RowInWindow();
  for (;;) {
    c.Write("Enter More Data Y/N? ");
    const int key = ReadAnswerKey(c);
    if (key == key::kEnter) return true;
    if (key == key::kEsc) return false;
    if (UpperKey(key) == 'Y') return true;
    if (UpperKey(key) == 'N') return false;
    c.MoveCursor(1, row);
  }
}

void AutomaticEntry(Console& c, DataSet& data) {
  bool more = true;
  while (more && data.PointCount < MaxPoints) {
    // Counted once typed whole: a rescue file must not hold a point still being typed.
    AskPoint(c, data, data.PointCount + 1);
    ++data.PointCount;
    const int row = c.RowInWindow();
    more = AskMore(c);
    c.MoveCursor(1, row);  // the next question takes the place of "Enter More Data Y/N? "
  }
  c.DeleteLine();
}

}  // namespace

void EnterPoints(Console& c, DataSet& data) {
  data.PointCount = 0;
  c.ClearWindow();
  const int mode = AskMode(c);
  if (mode == 'M') ManualEntry(c, data);
  if (mode == 'A') AutomaticEntry(c, data);
  if (mode != 0) {
    c.WriteLn();
    c.WriteLn("Total points entered = " + IntField(data.PointCount));
  }
  data.HasData = data.PointCount != 0;
}
