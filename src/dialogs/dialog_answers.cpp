// Answers of the curve fitter's dialogs.
#include "dialogs/dialog_answers.h"

#include "console/typed_answers.h"
#include "dataset/fitter_formats.h"

namespace {

template <class T, class Read, class Valid>
T AskUntilValid(Console& c, std::string_view question, Read read, Valid valid) {
  // The row is taken once, before the loop, so every retry rewrites the question at column 1 of
  // that same row.
  const int row = c.RowInWindow();
  for (;;) {
    c.Write(question);
    c.ClearToLineEnd();
    std::optional<T> answer = read();
    // Both a missing number (nullopt) and one that `valid` refuses lead to the bell and the
    // question again.
    if (answer && valid(*answer)) return *answer;
    c.Beep();
    c.MoveCursor(1, row);
  }
}

}  // namespace

int16_t AskInteger(Console& c, std::string_view question,
                   const std::function<bool(int16_t)>& valid) {
  return AskUntilValid<int16_t>(
      c, question, [&] { return ReadIntegerAnswer(c); }, valid);
}

int16_t AskInteger(Console& c, std::string_view question, int lo, int hi) {
  // Both bounds are inclusive. For example, lo = 0 and hi = 5 accept 0 to 5.
  return AskInteger(c, question, [&](int16_t n) { return n >= lo && n <= hi; });
}

Real AskReal(Console& c, std::string_view question) {
  // The validator accepts every value, so only ReadRealAnswer's kFitterRange check can refuse an
  // answer.
  return AskUntilValid<Real>(
      c, question, [&] { return ReadRealAnswer(c, kFitterRange); }, [](Real) { return true; });
}
