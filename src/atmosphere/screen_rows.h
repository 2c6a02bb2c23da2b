// The calculator screen's rows as text, and whether a state can be shown on them: pure, so
// that the command table, the reports and the screen share them without a console.
#pragma once

#include <string>
#include <vector>

#include "airdata/atmosphere_state.h"

// Rows 1 to 22 of the calculator screen.
inline constexpr int kScreenRows = 22;

// The calculator screen's rows as text. A value wider than its field pushes the rest of its
// row to the right.
std::vector<std::string> ScreenRows(const AtmosphereState& state);

// True when every quantity of `state` is a number inside the six-byte range and every row of
// the screen fits on its own row. Entries that would break this are refused.
bool ScreenCanShow(const AtmosphereState& state);
