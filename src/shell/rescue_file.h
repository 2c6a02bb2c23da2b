// The rescue file: when the curve fitter ends any other way than Quit while it holds points,
// they (and the fit, if any) are written in the data file format to a new file in the start-up
// directory (or the home directory when that one cannot take it), CURVADA-RESCUE.dat or
// CURVADA-RESCUE-2.dat and so on, never over another file.
#pragma once

#include <string>

#include "dataset/data_set.h"

// True when there are points worth keeping: a data set, or points typed so far.
bool HoldsPoints(const DataSet& data);

// What is rescued: the held data set `data` and, while K or F runs, the points it has
// collected so far (`incoming`, nullptr otherwise), written after the held ones as a second
// data set. A reader takes the first set, so the held points are what a rescue gives back.

// Writes the rescue file now, in the start-up directory or, where that cannot take it, in the
// home directory; returns its path, or "" when nothing was held or nothing could be written.
std::string WriteRescueFile(const DataSet& data, const DataSet* incoming,
                            const std::string& start_directory);
// Writes the rescue file and returns the report's line on it: where the points were saved, or
// that they could not be; "" when nothing was held.
std::string RescueReportLine(const DataSet& data, const DataSet* incoming,
                             const std::string& start_directory);

// The fault handler cannot format numbers: it writes a copy of the data file kept up to date
// here (call it whenever the program waits for a key; it does the work only when the data set
// has changed).
void PrepareFaultRescue(const std::string& start_directory);
void KeepFaultRescueCopy(const DataSet& data, const DataSet* incoming);
// The fault handler's hook: async-signal-safe. Returns the report's line (as RescueReportLine
// gives it, with a line end), or nullptr when nothing was held.
const char* RescueFromFault();
