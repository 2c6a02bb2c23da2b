// The text report, for people: what was read, the coefficients in the data's own units with
// their intervals, the figures of the fit, the condition of the system solved, then --at,
// --points and the order selection table.
#include <cmath>
#include <cstdio>

#include "dataset/fit_report_text.h"
#include "fitcli/batch_report.h"

namespace {

// Full precision in scientific notation: 15 significant digits.
std::string Sci(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14E", v);
  return buffer;
}

std::string Sci(const Figure& f) {
  return f ? Sci(*f) : "n/a";
}

// A table figure: 7 significant digits.
std::string Short(const Figure& f) {
  if (!f) return "n/a";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6E", *f);
  return buffer;
}

std::string Column(const std::string& s, int width) {
  return s.size() >= static_cast<size_t>(width) ? " " + s : std::string(width - s.size(), ' ') + s;
}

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

}  // namespace

std::string TextReport(const BatchReport& report) {
  const ReportFitResult& fit = report.fit;
  const std::string level = Percent(fit.level);
  std::string out;
  out += std::to_string(fit.points) + " points read from " + report.source + " (" +
         report.description + ")\n";
  if (!report.skipped.empty()) out += "(" + report.skipped + ")\n";
  out += "Order " + std::to_string(fit.order);
  if (report.selection) {
    const OrderSelection& sel = *report.selection;
    const bool exact = sel.rows[sel.recommended - 1].exact;
    out += exact ? " (the lowest exact fit of orders 1 to " : " (the lowest AICc of orders 1 to ";
    out += std::to_string(sel.rows.back().order) + ")";
  }
  out += ": F(X) = " + Polynomial(fit.order) + "\n\n";
  out += "power" + Column("estimate", 23) + Column("std_error", 23) +
         Column(level + " ci_low", 23) + Column(level + " ci_high", 23) + "\n";
  for (const CoefficientEstimate& c : fit.coefficients) {
    out += Column(std::to_string(c.power), 5) + Column(Sci(c.estimate), 23) +
           Column(Sci(c.std_error), 23) + Column(c.ci ? Sci(c.ci->low) : "n/a", 23) +
           Column(c.ci ? Sci(c.ci->high) : "n/a", 23) + "\n";
  }
  out += "\nR-squared                    " + Sci(fit.r_squared) + "\n";
  out += "adjusted R-squared           " + Sci(fit.adjusted_r_squared) + "\n";
  out += "residual standard deviation  " + Sci(fit.residual_sd) + "\n";
  out += "degrees of freedom           " + std::to_string(fit.dof) + "\n";
  out += "condition number (1-norm)    " + Short(fit.condition_number) + ", " +
         FixedOne(fit.digits_at_risk) + " decimal digits at risk\n";
  if (kDoubleDigits - fit.digits_at_risk < kDigitsWorthWarning)
    out += "Warning: the system solved is so ill-conditioned that fewer than " +
           std::to_string(static_cast<int>(kDigitsWorthWarning)) +
           " of a double's 16 digits are safe; try a lower order.\n";
  if (report.normalised) {
    out += "\nNormalised, as curvada87's LsqFit reports it:\n";
    for (const std::string& line : CoefficientBlock(*report.normalised)) out += line + "\n";
  } else {
    out += "\nNormalised coefficients: n/a (" + report.normalised_why + ")\n";
  }

  if (!report.at.empty()) {
    out += "\n" + Column("x", 23) + Column("fitted", 23) + Column(level + " conf_low", 23) +
           Column(level + " conf_high", 23) + Column(level + " pred_low", 23) +
           Column(level + " pred_high", 23) + "\n";
    for (const ValueAt& v : report.at) {
      auto low = [](const std::optional<Interval>& i) { return i ? Sci(i->low) : "n/a"; };
      auto high = [](const std::optional<Interval>& i) { return i ? Sci(i->high) : "n/a"; };
      out += Column(Sci(v.x), 23) + Column(Sci(v.y), 23) + Column(low(v.confidence), 23) +
             Column(high(v.confidence), 23) + Column(low(v.prediction), 23) +
             Column(high(v.prediction), 23) + "\n";
    }
  }
  if (report.with_points) {
    out += "\n" + Column("X", 23) + Column("F(X)", 23) + Column("fitted", 23) +
           Column("residual", 23) + "\n";
    for (size_t i = 0; i < report.x.size(); ++i) {
      double fitted = FittedValue(fit.model, report.x[i]);
      out += Column(Sci(report.x[i]), 23) + Column(Sci(report.y[i]), 23) + Column(Sci(fitted), 23) +
             Column(Sci(report.y[i] - fitted), 23) + "\n";
    }
  }
  if (report.selection) {
    out += "\norder" + Column("residual_sd", 15) + Column("adj_R-squared", 15) +
           Column("AICc", 15) + Column("BIC", 15) + Column("PRESS_RMS", 15) + "\n";
    for (const SelectionRow& r : report.selection->rows) {
      out += Column(std::to_string(r.order), 5) + Column(Short(r.residual_sd), 15) +
             Column(Short(r.adjusted_r_squared), 15) + Column(Short(r.aicc), 15) +
             Column(Short(r.bic), 15) + Column(Short(r.press_rms), 15);
      if (r.order == report.selection->recommended) out += "  <- recommended";
      if (r.exact) out += r.order == report.selection->recommended ? ", exact" : "  exact";
      out += "\n";
    }
  }
  return out;
}
