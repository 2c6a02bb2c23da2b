// Answers of the curve fitter's dialogs: one key, or a number asked until it is valid.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/answer_keys.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "numbers/real.h"

// Ask until valid: the question is written where the cursor stands, the rest of the line is
// cleared and one number is read from a typed line (the rest of the line is discarded). An
// answer that is no number, or that `valid` refuses, gets two bells and the question again
// at column 1 of the same row.
int16_t AskInteger(Console& console, std::string_view question,
                   const std::function<bool(int16_t)>& valid);
// The same for an integer in lo..hi.
int16_t AskInteger(Console& console, std::string_view question, int lo, int hi);
// The same for a real in the build's range.
Real AskReal(Console& console, std::string_view question);
