// The --points table: each figure tested for the double's range once, for all three reports.
#include "fitcli/point_figures.h"

std::vector<PointFigures> PointTable(const BatchReport& report) {
  std::vector<PointFigures> table;
  table.reserve(report.x.size());
  // A robust fit's points carry their final weights instead: least-squares leverages and
  // residual scales do not describe a fit that weighs its points by their residuals.
  const std::vector<PointDiagnostics> diagnostics =
      report.robust
          ? std::vector<PointDiagnostics>(report.x.size())
          : PointDiagnosticsOf(report.fit.model, report.x, report.y, report.scaled_weights);
  for (size_t i = 0; i < report.x.size(); ++i) {
    const double x = report.x[i];
    const double y = report.y[i];
    const Figure fitted = FiniteOrNone(FittedValue(report.fit.model, x));
    const Figure residual = fitted ? FiniteOrNone(y - *fitted) : Figure();
    PointFigures point{x, y, fitted, residual, {}, false, diagnostics[i]};
    if (i < report.robust_weights.size()) {
      point.weight = report.robust_weights[i];
      point.outlier = report.robust == RobustMethod::kBisquare && *point.weight == 0;
    }
    table.push_back(point);
  }
  return table;
}

LackOfFit ReportLackOfFit(const BatchReport& report) {
  if (report.robust) return {};  // pure error is a least-squares split of the residual sum
  return LackOfFitOf(report.fit.model, report.x, report.y, report.scaled_weights,
                     report.user_weight_exponent);
}

std::vector<std::string> NonFiniteNotes(const BatchReport& report, OutputFormat format) {
  const bool shown =
      format == OutputFormat::kCsv ? report.csv_table == CsvTable::kPoints : report.with_points;
  if (!shown) return {};
  const std::vector<PointFigures> table = PointTable(report);
  size_t fitted = 0, residual = 0;
  for (const PointFigures& p : table) {
    fitted += !p.fitted;
    residual += !p.residual;
  }
  const std::string of = " of " + std::to_string(table.size()) + " points";
  std::vector<std::string> notes;
  if (fitted > 0)
    notes.push_back("the fitted value of " + std::to_string(fitted) + of +
                    " is n/a: beyond the double's range");
  if (residual > 0)
    notes.push_back("the residual of " + std::to_string(residual) + of +
                    " is n/a: beyond the double's range");
  return notes;
}
