// Edit.
#include "dialogs/data_editor.h"

#include <string>

#include "dataset/fitter_formats.h"
#include "dialogs/dialog_answers.h"
#include "numbers/number_format.h"

namespace {

// "X[n] = x Fx[n] = f" of point n.
std::string PointValues(const DataSet& data, int n) {
  // Point indices are 1-based: n runs from 1 to PointCount, and the same number labels both the X
  // and Fx brackets.
  const std::string number = IntField(n);
  return "X[" + number + "] = " + Sci(data.XValues[n]) + " Fx[" + number +
         "] = " + Sci(data.FValues[n]);
}

// Enter and Esc leave (Q); otherwise the upper-cased letter V, I, D, M or Q.
int AskEditCommand(Console& c, const DataSet& data) {
  for (;;) {
    if (data.PointCount == 0) c.WriteLn(kEditorNoData);
    const int row = c.RowInWindow();
    c.Write("[V]iew, [I]nsert, [D]elete, [M]odify, or [C/R] ?");
    c.ClearToLineEnd();
    int key = ReadAnswerKey(c);
    // Enter and Esc both become 'Q'. Any other key is upper-cased, so 'v' and 'V' both choose
    // View.
    key = key == key::kEnter || key == key::kEsc ? 'Q' : UpperKey(key);
    if (key == 'V' || key == 'I' || key == 'D' || key == 'M' || key == 'Q') return key;
    // A key that names no command gets a bell, and the question is written again on the same row,
    // where ClearToLineEnd removes the old answer.
    c.Beep();
    c.MoveCursor(1, row);
  }
}

void ModifyDialog(Console& c, DataSet& data) {
  for (;;) {
    // The range is 0..PointCount, so with no points only 0 is accepted and the dialog ends at
    // once.
    const int n = AskInteger(c, "Point number to modify or 0 to stop? ", 0, data.PointCount);
    if (n == 0) return;
    c.WriteLn();
    c.WriteLn(PointValues(data, n));
    const std::string number = IntField(n);
    data.XValues[n] = AskReal(c, "Enter new  X[" + number + "] ");
    data.FValues[n] = AskReal(c, "Enter new Fx[" + number + "] ");
  }
}

void DeleteDialog(Console& c, DataSet& data) {
  for (;;) {
    const int n = AskInteger(c, "Point number to delete or 0 to stop? ", 0, data.PointCount);
    if (n == 0) return;
    c.WriteLn("deleted:  " + PointValues(data, n));
    c.WriteLn();
    // This shifts slots n+1..PointCount down by one. For example, with 5 points, deleting point 2
    // moves slots 3..5 to 2..4, and the count becomes 4.
    for (int i = n; i < data.PointCount; ++i) {
      data.XValues[i] = data.XValues[i + 1];
      data.FValues[i] = data.FValues[i + 1];
    }
    --data.PointCount;
    // Once the last point is gone, HasData is cleared and the dialog ends, since 0 would be the
    // only valid answer left.
    if (data.PointCount == 0) {
      data.HasData = false;
      data.ClearPoints();
      return;
    }
  }
}

void InsertDialog(Console& c, DataSet& data) {
  for (;;) {
    // 0 always ends the dialog, also when no point can be inserted any more.
    const bool full = data.PointCount >= MaxPoints;
    if (full) c.WriteLn(kDataSetFull);
    int n = AskInteger(c, "Insert new value after point or 0 to stop? ", [&](int16_t answer) {
      // While the set is full, only 0 passes, so the user can still leave.
      return answer == 0 || (!full && answer > 0 && answer < MaxPoints);
    });
    if (n == 0) break;
    // An answer past the last point appends. With 5 points, answering 9 gives n = 5 and puts the
    // new point in slot 6.
    if (n > data.PointCount) n = data.PointCount;
    const std::string number = IntField(n + 1);
    const Real x = AskReal(c, "Enter  X[" + number + "] ");
    const Real f = AskReal(c, "Enter Fx[" + number + "] ");
    // The count is raised first, so the shift starts from the new last slot. With 5 points and n =
    // 2, the count becomes 6 and i runs 6, 5, 4, copying slots 5, 4, 3 up; slot 3 then takes the
    // new point.
    ++data.PointCount;
    for (int i = data.PointCount; i >= n + 2; --i) {
      data.XValues[i] = data.XValues[i - 1];
      data.FValues[i] = data.FValues[i - 1];
    }
    data.XValues[n + 1] = x;
    data.FValues[n + 1] = f;
  }
  // HasData is set on leaving, whether or not a point was inserted.
  data.HasData = true;
}

}  // namespace

void PointListing(Console& c, const DataSet& data) {
  c.ClearWindow();
  for (int i = 1; i <= data.PointCount; ++i) {
    bool last = false;
    // The listing pauses before rows 21, 42 and so on. Esc at a pause still writes that row, then
    // returns.
    if (i % 21 == 0) {
      c.Write("HIT RETURN FOR MORE");
      last = ReadAnswerKey(c) == key::kEsc;
      // The cursor goes back to column 1, so the point's row is written over the pause prompt.
      c.MoveCursor(1, c.RowInWindow());
    }
    c.WriteLn("pt:" + IntField(i, 3) + "  X = " + Sci(data.XValues[i]) +
              "  F(x) = " + Sci(data.FValues[i]));
    if (last) return;
  }
}

void EditPoints(Console& c, DataSet& data) {
  PointListing(c, data);
  for (;;) {
    c.WriteLn();
    const int key = AskEditCommand(c, data);
    // The chosen letter is echoed, which is 'Q' for Enter or Esc.
    c.WriteLn(std::string(1, static_cast<char>(key)));
    c.WriteLn();
    switch (key) {
      case 'Q':
        return;
      case 'V':
        PointListing(c, data);
        break;
      case 'M':
        ModifyDialog(c, data);
        break;
      case 'D':
        DeleteDialog(c, data);
        break;
      case 'I':
        InsertDialog(c, data);
        break;
    }
  }
}
