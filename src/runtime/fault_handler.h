// The run-time fault report for signals that mean a defect: SIGFPE (200), SIGSEGV and SIGBUS
// (216), SIGILL and SIGABRT (217). The handler runs on its own stack and uses only
// async-signal-safe calls and text prepared in advance: it gives the terminal back, lets the
// program rescue its data, writes the report and ends the process with status 0.
#pragma once

#include <string>

// Installs the handlers. The report shows its two lines "Critical ERROR Code: " and "at
// program location: ", then `middle`, the rescue line if any, then `closing` (both prepared
// now and copied).
void InstallFaultHandler(const std::string& middle, const std::string& closing);

// Called by the handler first, to give the terminal back before anything is written; must be
// async-signal-safe. The terminal sets it when it takes the terminal.
using FaultRestoreHook = void (*)();
void SetFaultRestoreHook(FaultRestoreHook hook);

// Called by the handler before the report is written; must be async-signal-safe. It may return
// a line to show between `middle` and `closing` (or nullptr).
using FaultRescueHook = const char* (*)();
void SetFaultRescueHook(FaultRescueHook hook);

// The fault code of a signal number (0 for a signal that is not a fault).
int FaultCodeOf(int sig);
