// The --points table's figures, shared by the three reports: a fitted value or residual beyond
// the double's range is no figure (n/a in text and CSV, null in JSON), never "INF" or "inf",
// and a note says which figures were left out and why.
#pragma once

#include <string>
#include <vector>

#include "fit/fit_diagnostics.h"
#include "fitcli/batch_report.h"

struct PointFigures {
  double x;
  double y;
  Figure fitted;                 // none when beyond the double's range
  Figure residual;               // y - fitted; none when either is beyond it
  Figure weight;                 // --robust: the point's final weight; none without
  bool outlier = false;          // --robust bisquare: weighed 0
  PointDiagnostics diagnostics;  // leverage, standardised and studentised residual, Cook's D
};

// The fitted value, residual and diagnostics of every point of the report (what --points and
// the CSV points table show).
std::vector<PointFigures> PointTable(const BatchReport& report);

// The lack-of-fit test of the report's fit of its points (what --points and the CSV
// lack_of_fit table show).
LackOfFit ReportLackOfFit(const BatchReport& report);

// One note for each kind of figure of the --points table that is not a number ("the residual
// of 2 of 4 points is n/a: beyond the double's range"); empty when every figure is one, or
// when the report in `format` shows no point table.
std::vector<std::string> NonFiniteNotes(const BatchReport& report, OutputFormat format);
