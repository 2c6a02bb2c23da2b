// The order selection table and its recommendation. (Formulas: see order_selection.h.)
#include "fit/order_selection.h"

#include <algorithm>
#include <cmath>

namespace {

// Residuals this far below the size of F(X) are its rounding, not a misfit.
constexpr double kExactFitTolerance = 1e-12;

}  // namespace

int MostSelectableOrder(size_t points, int distinct_x) {
  long most = std::min<long>(kReportMaxOrder, static_cast<long>(points) - 3);
  return static_cast<int>(std::min<long>(most, distinct_x - 1));
}

OrderSelection SelectOrder(const ReportFit& fit) {
  OrderSelection out;
  if (!fit.Factored()) return out;
  const double n = static_cast<double>(fit.PointCount());
  const double scale = fit.FScale();
  const std::vector<double> sse = fit.ScaledSse();
  const std::vector<std::optional<double>> press = fit.ScaledPress();
  const double sst = fit.ScaledSst();
  const double exact_limit = kExactFitTolerance * kExactFitTolerance * fit.ScaledSumOfSquares();
  const double log_scale = 2 * std::log(scale);
  for (int k = 1; k <= fit.MaxOrder(); ++k) {
    SelectionRow row;
    row.order = k;
    const double p = k + 1, dof = n - p;
    row.exact = sse[k] <= exact_limit;
    if (dof > 0) {
      row.residual_sd = FiniteOrNone(std::sqrt(sse[k] / dof) * scale);
      if (sst > 0) row.adjusted_r_squared = FiniteOrNone(1 - (sse[k] / dof) / (sst / (n - 1)));
    }
    if (sse[k] > 0) {
      const double log_likelihood_term = n * (std::log(sse[k] / n) + log_scale);
      row.bic = FiniteOrNone(log_likelihood_term + p * std::log(n));
      if (dof - 1 > 0)
        row.aicc = FiniteOrNone(log_likelihood_term + 2 * p + 2 * p * (p + 1) / (dof - 1));
    }
    if (press[k]) row.press_rms = FiniteOrNone(std::sqrt(*press[k] / n) * scale);
    out.rows.push_back(row);
  }
  out.recommended = RecommendedOrder(out.rows);
  return out;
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
