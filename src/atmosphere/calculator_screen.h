// The calculator's screens on the console: the notice at start-up and the one screen of every
// quantity (its rows are screen_rows.h's).
#pragma once

#include "airdata/atmosphere_state.h"
#include "console/console.h"

// Installs the end-of-run report, shows the notice and waits until a key is available (the
// key stays unread).
void ShowNotice(Console& console);

// Clears the screen and writes the rows from row 1; the cursor ends in column 1 of row 23.
void ShowScreen(Console& console, const AtmosphereState& state);
