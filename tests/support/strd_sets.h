// NIST's certified polynomial data sets (StRD) fitted through the pure fit, and their log
// relative errors: shared by the accuracy test and the accuracy benchmark.
//
// Each set is fitted at its certified degree as the LsqFit command does it (SortByX, then
// LsqFit). The raw-polynomial coefficients are B_k = Favg A_(k+1) / Xavg^k and their standard
// deviations |Favg| E_(k+1) / |Xavg|^k, formed in __float128. LRE = -log10(|estimate -
// certified| / |certified|), or -log10 |estimate| where the certified value is 0, capped at
// the 15 digits NIST certifies (B. D. McCullough, "Assessing the Reliability of Statistical
// Software: Part I", The American Statistician 52, 1998).
#pragma once

#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "fit/screen_fit.h"

inline constexpr double kStrdCertifiedDigits = 15;

struct StrdSet {
  std::string name;
  std::vector<double> coefficients, deviations;  // certified B0..Bp-1 and their SDs
  std::vector<double> x, y;
};

// Reads a NIST StRD file: the certified block and the data lines named in its header.
inline bool ReadStrd(const std::string& path, StrdSet& set) {
  std::ifstream in(path);
  if (!in) return false;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  std::smatch m;
  if (!std::regex_search(all, m, std::regex(R"(Certified Values\s+\(lines (\d+) to (\d+)\))")))
    return false;
  const int cert_first = std::stoi(m[1]), cert_last = std::stoi(m[2]);
  if (!std::regex_search(all, m, std::regex(R"(Data\s+\(lines (\d+) to (\d+)\))"))) return false;
  const int data_first = std::stoi(m[1]), data_last = std::stoi(m[2]);
  if (data_last > static_cast<int>(lines.size()) || cert_last > static_cast<int>(lines.size()))
    return false;

  const std::regex parameter(R"(^\s*B(\d+)\s+(\S+)\s+(\S+)\s*$)");
  for (int i = cert_first; i <= cert_last; ++i) {
    if (std::regex_match(lines[i - 1], m, parameter)) {
      set.coefficients.push_back(std::stod(m[2]));
      set.deviations.push_back(std::stod(m[3]));
    }
  }
  for (int i = data_first; i <= data_last; ++i) {
    std::istringstream row(lines[i - 1]);
    double y, x;
    if (!(row >> y >> x)) return false;
    set.y.push_back(y);
    set.x.push_back(x);
  }
  return !set.coefficients.empty() && !set.x.empty() &&
         set.x.size() <= static_cast<size_t>(MaxPoints) &&
         set.coefficients.size() <= static_cast<size_t>(MaxCoefficients);
}

inline double StrdLre(double estimate, double certified) {
  const double error =
      certified == 0 ? std::fabs(estimate) : std::fabs(estimate - certified) / std::fabs(certified);
  if (error == 0) return kStrdCertifiedDigits;
  return std::min(kStrdCertifiedDigits, -std::log10(error));
}

struct StrdAccuracy {
  std::string refused;                              // the fit's refusal, empty when it fitted
  double worst_coefficient = kStrdCertifiedDigits;  // LRE of the worst raw coefficient
  double worst_deviation = kStrdCertifiedDigits;    // ... and of the worst standard deviation
};

inline StrdAccuracy FitStrd(const StrdSet& set) {
  PointArray x, f;
  const int n = static_cast<int>(set.x.size());
  for (int j = 1; j <= n; ++j) {
    x[j] = set.x[j - 1];
    f[j] = set.y[j - 1];
  }
  SortByX(x, f, n);
  StrdAccuracy result;
  const Outcome<ScreenFitResult> fitted =
      LsqFit(x, f, n, static_cast<int>(set.coefficients.size()));
  if (!fitted) {
    result.refused = fitted.refusal().Text();
    return result;
  }
  const ScreenFitResult& fit = *fitted;
  __float128 scale = 1;  // Xavg^k
  for (size_t k = 0; k < set.coefficients.size(); ++k) {
    const int slot = static_cast<int>(k) + 1;
    const double coefficient =
        static_cast<double>(fit.Favg * static_cast<__float128>(fit.Coefficients[slot]) / scale);
    const double deviation = static_cast<double>(
        fabsq(fit.Favg * static_cast<__float128>(fit.CoefficientErrors[slot]) / scale));
    result.worst_coefficient =
        std::min(result.worst_coefficient, StrdLre(coefficient, set.coefficients[k]));
    result.worst_deviation =
        std::min(result.worst_deviation, StrdLre(deviation, set.deviations[k]));
    scale *= fit.Xavg;
  }
  return result;
}
