// The calculator's screens: the notice at start-up and the one screen of every quantity.
#pragma once

#include <string>
#include <vector>

#include "atmosphere/atmosphere_state.h"
#include "atmosphere/baromix_version.h"
#include "console/console.h"

// Rows 1 to 22 of the calculator screen.
inline constexpr int kScreenRows = 22;

// Installs the end-of-run report, shows the notice and waits until a key is available (the
// key stays unread).
void ShowNotice(Console& console);

// The calculator screen's rows as text. A value wider than its field pushes the rest of its
// row to the right.
std::vector<std::string> ScreenRows(const AtmosphereState& state);
// Clears the screen and writes the rows from row 1; the cursor ends in column 1 of row 23.
void ShowScreen(Console& console, const AtmosphereState& state);

// True when every quantity of `state` is a number inside the six-byte range and every row of
// the screen fits on its own row. Entries that would break this are refused.
bool ScreenCanShow(const AtmosphereState& state);
