// The fixed screens that frame every command of the curve fitter.
#pragma once

#include "shell/shell_state.h"

// CO80 text mode, the version and free-memory line, the maker's line and the menu line, which
// stays the current window.
void ShowMenu(CurveFitter& fitter);
// Yellow on black, the whole screen, cleared.
void CommandScreen(CurveFitter& fitter);
// A cleared screen whose row 1 is the window (white on blue; BW80 on a monochrome display).
void MenuLineScreen(CurveFitter& fitter);
void FarewellScreen(CurveFitter& fitter);
// "HIT RETURN FOR COMMAND MENU" in a 30-column window on row 25; does not wait.
void ShowMenuPrompt(CurveFitter& fitter);
// The no-data message on the first row of the current window, shown whole even where the
// window is the narrow prompt window.
void NoDataError(CurveFitter& fitter);
// ColorDisplay from what the terminal can show.
void DetectDisplay(CurveFitter& fitter, bool colour_capable);
// Installs ExitReport, shows the notice and waits until a key is available.
void NoticeScreen(CurveFitter& fitter);

// The free memory figure of the menu screen: the system's available memory in bytes.
long FreeMemoryBytes();
