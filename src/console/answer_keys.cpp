// One-key answers: the whole-key reading of the console, under the name the dialogs use.
#include "console/answer_keys.h"

int ReadAnswerKey(Console& console) {
  return console.ReadWholeKey();
}
