// The curve fitter's end-of-run report: why the program ends, and goodbye.
#pragma once

#include "shell/shell_state.h"

// Installs ExitReport as the end-of-run procedure, keeping the one it replaces.
void InstallExitReport(CurveFitter& fitter);
// The report itself (installed by InstallExitReport; callable directly in tests).
void ExitReport(CurveFitter& fitter);

// The report's lines after the location line, and its closing lines, as the fault handler
// writes them.
std::string FaultReportMiddle();
std::string FaultReportClosing();
