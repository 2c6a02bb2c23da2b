// The --points table: each figure tested for the double's range once, for all three reports.
#include "fitcli/point_figures.h"

std::vector<PointFigures> PointTable(const BatchReport& report) {
  std::vector<PointFigures> table;
  table.reserve(report.x.size());
  const std::vector<PointDiagnostics> diagnostics =
      PointDiagnosticsOf(report.fit.model, report.x, report.y, report.scaled_weights);
  for (size_t i = 0; i < report.x.size(); ++i) {
    const double x = report.x[i];
    const double y = report.y[i];
    const Figure fitted = FiniteOrNone(FittedValue(report.fit.model, x));
    const Figure residual = fitted ? FiniteOrNone(y - *fitted) : Figure();
    table.push_back({x, y, fitted, residual, diagnostics[i]});
  }
  return table;
}

LackOfFit ReportLackOfFit(const BatchReport& report) {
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
