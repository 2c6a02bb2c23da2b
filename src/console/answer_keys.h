// One-key answers, as every dialog of both programs reads them.
#pragma once

#include "console/console.h"

// A key code upper-cased as command and answer keys are (ASCII letters only).
inline int UpperKey(int code) {
  return code >= 'a' && code <= 'z' ? code - 32 : code;
}

// Which questions read an extended key whole, the one rule for both programs:
// - every question that waits for an answer (one-key answers through ReadAnswerKey, typed
//   lines through Console::ReadLine, the calculator's number entry) reads it whole, so an
//   arrow or a function key never leaves a stray scan code behind for the next question or
//   command to take as a letter;
// - the command loops, the menus that take their keys as the command loop does (Graph, Zap's
//   and Interpolate's choice, the scale questions) and the plot cursor read the codes as they
//   come (Console::ReadKey): the zero does nothing there and the scan code is then read as
//   its character (PgDn, 81, acts as Q), and the cursor moves by the scan codes themselves.
// Reads one key whole for an answer: an extended key answers key::kExtended.
int ReadAnswerKey(Console& console);
