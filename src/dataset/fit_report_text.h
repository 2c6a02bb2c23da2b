// The fit report's text, line by line: the same for the screen, the printer and curvada-fit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/data_set.h"

// The note on normalised variables, the heading of the point table and the coefficient
// block, line by line, as both reports write them.
std::vector<std::string> FitReportNote();
std::string FitTableHeading();
std::vector<std::string> CoefficientBlock(const DataSet& data);

// Point i of the table: its number and two values, then (after a fit) its fitted value and
// residual in the data's units, the columns joined by `separator`.
std::string PointColumnsOf(const DataSet& data, int i, std::string_view separator);
std::string FitColumnsOf(const DataSet& data, int i, std::string_view separator);

// The printed report: the note, the heading, a row per point (with the fitted values and the
// residuals while HasFit) and, after a fit, the coefficient block and a form feed. The text
// of one print job, lines ended by CR LF.
std::string FitReportJob(const DataSet& data);
