// curvada-fit's X values to evaluate the fit at: --at X (repeated), --at START:STOP:COUNT (COUNT
// values evenly spaced from START to STOP, both included) and --at-file FILE (a column of X
// values, read as the column files are).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numbers/real.h"
#include "numbers/refusal.h"

// Most values one --at START:STOP:COUNT may ask for.
inline constexpr long kMostAtCount = 100000;

// The values of one --at text, appended to `at`; a usage error ("--at", why) when it is neither
// a number nor START:STOP:COUNT with COUNT from 2 to kMostAtCount.
Outcome<> ReadAtText(const std::string& text, std::vector<Real>& at);

// The X values of an --at-file's text: its first numeric column (column_file.h). A refusal's
// Text() names the line and why.
Outcome<std::vector<Real>> XValuesOfText(std::string_view text);
