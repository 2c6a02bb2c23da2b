// The curve fitter's commands and the dialogs the command loop owns.
#pragma once

#include "console/answer_keys.h"
#include "shell/shell_state.h"

// Start-up from the console on (graphics, break checking, display, notice, flags), then the
// command loop, which only ends by ending the program.
[[noreturn]] void CommandLoop(CurveFitter& fitter, bool colour_capable);
// Runs the command of one (upper-cased) key; a key that is no command does nothing.
void RunCommand(CurveFitter& fitter, int key);

// The commands' runs. Each starts on the screen its entry in the command table shows before it
// and leaves the screen its entry shows after it to the table.

// K and F: points into a fresh data set that replaces the held one only when points were
// typed or a file was read.
void KbdInputCommand(CurveFitter& fitter);
void FileInputCommand(CurveFitter& fitter);
// The file named on the command line (ShellState::StartFile), read as F reads it.
void StartFileCommand(CurveFitter& fitter);
// K, F and E make the points new: any fit is gone and the scales must follow them.
void PointsReplaced(CurveFitter& fitter);
// On the command screen: sort, ask the order, fit and report.
void LsqFitDialog(CurveFitter& fitter);
// On the menu line screen: the Graph sub-menu, then the menu or a plot (no prompt after it).
void GraphMenu(CurveFitter& fitter);
// On the command screen: manual or graphical interpolation; shows its own prompt after them.
void InterpolationChoice(CurveFitter& fitter);
// On the command screen: what to smooth, and the smoothing.
void ZapDialog(CurveFitter& fitter);
void HelpViewer(CurveFitter& fitter);
void DirCommand(CurveFitter& fitter);
