// Accuracy of the least-squares fit on NIST's certified polynomial data sets (StRD).
//
// Each set is fitted at its certified degree exactly as the LsqFit command does it (SortByX,
// then LsqFit), and the raw-polynomial coefficients B_k = Favg * A(k+1) / Xavg^k and their
// standard deviations are compared with the certified values. Printed per set: the log
// relative error (LRE, correct digits) of the worst coefficient and of the worst standard
// deviation, capped at the 15 digits NIST certifies. Where a certified value is 0, the LRE is
// -log10 of the absolute error.
//
// Usage: strd_accuracy [folder]   (default: the reference folder of the build)
#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dataset/data_set.h"
#include "dataset/fitter_formats.h"
#include "numerics/least_squares.h"

namespace {

constexpr double kCertifiedDigits = 15;

struct StrdSet {
  std::string name;
  std::vector<double> coefficients, deviations;  // certified B0..Bp-1 and their SDs
  std::vector<double> x, y;
};

// Reads a NIST StRD file: the certified block and the data lines named in its header.
bool ReadStrd(const std::string& path, StrdSet& set) {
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
  int cert_first, cert_last, data_first, data_last;
  if (!std::regex_search(all, m, std::regex(R"(Certified Values\s+\(lines (\d+) to (\d+)\))")))
    return false;
  cert_first = std::stoi(m[1]);
  cert_last = std::stoi(m[2]);
  if (!std::regex_search(all, m, std::regex(R"(Data\s+\(lines (\d+) to (\d+)\))"))) return false;
  data_first = std::stoi(m[1]);
  data_last = std::stoi(m[2]);
  if (data_last > static_cast<int>(lines.size())) return false;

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
  return !set.coefficients.empty() && !set.x.empty();
}

double Lre(double estimate, double certified) {
  const double error =
      certified == 0 ? std::fabs(estimate) : std::fabs(estimate - certified) / std::fabs(certified);
  if (error == 0) return kCertifiedDigits;
  return std::min(kCertifiedDigits, -std::log10(error));
}

struct Result {
  bool fitted = false;
  double worst_coefficient = kCertifiedDigits;
  double worst_deviation = kCertifiedDigits;
};

Result FitSet(const StrdSet& set) {
  static DataSet data;
  data.ClearPoints();
  data.PointCount = static_cast<int16_t>(set.x.size());
  for (size_t j = 0; j < set.x.size(); ++j) {
    data.XValues[j + 1] = set.x[j];
    data.FValues[j + 1] = set.y[j];
  }
  data.CoefficientCount = static_cast<int16_t>(set.coefficients.size());
  SortByX(data.XValues, data.FValues, data.PointCount);
  FitResult fit;
  const FitStatus status =
      LsqFit(data.XValues, data.FValues, data.PointCount, data.CoefficientCount, fit);

  Result result;
  if (status != FitStatus::kFitted) return result;
  StoreFit(fit, data);
  result.fitted = true;
  __float128 scale = 1;  // Xavg^k
  for (size_t k = 0; k < set.coefficients.size(); ++k) {
    const double coefficient =
        static_cast<double>(data.Favg * static_cast<__float128>(data.Coefficients[k + 1]) / scale);
    const double deviation = static_cast<double>(
        fabsq(data.Favg * static_cast<__float128>(data.CoefficientErrors[k + 1]) / scale));
    result.worst_coefficient =
        std::min(result.worst_coefficient, Lre(coefficient, set.coefficients[k]));
    result.worst_deviation = std::min(result.worst_deviation, Lre(deviation, set.deviations[k]));
    scale *= data.Xavg;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : REFERENCE_DIR "/strd";
  const char* names[] = {"Norris",   "Pontius",  "Filip",    "Wampler1",
                         "Wampler2", "Wampler3", "Wampler4", "Wampler5"};
  std::printf(
      "%s: LRE (correct digits, at most %.0f) of the worst raw coefficient and of the\n"
      "worst standard deviation, fitted through LsqFit at the certified degree\n\n",
      kProgramName, kCertifiedDigits);
  std::printf("%-10s %4s %6s %12s %12s\n", "set", "n", "degree", "coefficient", "std. dev.");
  double worst = kCertifiedDigits;
  int status = 0;
  for (const char* name : names) {
    StrdSet set;
    if (!ReadStrd(folder + "/" + name + ".dat", set)) {
      std::printf("%-10s cannot read %s/%s.dat\n", name, folder.c_str(), name);
      status = 1;
      continue;
    }
    const Result r = FitSet(set);
    if (!r.fitted) {
      std::printf("%-10s %4zu %6zu   refused by the fit\n", name, set.x.size(),
                  set.coefficients.size() - 1);
      status = 1;
      continue;
    }
    std::printf("%-10s %4zu %6zu %12.1f %12.1f\n", name, set.x.size(), set.coefficients.size() - 1,
                r.worst_coefficient, r.worst_deviation);
    worst = std::min({worst, r.worst_coefficient, r.worst_deviation});
  }
  std::printf("\nworst over all sets: %.1f digits\n", worst);
  return status;
}
