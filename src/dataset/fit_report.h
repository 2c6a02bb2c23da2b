// The fit report on the screen and on the printer.
#pragma once

#include <string>

#include "common/console.h"
#include "common/printer.h"
#include "dataset/data_set.h"

void ShowFitReport(Console& console, const DataSet& data);
// False (with a one-line reason in `error`) when the printer could not take the report.
bool PrintFitReport(const DataSet& data, Printer& printer, std::string& error);
