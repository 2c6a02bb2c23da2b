// The fit report on the screen and on the printer.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/data_set.h"
#include "dataset/fit_report_text.h"
#include "runtime/printer.h"

// The screen report after a fit: the note, the table of points (if the user asks for it,
// pausing before every 21st row) and the coefficient block.
void ShowFitReport(Console& console, const DataSet& data);

// Prints FitReportJob; refused (the printer's file and the reason) when the printer could not
// take the report.
Outcome<> PrintFitReport(const DataSet& data, Printer& printer);
