/*
 * Shows and prints nothing; PrintFitReport returns true without setting the error text.
 */
#include "dataset/fit_report.h"

void ShowFitReport(Console&, const DataSet&) {}
bool PrintFitReport(const DataSet&, Printer&, std::string&) {
  return true;
}
