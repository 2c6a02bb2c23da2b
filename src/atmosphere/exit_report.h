// The calculator's end-of-run report: why the program ends, and goodbye.
#pragma once

#include <string>

#include "console/console.h"

// Installs ExitReport as the end-of-run procedure, keeping the one it replaces: after the
// report it hands over to that one with the fault cleared, so the process ends with 0.
void InstallExitReport(Console& console);
// The report itself (installed by InstallExitReport; callable directly in tests).
void ExitReport(Console& console);

// The report's lines after the location line, and its closing lines, as the fault handler
// writes them.
std::string FaultReportMiddle();
std::string FaultReportClosing();
