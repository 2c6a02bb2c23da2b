// MovingAverageSmooth: asks the window on the question's row, then SmoothValues computes.
#include "dialogs/moving_average_smooth.h"

#include <string>

#include "console/typed_answers.h"
#include "fit/smoothing.h"

int AskSmoothingWindow(Console& c, int n) {
  const int row = c.RowInWindow();
  for (;;) {
    c.Write("Enter number of points for moving average smoothing: ");
    c.ClearToLineEnd();
    const std::optional<int16_t> answer = ReadIntegerAnswer(c);
    // An unreadable answer beeps and rewrites the question over itself on the same row.
    if (!answer) {
      c.Beep();
      c.MoveCursor(1, row);
      continue;
    }
    const int w = *answer;
    if (w == 0) return 0;
    if (IsSmoothingWindow(w, n)) return w;
    c.Beep();
    c.MoveCursor(1, row);
    // The message takes the question's row for two seconds; clearing it afterwards lets the next
    // pass rewrite the question there.
    c.DeleteLine();
    c.Write("Smoothing order must be an odd integer <=  " + std::to_string(n) + " and => 3");
    c.MoveCursor(1, row);
    c.Delay(2000);
    c.DeleteLine();
  }
}

void MovingAverageSmooth(Console& c, int n, PointArray& values) {
  const int w = AskSmoothingWindow(c, n);
  if (w == 0) return;
  SmoothValues(values, n, w);
  c.WriteLn();
}
