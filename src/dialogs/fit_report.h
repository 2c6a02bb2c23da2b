// The fit report on the screen and on the printer.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "dataset/data_set.h"
#include "runtime/printer.h"

// The note on normalised variables, the heading of the point table and the coefficient
// block, line by line, as both reports write them.
std::vector<std::string> FitReportNote();
std::string FitTableHeading();
std::vector<std::string> CoefficientBlock(const DataSet& data);

// The screen report after a fit: the note, the table of points (if the user asks for it,
// pausing before every 21st row) and the coefficient block.
void ShowFitReport(Console& console, const DataSet& data);

// The printed report: the note, the heading, a row per point (with the fitted values and the
// residuals while HasFit) and, after a fit, the coefficient block and a form feed. The text
// of one print job, lines ended by CR LF.
std::string FitReportJob(const DataSet& data);
// Prints FitReportJob. False (with a one-line reason in `error`) when the printer could not
// take the report.
bool PrintFitReport(const DataSet& data, Printer& printer, std::string& error);
