// The curve fitter's commands and the dialogs the command loop owns.
#pragma once

#include "common/answer_keys.h"
#include "shell/shell_state.h"

// Start-up from the console on (graphics, break checking, display, notice, flags), then the
// command loop, which only ends by ending the program.
[[noreturn]] void CommandLoop(CurveFitter& fitter, bool colour_capable);
// Runs the command of one (upper-cased) key.
void RunCommand(CurveFitter& fitter, int key);

void LsqFitDialog(CurveFitter& fitter);
void GraphMenu(CurveFitter& fitter);
void InterpolationChoice(CurveFitter& fitter);
void ZapDialog(CurveFitter& fitter);
void HelpViewer(CurveFitter& fitter);
void DirCommand(CurveFitter& fitter);
