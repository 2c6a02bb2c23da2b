// The text report, for people: what was read, the coefficients in the data's own units with
// their intervals, the figures of the fit, the condition of the system solved, then --at,
// --solve, --points and the order selection table. Numbers by the %g rule at 10 significant
// digits (or --digits), one form a column, so that the tables stay within 100 columns at that
// precision.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dataset/fit_report_text.h"
#include "fit/robust_fit.h"
#include "fitcli/batch_report.h"
#include "fitcli/point_figures.h"
#include "fitcli/report_numbers.h"
#include "numbers/number_format.h"

namespace {

std::string Percent(double level) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g%%", level);
  return buffer;
}

std::string FixedOne(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// a0 + a1 x + ... + ak x^k, written out for orders 1 and 2.
std::string Polynomial(int order) {
  const std::string k = std::to_string(order);
  if (order == 1) return "a0 + a1 x";
  if (order == 2) return "a0 + a1 x + a2 x^2";
  return "a0 + a1 x + ... + a" + k + " x^" + k;
}

// A column of numbers under `header`.
TextColumn Numbers(std::string header, const std::vector<Figure>& values, int digits) {
  return {std::move(header), NumberColumn(values, digits)};
}

// A column of whole numbers under `header`.
TextColumn Counts(std::string header, const std::vector<long>& values) {
  TextColumn column{std::move(header), {}};
  for (long v : values) column.cells.push_back(std::to_string(v));
  return column;
}

// The line that states the weight convention, empty without weights.
std::string WeightLine(const BatchReport& report) {
  switch (report.fit.weighting) {
    case WeightKind::kRelative:
      return "Weights: " + report.weight_column +
             ", relative: the variance of F(X) proportional to 1/w,\n"
             "  the covariance scaled by the residual variance\n";
    case WeightKind::kSigma:
      return "Uncertainties: " + report.weight_column +
             ", the absolute standard uncertainty of F(X): weights 1/sigma^2,\n"
             "  the covariance not rescaled, intervals from the normal distribution\n";
    case WeightKind::kNone:
      break;
  }
  return "";
}

// The chi-squared lines of a fit to points of known uncertainty, empty without.
std::string ChiSquareLines(const ReportFitResult& fit, int digits) {
  if (!fit.chi_square) return "";
  const ChiSquare& chi = *fit.chi_square;
  return "chi-squared                  " + GeneralText(chi.value, digits) + " (" +
         std::to_string(chi.dof) + " degrees of freedom)\n" + "reduced chi-squared          " +
         GeneralText(chi.reduced, digits) + "\n" + "chi-squared probability      " +
         GeneralText(chi.probability, digits) + " (of a chi-squared at least this large)\n";
}

// The robust method's line: the method, the iteration, and where its standard errors come from.
std::string RobustLines(const BatchReport& report, int digits) {
  if (!report.robust) return "";
  const bool bisquare = *report.robust == RobustMethod::kBisquare;
  return std::string("Robust: ") +
         (bisquare ? "Tukey's bisquare (c = " + ShortestText(kBisquareTuning) +
                         "), from the converged Huber fit"
                   : "Huber (c = " + ShortestText(kHuberTuning) + "), from least squares") +
         ", " + std::to_string(report.robust_steps) + " reweighting steps;\n" +
         "  scale s = median |residual| / 0.6745 = " + GeneralText(report.robust_scale, digits) +
         ", standard errors by Huber's H1\n";
}

// What the residual standard deviation means under weights.
std::string ResidualSdNote(WeightKind weighting) {
  if (weighting == WeightKind::kRelative) return " (of a point of weight 1)";
  if (weighting == WeightKind::kSigma) return " (in units of sigma)";
  return "";
}

// The first lines: what was read, what was skipped, the order and the model.
std::string ReadLines(const BatchReport& report) {
  const ReportFitResult& fit = report.fit;
  std::string out = std::to_string(fit.points) + " points read from " + report.source + " (" +
                    report.description + ")\n";
  if (!report.index_note.empty()) out += "(" + report.index_note + ")\n";
  if (!report.skipped.empty()) out += "(" + report.skipped + ")\n";
  out += "Order " + std::to_string(fit.order);
  if (report.selection) {
    const OrderSelection& sel = *report.selection;
    const auto recommended = std::find_if(sel.rows.begin(), sel.rows.end(), [&](const auto& r) {
      return r.order == sel.recommended;
    });
    const bool exact = recommended != sel.rows.end() && recommended->exact;
    out += exact ? " (the lowest exact fit of orders " : " (the lowest AICc of orders ";
    out += std::to_string(sel.rows.front().order) + " to " + std::to_string(sel.rows.back().order) +
           ")";
  }
  out += ": F(X) = " + Polynomial(fit.order) + "\n";
  if (!report.constraints.empty()) {
    std::string held;
    for (const FitConstraint& c : report.constraints)
      held += std::string(held.empty() ? "" : "; ") +
              (c.power ? "a" + std::to_string(*c.power) + " = " + GeneralText(c.value, kTextDigits)
                       : "F(" + GeneralText(c.x, kTextDigits) +
                             ") = " + GeneralText(c.value, kTextDigits));
    out += "Constrained: " + held + "\n";
  }
  out += WeightLine(report);
  out += RobustLines(report, kTextDigits);
  return out;
}

// The coefficients with their standard errors and confidence intervals.
std::string CoefficientTable(const BatchReport& report, int digits) {
  const std::string level = Percent(report.fit.level);
  std::vector<long> powers;
  std::vector<Figure> estimate, error, low, high;
  for (const CoefficientEstimate& c : report.fit.coefficients) {
    powers.push_back(c.power);
    estimate.push_back(c.estimate);
    error.push_back(c.std_error);
    low.push_back(c.ci ? Figure(c.ci->low) : std::nullopt);
    high.push_back(c.ci ? Figure(c.ci->high) : std::nullopt);
  }
  return TableText({Counts("power", powers), Numbers("estimate", estimate, digits),
                    Numbers("std_error", error, digits), Numbers(level + " ci_low", low, digits),
                    Numbers(level + " ci_high", high, digits)});
}

// The figures of the fit, one a line, and the warning of an ill-conditioned system.
std::string FigureLines(const BatchReport& report, int digits) {
  const ReportFitResult& fit = report.fit;
  std::string out;
  out += "R-squared                    " + GeneralText(fit.r_squared, digits);
  std::vector<std::string> notes;
  if (fit.r_squared && report.robust)
    notes.push_back("weighted by the final robust weights");
  else if (fit.r_squared && fit.weighting != WeightKind::kNone)
    notes.push_back("weighted");
  if (fit.r_squared_about)
    notes.push_back("about F(X) = " + GeneralText(*fit.r_squared_about, digits) +
                    ", the value a constraint fixes");
  for (size_t i = 0; i < notes.size(); ++i) out += (i == 0 ? " (" : ", ") + notes[i];
  out += notes.empty() ? "\n" : ")\n";
  out += "adjusted R-squared           " + GeneralText(fit.adjusted_r_squared, digits) + "\n";
  out += "residual standard deviation  " + GeneralText(fit.residual_sd, digits) +
         (report.robust     ? " (the robust scale s)"
          : fit.residual_sd ? ResidualSdNote(fit.weighting)
                            : "") +
         "\n";
  out += "degrees of freedom           " + std::to_string(fit.dof) + "\n";
  out += ChiSquareLines(fit, digits);
  const LargestResidual& largest = report.largest;
  out += "largest residual             " + GeneralText(largest.value, digits) +
         " at X = " + GeneralText(largest.x, digits);
  if (largest.percent_of_full_scale)
    out +=
        ", " + GeneralText(largest.percent_of_full_scale, std::min(digits, 3)) + "% of full scale";
  out += "\n";
  const double safe = SafeDigits(fit.digits_at_risk);
  // The fit is computed in double-double: the risk comes off its digits, not a double's.
  out += "condition number (1-norm)    " + GeneralText(fit.condition_number, digits) + ", " +
         FixedOne(fit.digits_at_risk) + " of " + FixedOne(kWorkingDigits) +
         " computed digits at risk, " + FixedOne(safe) + " safe\n";
  if (safe < kDigitsWorthWarning)
    out += "Warning: the system solved is so ill-conditioned that fewer than " +
           std::to_string(static_cast<int>(kDigitsWorthWarning)) +
           " digits of the figures are safe; try a lower order.\n";
  return out;
}

// One matrix of the coefficients (covariance or correlation) as a table under `title`: a row
// and a column a power.
std::string MatrixTable(const std::string& title, const std::vector<Figure>& elements, int order,
                        int digits) {
  const int size = order + 1;
  std::vector<long> powers;
  for (int i = 0; i < size; ++i) powers.push_back(i);
  // One form for the whole matrix, so that the two copies of a symmetric element read alike.
  const std::vector<std::string> cells = NumberColumn(elements, digits);
  std::vector<TextColumn> columns{Counts("power", powers)};
  for (int j = 0; j < size; ++j) {
    TextColumn column{"a" + std::to_string(j), {}};
    for (int i = 0; i < size; ++i) column.cells.push_back(cells[i * size + j]);
    columns.push_back(std::move(column));
  }
  return title + "\n" + TableText(columns);
}

// The covariance and correlation matrices of the coefficients (--covariance).
std::string CovarianceText(const ReportFitResult& fit, int digits) {
  std::string out =
      MatrixTable("Covariance of the coefficients:", fit.covariance, fit.order, digits);
  out += "\n" + MatrixTable("Correlation of the coefficients:", fit.correlation, fit.order,
                            std::min(digits, 6));
  if (std::any_of(fit.coefficients.begin(), fit.coefficients.end(),
                  [](const CoefficientEstimate& c) { return c.fixed; }))
    out += "A held coefficient varies with nothing: its covariance is 0, its correlation n/a.\n";
  return out;
}

// A line "Ak = <coefficient> <error>[ Constant term]" with n/a for the error: with no degree of
// freedom left the error is undefined, whatever the rounding left in its place.
std::string WithoutError(const std::string& line) {
  const size_t coefficient = line.find_first_not_of(' ', line.find('=') + 1);
  const size_t error = line.find_first_not_of(' ', line.find(' ', coefficient));
  const size_t end = std::min(line.find(' ', error), line.size());
  return line.substr(0, error) + "n/a" + line.substr(end);
}

// The curve fitter's normalised coefficients, or why there are none; their errors n/a where the
// fit leaves no degree of freedom.
std::string NormalisedBlock(const BatchReport& report) {
  if (!report.normalised) return "Normalised coefficients: n/a (" + report.normalised_why + ")\n";
  std::string out =
      "Normalised coefficients, as curvada's fit report shows them (Xn = X/Xavg, "
      "F(X) = Fn(Xn)*Favg):\n";
  std::vector<std::string> lines = CoefficientBlock(*report.normalised);
  if (report.fit.dof <= 0)
    for (int k = 1; k <= report.normalised->CoefficientCount; ++k)
      lines[k] = WithoutError(lines[k]);
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The fitted values --at asks for, with the half widths of their intervals: the intervals are
// symmetric, and fitted +- half width is how a calibration states them. A value beyond the
// points' X range is marked, and a note under the table says what the mark means.
std::string AtTable(const BatchReport& report, int digits) {
  const std::string level = Percent(report.fit.level);
  std::vector<Figure> x, y, conf, pred;
  std::vector<std::string> marks;
  for (const ValueAt& v : report.at) {
    x.push_back(v.x);
    y.push_back(v.y);
    conf.push_back(v.confidence ? Figure(v.confidence_half) : std::nullopt);
    pred.push_back(v.prediction ? Figure(v.prediction_half) : std::nullopt);
    marks.push_back(Extrapolated(report, v.x) ? "  *" : "");
  }
  std::string out = TableText({Numbers("x", x, digits), Numbers("fitted", y, digits),
                               Numbers("+- " + level + " confidence", conf, digits),
                               Numbers("+- " + level + " prediction", pred, digits)},
                              marks);
  if (std::find(marks.begin(), marks.end(), "  *") != marks.end())
    out += "* extrapolated: beyond the points' X range, " + GeneralText(report.x_min, digits) +
           " to " + GeneralText(report.x_max, digits) + "\n";
  if (report.fit.weighting == WeightKind::kRelative)
    out += "Prediction: for a new point of weight 1.\n";
  if (report.fit.weighting == WeightKind::kSigma)
    out += report.at_sigma ? "Prediction: for a new point of sigma " +
                                 GeneralText(*report.at_sigma, digits) + ".\n"
                           : "Prediction: n/a without --at-sigma, the uncertainty of a new "
                             "point.\n";
  return out;
}

// The X of each Y --solve asks for, with the ends of its interval from the prediction band; a
// Y that no X of the range gives has a row of its own, marked, and notes say what n/a means.
std::string SolveTable(const BatchReport& report, int digits) {
  const std::string level = Percent(report.fit.level);
  std::vector<Figure> y, x, low, high;
  std::vector<std::string> marks;
  bool open_end = false;
  for (const InverseResult& r : report.solved) {
    if (r.values.empty()) {
      y.push_back(r.y);
      x.push_back(std::nullopt);
      low.push_back(std::nullopt);
      high.push_back(std::nullopt);
      marks.push_back("  no X in the range gives it");
    }
    for (const InverseValue& v : r.values) {
      y.push_back(r.y);
      x.push_back(v.x);
      low.push_back(v.low);
      high.push_back(v.high);
      marks.push_back("");
      open_end = open_end || !v.low || !v.high;
    }
  }
  std::string out = "X where the fitted curve equals Y, in the points' X range " +
                    GeneralText(report.x_min, digits) + " to " + GeneralText(report.x_max, digits) +
                    ":\n";
  out +=
      TableText({Numbers("Y", y, digits), Numbers("X", x, digits),
                 Numbers(level + " X_low", low, digits), Numbers(level + " X_high", high, digits)},
                marks);
  if (open_end && report.fit.dof <= 0)
    out += "n/a: no degree of freedom is left for a prediction band\n";
  else if (open_end && !report.fit.model.new_point_variance)
    out += "n/a: no prediction band under --sigma without --at-sigma, a new point's uncertainty\n";
  else if (open_end)
    out += "n/a: the prediction band's edge does not reach Y within the range\n";
  return out;
}

// The lack-of-fit test where X values repeat; nothing where none does.
std::string LackOfFitLines(const BatchReport& report, int digits) {
  const LackOfFit l = ReportLackOfFit(report);
  if (l.pure_dof <= 0) return "";
  const std::string head =
      "Lack of fit (pure error from repeated X: " + std::to_string(report.fit.points) +
      " points at " + std::to_string(l.distinct_x) + " distinct X):\n";
  if (l.lack_dof <= 0)
    return head + "  n/a: the distinct X values leave the lack of fit no degree of freedom\n";
  return head + "  F = " + GeneralText(l.f, digits) + " with " + std::to_string(l.lack_dof) +
         " and " + std::to_string(l.pure_dof) + " degrees of freedom, probability " +
         GeneralText(l.probability, std::min(digits, 4)) + "\n";
}

// The points with their fitted values, residuals and diagnostics (these at 4 significant
// digits at most: they weigh points, they measure nothing), then the lack-of-fit test.
std::string PointsText(const BatchReport& report, int digits) {
  std::vector<Figure> x, y, fitted, residual, weight, leverage, standardised, studentised, cook;
  std::vector<std::string> marks;
  for (const PointFigures& p : PointTable(report)) {
    x.push_back(p.x);
    y.push_back(p.y);
    fitted.push_back(p.fitted);
    residual.push_back(p.residual);
    weight.push_back(p.weight);
    marks.push_back(p.outlier ? "  outlier" : "");
    leverage.push_back(p.diagnostics.leverage);
    standardised.push_back(p.diagnostics.standardised);
    studentised.push_back(p.diagnostics.studentised);
    cook.push_back(p.diagnostics.cooks_distance);
  }
  std::vector<TextColumn> columns{Numbers("X", x, digits), Numbers("F(X)", y, digits),
                                  Numbers("fitted", fitted, digits),
                                  Numbers("residual", residual, digits)};
  const int weighing = std::min(digits, 4);
  if (report.robust) {
    columns.push_back(Numbers("weight", weight, std::min(digits, 6)));
  } else {
    columns.push_back(Numbers("leverage", leverage, weighing));
    columns.push_back(Numbers("std_res", standardised, weighing));
    columns.push_back(Numbers("stud_res", studentised, weighing));
    columns.push_back(Numbers("Cook_D", cook, weighing));
  }
  std::string out = TableText(columns, marks);
  if (std::find(marks.begin(), marks.end(), "  outlier") != marks.end())
    out += "outlier: weighed 0 by the bisquare (|residual| >= " + ShortestText(kBisquareTuning) +
           " s)\n";
  for (const std::string& note : NonFiniteNotes(report, OutputFormat::kText))
    out += "Note: " + note + "\n";
  if (report.fit.weighting != WeightKind::kNone)
    out += report.fit.model.variance_known
               ? "std_res = residual / (sigma sqrt(1 - leverage)); stud_res n/a: the variance "
                 "is known\n"
               : "std_res, stud_res and Cook_D weigh each residual by sqrt(w)\n";
  out += LackOfFitLines(report, digits);
  return out;
}

// The figures of every order the selection tried, the recommended one marked.
std::string SelectionTable(const OrderSelection& selection, int digits) {
  std::vector<long> orders;
  std::vector<Figure> sd, adjusted, aicc, bic, press;
  std::vector<std::string> notes;
  for (const SelectionRow& r : selection.rows) {
    orders.push_back(r.order);
    sd.push_back(r.residual_sd);
    adjusted.push_back(r.adjusted_r_squared);
    aicc.push_back(r.aicc);
    bic.push_back(r.bic);
    press.push_back(r.press_rms);
    std::string note;
    if (r.order == selection.recommended) note = "  <- recommended";
    if (r.exact) note += r.order == selection.recommended ? ", exact" : "  exact";
    notes.push_back(note);
  }
  return TableText({Counts("order", orders), Numbers("residual_sd", sd, digits),
                    Numbers("adj_R-squared", adjusted, digits), Numbers("AICc", aicc, digits),
                    Numbers("BIC", bic, digits), Numbers("PRESS_RMS", press, digits)},
                   notes) +
         selection.stop + "\n";
}

}  // namespace

std::string TextReport(const BatchReport& report) {
  const int digits = report.digits.value_or(kTextDigits);
  std::string out = ReadLines(report);
  out += "\n" + CoefficientTable(report, digits);
  out += "\n" + FigureLines(report, digits);
  if (report.covariance_asked) out += "\n" + CovarianceText(report.fit, digits);
  if (report.normalised_asked) out += "\n" + NormalisedBlock(report);
  if (!report.at.empty()) out += "\n" + AtTable(report, digits);
  if (!report.solved.empty()) out += "\n" + SolveTable(report, digits);
  if (report.with_points) out += "\n" + PointsText(report, digits);
  if (report.selection) out += "\n" + SelectionTable(*report.selection, digits);
  return out;
}
