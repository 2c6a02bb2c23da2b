// The order selection table and its recommendation. (Formulas: see order_selection.h.)
#include "fit/order_selection.h"

#include "fit/fit_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// SSE at or below this fraction of sum F(X)^2 is the data's rounding, not a misfit: a root mean
// square residual of two units in the last place (2^-51 relative), squared.
constexpr double kExactFitBound = 0x1p-102;

}  // namespace

int MostSelectableOrder(size_t points, int distinct_x) {
  long most = std::min<long>(kReportMaxOrder, static_cast<long>(points) - 3);
  return static_cast<int>(std::min<long>(most, distinct_x - 1));
}

std::string SelectionStop(const ReportFit& fit) {
  const int most = fit.MaxOrder();
  const int distinct_x = fit.DistinctX(kReportMaxOrder + 2);
  const std::string next = "Order " + std::to_string(most + 1) + " not tried: ";
  if (most < fit.AskedOrder())
    return next + "its normal matrix is singular in double-double; X values too close together.";
  if (most == kReportMaxOrder)
    return next + std::to_string(kReportMaxOrder) + " is the most order curvada-fit fits.";
  if (most == distinct_x - 1)
    return next + "the " + std::to_string(distinct_x) + " different X values carry no more.";
  return next + "it would leave fewer than 2 degrees of freedom.";
}

// The row of order k from its scaled SSE: exact, the residual sd on `dof` degrees of freedom,
// AICc and BIC from `free` coefficients (K = free + 1, or free where the uncertainties are known
// and no variance is estimated; see order_selection.h); adjusted R^2 and PRESS are the caller's.
SelectionRow CriteriaRow(const ReportFit& fit, int k, double sse, double dof, double free) {
  const double n = static_cast<double>(fit.PointCount());
  // Scaled sums of squares to the user's (weighted) units: times 2^e, square roots times 2^(e/2).
  const int sse_exponent = fit.SseExponent();
  const bool sigma = fit.Weighting() == WeightKind::kSigma;
  const double big_k = sigma ? free : free + 1;
  SelectionRow row;
  row.order = k;
  row.exact = sse <= kExactFitBound * fit.ScaledSumOfSquares();
  if (dof > 0) row.residual_sd = FiniteOrNone(std::ldexp(std::sqrt(sse / dof), sse_exponent / 2));
  if (sse > 0 || sigma) {
    // -2 ln L: n ln(SSE / n), or chi^2 where the uncertainties are known.
    const double minus_two_log_l = sigma ? std::ldexp(sse, sse_exponent)
                                         : n * (std::log(sse / n) + sse_exponent * std::log(2.0));
    row.bic = FiniteOrNone(minus_two_log_l + big_k * std::log(n));
    if (n - big_k - 1 > 0)
      row.aicc =
          FiniteOrNone(minus_two_log_l + 2 * big_k + 2 * big_k * (big_k + 1) / (n - big_k - 1));
  }
  return row;
}

OrderSelection SelectOrder(const ReportFit& fit) {
  OrderSelection out;
  if (!fit.Factored()) return out;
  out.stop = SelectionStop(fit);
  const double n = static_cast<double>(fit.PointCount());
  // Scaled sums of squares to the user's (weighted) units: times 2^e, square roots times 2^(e/2).
  const int sse_exponent = fit.SseExponent();
  const std::vector<std::optional<double>> press = fit.ScaledPress();
  const double sst = fit.ScaledSst();
  for (int k = 1; k <= fit.MaxOrder(); ++k) {
    const double p = k + 1, dof = n - p;
    const double sse = fit.ScaledSseOfOrder(k);
    SelectionRow row = CriteriaRow(fit, k, sse, dof, p);
    if (dof > 0 && sst > 0)
      row.adjusted_r_squared = FiniteOrNone(1 - (sse / dof) / (sst / (n - 1)));
    if (press[k])
      row.press_rms = FiniteOrNone(std::ldexp(std::sqrt(*press[k] / n), sse_exponent / 2));
    out.rows.push_back(row);
  }
  out.recommended = RecommendedOrder(out.rows);
  return out;
}

Outcome<OrderSelection> SelectOrder(const ReportFit& fit,
                                    const std::vector<FitConstraint>& constraints,
                                    std::span<const double> x, std::span<const double> y) {
  if (constraints.empty()) return SelectOrder(fit);
  OrderSelection out;
  if (!fit.Factored()) return out;
  out.stop = SelectionStop(fit);
  const double n = static_cast<double>(fit.PointCount());
  const double m = static_cast<double>(constraints.size());
  const std::vector<double> weights = fit.ScaledWeights();
  for (int k = LowestConstrainedOrder(constraints); k <= fit.MaxOrder(); ++k) {
    const Outcome<ReportFitResult> fitted = fit.Fit(k, 95, constraints);
    if (!fitted) return fitted.refusal();
    const FittedModel& model = fitted->model;
    const double dof = static_cast<double>(fitted->dof);
    // The fit's own SSE: chi^2 back in scaled units where the uncertainties are known (the
    // scaled variance is then 1, not SSE / dof).
    const double sse = fitted->chi_square
                           ? std::ldexp(fitted->chi_square->value, -fit.SseExponent())
                           : model.scaled_variance * dof;
    SelectionRow row = CriteriaRow(fit, k, sse, dof, (k + 1) - m);
    row.adjusted_r_squared = fitted->adjusted_r_squared;
    // Leave-one-out residuals r / (1 - h) with the constrained fit's own leverages, weighted.
    double press = 0;
    bool defined = true;
    const std::vector<PointDiagnostics> points = PointDiagnosticsOf(model, x, y, weights);
    for (size_t i = 0; i < x.size() && defined; ++i) {
      defined = points[i].leverage && *points[i].leverage < 1;
      if (!defined) break;
      const double r = y[i] / model.f_scale - FittedValue(model, x[i]) / model.f_scale;
      const double e = r / (1 - *points[i].leverage);
      press += (weights.empty() ? 1.0 : weights[i]) * e * e;
    }
    if (defined)
      row.press_rms = FiniteOrNone(std::ldexp(std::sqrt(press / n), fit.SseExponent() / 2));
    out.rows.push_back(row);
  }
  out.recommended = RecommendedOrder(out.rows);
  return out;
}

int LowestConstrainedOrder(const std::vector<FitConstraint>& constraints) {
  int lowest = static_cast<int>(constraints.size());
  for (const FitConstraint& c : constraints)
    if (c.power) lowest = std::max(lowest, *c.power);
  return std::max(1, lowest);
}

int RecommendedOrder(const std::vector<SelectionRow>& rows) {
  for (const SelectionRow& row : rows)
    if (row.exact) return row.order;
  const SelectionRow* best = nullptr;
  for (const SelectionRow& row : rows)
    if (row.aicc && (!best || *row.aicc < *best->aicc)) best = &row;
  if (best) return best->order;
  return rows.empty() ? 0 : rows.front().order;
}
