// The CSV report: the coefficient table, then --points, --at, the selection table and the
// curve fitter's normalised figures, each after an empty line with its own header. Numbers in the
// shortest form that reads back.
#include "fitcli/batch_report.h"
#include "fitcli/point_figures.h"
#include "numbers/number_format.h"

namespace {

std::string Cell(const Figure& f) {
  return f ? ShortestText(*f) : "n/a";
}

std::string Pair(const std::optional<Interval>& i) {
  if (!i) return "n/a,n/a";
  return ShortestText(i->low) + "," + ShortestText(i->high);
}

}  // namespace

std::string CsvReport(const BatchReport& report) {
  std::string out = "power,estimate,std_error,ci_low,ci_high\n";
  for (const CoefficientEstimate& c : report.fit.coefficients)
    out += std::to_string(c.power) + "," + ShortestText(c.estimate) + "," + Cell(c.std_error) +
           "," + Pair(c.ci) + "\n";
  if (report.with_points) {
    out += "\nx,y,fitted,residual\n";
    for (const PointFigures& p : PointTable(report))
      out += ShortestText(p.x) + "," + ShortestText(p.y) + "," + Cell(p.fitted) + "," +
             Cell(p.residual) + "\n";
  }
  if (!report.at.empty()) {
    out += "\nx,y,confidence_low,confidence_high,prediction_low,prediction_high\n";
    for (const ValueAt& v : report.at)
      out += ShortestText(v.x) + "," + ShortestText(v.y) + "," + Pair(v.confidence) + "," +
             Pair(v.prediction) + "\n";
  }
  if (report.selection) {
    out += "\norder,residual_sd,adjusted_r_squared,aicc,bic,press_rms\n";
    for (const SelectionRow& r : report.selection->rows)
      out += std::to_string(r.order) + "," + Cell(r.residual_sd) + "," +
             Cell(r.adjusted_r_squared) + "," + Cell(r.aicc) + "," + Cell(r.bic) + "," +
             Cell(r.press_rms) + "\n";
  }
  if (const DataSet* d = report.normalised) {
    out += "\nnormalised,value,error\n";
    out += "xavg," + ShortestText(d->Xavg) + ",\n";
    out += "favg," + ShortestText(d->Favg) + ",\n";
    for (int k = 1; k <= d->CoefficientCount; ++k)
      out += "A" + std::to_string(k) + "," + ShortestText(d->Coefficients[k]) + "," +
             ShortestText(d->CoefficientErrors[k]) + "\n";
  }
  return out;
}
