// The end-of-run report both programs show: why the program ends (Ctrl-Break, or a fault with
// its code and location), and goodbye. Each program supplies its own lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

struct EndOfRunTexts {
  std::vector<std::string> gremlin;  // after the location line and an empty line
  std::vector<std::string> closing;  // after an empty line: the request and name lines
  std::string thanks;                // the last line of every report
};

// Writes the report for the run time's exit code and fault location at the cursor (the caller
// has reset the screen). `rescue_line`, when not empty, follows the Ctrl-Break line or the
// GREMLIN lines; it names a host path, so it is UTF-8.
void WriteEndOfRunReport(Console& console, const EndOfRunTexts& texts,
                         const std::string& rescue_line = {});

// The same report as the fault handler writes it: the text after the location line, and the
// closing text (see InstallFaultHandler).
std::string FaultReportMiddle(const EndOfRunTexts& texts);
std::string FaultReportClosing(const EndOfRunTexts& texts);

// Installs `report` as the end-of-run procedure, keeping the one it replaces: after the report
// it hands over to that one with the fault cleared, so the process ends with 0.
void InstallEndOfRunReport(std::function<void()> report);
