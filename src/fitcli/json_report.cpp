// The JSON report, for programs: each number in the shortest form that reads back to the same
// double (std::to_chars; rounded first to --digits significant digits when given), an undefined
// figure null. nlohmann-json builds the tree and writes the strings; the numbers are written
// here, as its own Grisu2 writes a 17th digit for about one double in 2000. The normalised
// coefficients are there with --normalised.
#include <cmath>
#include <nlohmann/json.hpp>

#include "fitcli/batch_report.h"
#include "fitcli/point_figures.h"
#include "fitcli/report_numbers.h"
#include "numbers/number_format.h"

namespace {

using nlohmann::json;

// An absent Figure is written as JSON null, and a present one as its number.
json Value(const Figure& f) {
  return f ? json(*f) : json(nullptr);
}

// A square matrix stored row-major as rows of numbers, null where undefined.
json SquareMatrix(const std::vector<Figure>& elements, int size) {
  json rows = json::array();
  for (int i = 0; i < size; ++i) {
    json row = json::array();
    for (int j = 0; j < size; ++j) row.push_back(Value(elements[i * size + j]));
    rows.push_back(row);
  }
  return rows;
}

// An interval is written as [low, high], or as null when there is none.
json Pair(const std::optional<Interval>& i) {
  return i ? json::array({i->low, i->high}) : json(nullptr);
}

// Every non-integer number in `value` rounded to `digits` significant digits.
void RoundNumbers(json& value, int digits) {
  // Only float values are rounded, so integer fields such as points, order and dof keep their
  // exact values. Arrays and objects are walked recursively, down to every nested float.
  if (value.is_number_float()) value = RoundedTo(value.get<double>(), digits);
  if (value.is_structured())
    for (json& element : value) RoundNumbers(element, digits);
}

// A non-integer number: the shortest text that reads back, still a JSON float (2.0, not 2);
// null for one that is not finite, as JSON has no such number.
std::string FloatText(double v) {
  // NaN and the infinities become null, so the other checks never see them.
  if (!std::isfinite(v)) return "null";
  std::string text = ShortestText(v);
  // Text with a point or an exponent already reads back as a float. For example, a bare "2"
  // becomes "2.0", so a reader keeps the value as a float.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

// `value` as nlohmann's dump(2) writes it, but every float in the shortest form.
void Write(const json& value, int depth, std::string& out) {
  // Members sit two spaces deeper than their brackets. At depth 0, keys are indented by 2 and the
  // closing brace sits at column 0. Empty objects and arrays fall through to dump and come out as
  // {} and [].
  const std::string indent(2 * (depth + 1), ' '), close(2 * depth, ' ');
  if (value.is_number_float()) {
    out += FloatText(value.get<double>());
  } else if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, element] : value.items()) {
      if (!first) out += ",\n";
      first = false;
      // Each key is escaped by nlohmann's dump, with bytes that are not UTF-8 replaced rather than
      // thrown on.
      out += indent + json(key).dump(-1, ' ', false, json::error_handler_t::replace) + ": ";
      Write(element, depth + 1, out);
    }
    out += "\n" + close + "}";
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ",\n";
      out += indent;
      Write(value[i], depth + 1, out);
    }
    out += "\n" + close + "]";
  } else {
    // Header names are the file's bytes: one that is not UTF-8 is written with U+FFFD.
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace

// The tree is built whole, then rounded when --digits is given, then written by Write.
// nlohmann::json's default object keeps its keys sorted, so the keys come out in alphabetical
// order, not in the order they are set here.
std::string JsonReport(const BatchReport& report) {
  const ReportFitResult& fit = report.fit;
  json out;
  out["points"] = fit.points;
  out["order"] = fit.order;
  // An empty name becomes null, so the key is always there.
  out["x_name"] = report.x_name.empty() ? json(nullptr) : json(report.x_name);
  out["y_name"] = report.y_name.empty() ? json(nullptr) : json(report.y_name);
  json coefficients = json::array();
  for (const CoefficientEstimate& c : fit.coefficients)
    coefficients.push_back({{"power", c.power},
                            {"estimate", c.estimate},
                            {"std_error", Value(c.std_error)},
                            {"ci_low", c.ci ? json(c.ci->low) : json(nullptr)},
                            {"ci_high", c.ci ? json(c.ci->high) : json(nullptr)},
                            {"fixed", c.fixed}});
  out["coefficients"] = coefficients;
  out["r_squared"] = Value(fit.r_squared);
  out["r_squared_about"] = Value(fit.r_squared_about);
  json constraints = json::array();
  for (const FitConstraint& c : report.constraints)
    constraints.push_back(c.power ? json{{"power", *c.power}, {"value", c.value}}
                                  : json{{"x", c.x}, {"value", c.value}});
  out["constraints"] = constraints;
  out["adjusted_r_squared"] = Value(fit.adjusted_r_squared);
  out["residual_sd"] = Value(fit.residual_sd);
  out["dof"] = fit.dof;
  out["condition_number"] = fit.condition_number;
  // The covariance has one row and one column per coefficient, which is order + 1. For example,
  // order 2 gives a 3 × 3 matrix.
  out["covariance"] = SquareMatrix(fit.covariance, fit.order + 1);
  out["max_abs_residual"] = report.largest.value;
  out["max_abs_residual_x"] = report.largest.x;
  out["max_abs_residual_percent_of_full_scale"] = Value(report.largest.percent_of_full_scale);
  out["weighting"] = WeightingName(report);
  out["weight_name"] = report.weight_name.empty() ? json(nullptr) : json(report.weight_name);
  out["at_sigma"] = Value(report.at_sigma);
  // Both keys are always present: they are null unless a robust fit or a chi-squared overwrites
  // them below.
  out["chi_squared"] = nullptr;
  out["robust"] = nullptr;
  if (report.robust) {
    const bool bisquare = *report.robust == RobustMethod::kBisquare;
    out["robust"] = {{"method", WeightingName(report)},
                     {"tuning", bisquare ? kBisquareTuning : kHuberTuning},
                     {"scale", report.robust_scale},
                     {"steps", report.robust_steps},
                     {"standard_errors", "H1"}};
  }
  if (const std::optional<ChiSquare>& chi = fit.chi_square)
    out["chi_squared"] = {{"value", chi->value},
                          {"dof", chi->dof},
                          {"reduced", Value(chi->reduced)},
                          {"probability", Value(chi->probability)}};
  // When --normalised was asked for but there is no data set, the key is null. When it was not
  // asked for and there is no data set, the key is absent.
  if (report.normalised_asked) out["normalised"] = nullptr;
  if (const DataSet* d = report.normalised) {
    json a = json::array(), errors = json::array();
    // The data set's coefficients are indexed from 1 to CoefficientCount. With no degrees of
    // freedom left there is no error to show, so each error is null.
    for (int k = 1; k <= d->CoefficientCount; ++k) {
      a.push_back(d->Coefficients[k]);
      errors.push_back(fit.dof > 0 ? json(d->CoefficientErrors[k]) : json(nullptr));
    }
    out["normalised"] = {{"xavg", d->Xavg}, {"favg", d->Favg}, {"A", a}, {"errors", errors}};
  }
  // The selection keys appear only when an order was chosen automatically and a selection table
  // exists.
  if (report.selection) {
    json rows = json::array();
    for (const SelectionRow& r : report.selection->rows)
      rows.push_back({{"order", r.order},
                      {"residual_sd", Value(r.residual_sd)},
                      {"adjusted_r_squared", Value(r.adjusted_r_squared)},
                      {"aicc", Value(r.aicc)},
                      {"bic", Value(r.bic)},
                      {"press_rms", Value(r.press_rms)},
                      {"exact", r.exact}});
    out["selection"] = rows;
    out["recommended_order"] = report.selection->recommended;
    out["selection_stop"] = report.selection->stop;
  }
  json at = json::array();
  for (const ValueAt& v : report.at)
    at.push_back({{"x", v.x},
                  {"y", v.y},
                  {"confidence", Pair(v.confidence)},
                  {"prediction", Pair(v.prediction)},
                  {"extrapolated", Extrapolated(report, v.x)}});
  out["at"] = at;
  json solve = json::array();
  for (const InverseResult& r : report.solved) {
    json xs = json::array();
    for (const InverseValue& v : r.values)
      xs.push_back({{"x", v.x}, {"low", Value(v.low)}, {"high", Value(v.high)}});
    solve.push_back({{"y", r.y}, {"x", xs}});
  }
  out["solve"] = solve;
  // The per-point table and the lack-of-fit test are present only with --points. The weight and
  // outlier fields are added only for a robust fit.
  if (report.with_points) {
    json table = json::array();
    for (const PointFigures& p : PointTable(report)) {
      json point = {{"x", p.x},
                    {"y", p.y},
                    {"fitted", Value(p.fitted)},
                    {"residual", Value(p.residual)},
                    {"leverage", Value(p.diagnostics.leverage)},
                    {"standardised_residual", Value(p.diagnostics.standardised)},
                    {"studentised_residual", Value(p.diagnostics.studentised)},
                    {"cooks_distance", Value(p.diagnostics.cooks_distance)}};
      if (report.robust) {
        point["weight"] = Value(p.weight);
        point["outlier"] = p.outlier;
      }
      table.push_back(point);
    }
    out["fitted_points"] = table;
    const LackOfFit l = ReportLackOfFit(report);
    // Without pure-error degrees of freedom, that is with no X value repeated, there is no test,
    // and the key is null.
    out["lack_of_fit"] =
        l.pure_dof > 0
            ? json{{"distinct_x", l.distinct_x},         {"lack_of_fit_dof", l.lack_dof},
                   {"pure_error_dof", l.pure_dof},       {"lack_of_fit_ss", Value(l.lack_ss)},
                   {"pure_error_ss", Value(l.pure_ss)},  {"f", Value(l.f)},
                   {"probability", Value(l.probability)}}
            : json(nullptr);
  }
  // Rounding comes before Write, so each rounded double is then printed in its shortest form.
  if (report.digits) RoundNumbers(out, *report.digits);
  std::string text;
  Write(out, 0, text);
  // The trailing newline ends the report's last line.
  return text + "\n";
}
