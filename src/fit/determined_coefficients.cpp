// The coefficients constraints determine, by exact row reduction. (Method: see
// determined_coefficients.h.)
#include "fit/determined_coefficients.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <utility>

namespace {

using Rational = boost::multiprecision::cpp_rational;

// The constraint as a row of the power basis of `order`, its value last.
std::vector<Rational> PowerRow(const FitConstraint& c, int order) {
  std::vector<Rational> row(order + 2, Rational(0));
  if (c.power) {
    row[*c.power] = 1;
  } else {
    const Rational x0(c.x);
    Rational power = 1;
    for (int j = 0; j <= order; ++j, power *= x0) row[j] = power;
  }
  row[order + 1] = Rational(c.value);
  return row;
}

}  // namespace

std::vector<std::optional<double>> DeterminedCoefficients(
    const std::vector<FitConstraint>& constraints, int order) {
  const int columns = order + 1;
  std::vector<std::vector<Rational>> rows;
  for (const FitConstraint& c : constraints)
    if (!c.power || *c.power <= order) rows.push_back(PowerRow(c, order));
  // Reduced row echelon form: each pivot 1, alone in its column.
  size_t rank = 0;
  for (int column = 0; column < columns && rank < rows.size(); ++column) {
    size_t pivot = rank;
    while (pivot < rows.size() && rows[pivot][column] == 0) ++pivot;
    if (pivot == rows.size()) continue;
    std::swap(rows[rank], rows[pivot]);
    const Rational lead = rows[rank][column];
    for (Rational& v : rows[rank]) v /= lead;
    for (size_t r = 0; r < rows.size(); ++r) {
      if (r == rank || rows[r][column] == 0) continue;
      const Rational factor = rows[r][column];
      for (int j = 0; j <= columns; ++j) rows[r][j] -= factor * rows[rank][j];
    }
    ++rank;
  }
  std::vector<std::optional<double>> out(columns);
  for (size_t r = 0; r < rank; ++r) {
    int nonzero = 0, at = 0;
    for (int j = 0; j < columns; ++j)
      if (rows[r][j] != 0) {
        ++nonzero;
        at = j;
      }
    if (nonzero == 1) out[at] = static_cast<double>(rows[r][columns]);
  }
  // A row 0 = d with d not 0 contradicts: the fit refuses, nothing is determined.
  for (size_t r = rank; r < rows.size(); ++r)
    if (rows[r][columns] != 0) return std::vector<std::optional<double>>(columns);
  return out;
}
