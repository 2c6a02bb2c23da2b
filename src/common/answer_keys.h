// One-key answers, as every dialog of both programs reads them.
#pragma once

#include "common/console.h"

// A key code upper-cased as command and answer keys are (ASCII letters only).
inline int UpperKey(int code) {
  return code >= 'a' && code <= 'z' ? code - 32 : code;
}

// Reads one key. An extended key is read whole (its scan code too) and answers as
// key::kExtended, so an arrow or a function key never leaves a stray scan code behind for the
// next question or command to take as a letter.
int ReadAnswerKey(Console& console);
