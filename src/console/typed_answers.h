// Typed answers of the curve fitter: number and text questions answered with a console line.
//
// A number question reads lines until one holds a token (empty lines are skipped), takes the
// first token and discards the rest of the line. nullopt means an input error, which the
// asking dialog answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "numbers/real.h"

std::optional<int16_t> ReadIntegerAnswer(Console& console);
std::optional<Real> ReadRealAnswer(Console& console, const RealRange& range);
// One whole line, cut to `max_length` characters.
std::string ReadTextAnswer(Console& console, size_t max_length);
