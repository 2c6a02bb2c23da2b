// The CSV report: one rectangular table with one header line, the one --csv-table names
// (coefficients by default), so that pandas, R or a spreadsheet load it as it is. Numbers in the
// shortest form that reads back, or at --digits significant digits; an undefined one is "n/a".
#include "fitcli/batch_report.h"
#include "fitcli/point_figures.h"
#include "fitcli/report_numbers.h"
#include "numbers/number_format.h"

namespace {

// A table's rows as they are built: cells joined by commas, one line a row.
class CsvText {
 public:
  // With no digits, each number takes the shortest form that reads back; otherwise it takes that
  // many significant digits.
  explicit CsvText(std::optional<int> digits) : digits_(digits) {}
  CsvText& Number(const Figure& f) { return Cell(ProgramText(f, digits_)); }
  CsvText& Count(long n) { return Cell(std::to_string(n)); }
  // Always two cells, low then high. An absent interval writes two n/a cells, so a row keeps the
  // header's column count.
  CsvText& Pair(const std::optional<Interval>& i) {
    return Number(i ? Figure(i->low) : std::nullopt).Number(i ? Figure(i->high) : std::nullopt);
  }
  // A comma goes before every cell except a row's first, and the cell's text is written as given.
  CsvText& Cell(const std::string& cell) {
    if (!first_) text_ += ",";
    text_ += cell;
    first_ = false;
    return *this;
  }
  // Ends the row.
  void End() {
    text_ += "\n";
    // Resetting first_ lets the next row start without a leading comma.
    first_ = true;
  }
  std::string Take() { return std::move(text_); }

 private:
  std::optional<int> digits_;
  std::string text_;
  bool first_ = true;
};

void Coefficients(const BatchReport& report, CsvText& csv) {
  for (const CoefficientEstimate& c : report.fit.coefficients) {
    csv.Count(c.power).Number(c.estimate).Number(c.std_error).Pair(c.ci);
    csv.End();
  }
}

void Summary(const BatchReport& report, CsvText& csv) {
  const ReportFitResult& fit = report.fit;
  // The order of these calls must match the kSummary header's sixteen columns, one cell per name.
  csv.Count(fit.points).Count(fit.order).Number(fit.r_squared).Number(fit.adjusted_r_squared);
  csv.Number(fit.residual_sd).Count(fit.dof).Number(fit.condition_number);
  csv.Number(report.largest.value).Number(report.largest.x);
  csv.Number(report.largest.percent_of_full_scale);
  csv.Cell(WeightingName(report));
  const std::optional<ChiSquare>& chi = fit.chi_square;
  csv.Number(chi ? Figure(chi->value) : std::nullopt);
  // The chi-squared dof is a count, not a Figure, so its n/a is written as a plain cell.
  if (chi)
    csv.Count(chi->dof);
  else
    csv.Cell("n/a");
  csv.Number(chi ? chi->reduced : std::nullopt).Number(chi ? chi->probability : std::nullopt);
  csv.Number(fit.r_squared_about);
  csv.End();
}

void Selection(const BatchReport& report, CsvText& csv) {
  if (!report.selection) return;
  // Without --order auto there is no selection, so the table is its header alone.
  for (const SelectionRow& r : report.selection->rows) {
    csv.Count(r.order).Number(r.residual_sd).Number(r.adjusted_r_squared).Number(r.aicc);
    csv.Number(r.bic).Number(r.press_rms).Cell(r.exact ? "true" : "false");
    csv.End();
  }
}

void Points(const BatchReport& report, CsvText& csv) {
  for (const PointFigures& p : PointTable(report)) {
    const PointDiagnostics& d = p.diagnostics;
    csv.Number(p.x).Number(p.y).Number(p.fitted).Number(p.residual);
    csv.Number(d.leverage).Number(d.standardised).Number(d.studentised).Number(d.cooks_distance);
    // The robust columns are added here and to the header in CsvReport together, and each step
    // needs the other.
    if (report.robust) csv.Number(p.weight).Cell(p.outlier ? "true" : "false");
    csv.End();
  }
}

void At(const BatchReport& report, CsvText& csv) {
  for (const ValueAt& v : report.at) {
    csv.Number(v.x).Number(v.y).Pair(v.confidence).Pair(v.prediction);
    csv.Cell(Extrapolated(report, v.x) ? "true" : "false");
    csv.End();
  }
}

// One row a coefficient: its power, then its covariance with a0 .. ak.
void Covariance(const BatchReport& report, CsvText& csv) {
  // The covariance is read row-major with order + 1 rows. For order 2, size is 3, and the
  // covariance of a1 with a2 sits at index 1 * 3 + 2 = 5.
  const int size = report.fit.order + 1;
  for (int i = 0; i < size; ++i) {
    csv.Count(i);
    for (int j = 0; j < size; ++j) csv.Number(report.fit.covariance[i * size + j]);
    csv.End();
  }
}

// The covariance table's header: power, a0 .. ak.
std::string CovarianceHeader(int order) {
  std::string header = "power";
  // Order 2 gives "power,a0,a1,a2", one column per covariance entry written by Covariance.
  for (int j = 0; j <= order; ++j) header += ",a" + std::to_string(j);
  return header;
}

// The lack-of-fit test always makes exactly one row.
void LackOfFitRow(const BatchReport& report, CsvText& csv) {
  const LackOfFit l = ReportLackOfFit(report);
  csv.Count(l.distinct_x).Count(l.lack_dof).Count(l.pure_dof).Number(l.lack_ss).Number(l.pure_ss);
  csv.Number(l.f).Number(l.probability).End();
}

// One row for each X of each Y; a Y without one has a row with n/a for X.
void Solve(const BatchReport& report, CsvText& csv) {
  for (const InverseResult& r : report.solved) {
    // A Y with no solution still gets a row: the Y and three n/a cells, four cells like the
    // header.
    if (r.values.empty()) csv.Number(r.y).Number({}).Number({}).Number({}).End();
    for (const InverseValue& v : r.values)
      csv.Number(r.y).Number(v.x).Number(v.low).Number(v.high).End();
  }
}

}  // namespace

std::string CsvReport(const BatchReport& report) {
  // Each entry pairs a table with its header and its row writer. The covariance header is null
  // because its columns depend on the order.
  const struct {
    CsvTable table;
    const char* header;
    void (*rows)(const BatchReport&, CsvText&);
  } tables[] = {
      {CsvTable::kCoefficients, "power,estimate,std_error,ci_low,ci_high", Coefficients},
      {CsvTable::kSummary,
       "points,order,r_squared,adjusted_r_squared,residual_sd,dof,condition_number,"
       "max_abs_residual,max_abs_residual_x,max_abs_residual_percent_of_full_scale,weighting,"
       "chi_squared,chi_squared_dof,reduced_chi_squared,chi_squared_probability,r_squared_about",
       Summary},
      {CsvTable::kSelection, "order,residual_sd,adjusted_r_squared,aicc,bic,press_rms,exact",
       Selection},
      {CsvTable::kPoints,
       "x,y,fitted,residual,leverage,standardised_residual,studentised_residual,cooks_distance",
       Points},
      {CsvTable::kAt,
       "x,y,confidence_low,confidence_high,prediction_low,prediction_high,extrapolated", At},
      {CsvTable::kCovariance, nullptr, Covariance},
      {CsvTable::kSolve, "y,x,x_low,x_high", Solve},
      {CsvTable::kLackOfFit,
       "distinct_x,lack_of_fit_dof,pure_error_dof,lack_of_fit_ss,pure_error_ss,f,probability",
       LackOfFitRow},
  };
  CsvText csv(report.digits);
  std::string header;
  // Each CsvTable value appears once in the list, so at most one entry matches. When none does,
  // the report is a lone newline.
  for (const auto& t : tables)
    if (t.table == report.csv_table) {
      header = t.header ? t.header : CovarianceHeader(report.fit.order);
      if (t.table == CsvTable::kPoints && report.robust) header += ",weight,outlier";
      t.rows(report, csv);
    }
  // The header line comes first, then the rows, each ending in its own newline.
  return header + "\n" + csv.Take();
}
