// Writes data files as Save writes them into the folder named on the command line: the seeds
// of the data file and number reading targets, so that they start from the writer's own
// output in the build's format.
#include <cstdio>
#include <fstream>
#include <string>

#include "dataset/data_file_format.h"
#include "dataset/fitter_formats.h"
#include "shell/curvada_version.h"

namespace {

void Write(const std::string& folder, const std::string& name, const DataSet& data) {
  std::ofstream(folder + "/" + name, std::ios::binary) << FormatDataFile(data);
}

DataSet Points(int count, Real scale) {
  DataSet d;
  d.ClearPoints();
  for (int i = 1; i <= count; ++i) {
    d.XValues[i] = i * scale;
    d.FValues[i] = (i % 2 ? -1 : 1) * i * i * scale / 3;
  }
  d.PointCount = static_cast<int16_t>(count);
  d.HasData = true;
  return d;
}

void AddFit(DataSet& d) {
  d.HasFit = true;
  d.CoefficientCount = 3;
  for (int k = 1; k <= 3; ++k) {
    d.Coefficients[k] = 1.0 / k;
    d.CoefficientErrors[k] = 1e-3 * k;
  }
  for (int i = 1; i <= d.PointCount; ++i) {
    d.CalculatedValues[i] = d.FValues[i] * 0.99;
    d.Residuals[i] = d.FValues[i] * 0.01;
  }
  d.Xavg = d.Favg = 2;
  d.CorrelationCoefficient = 0.99871;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string build = kProgramName;
  Write(folder, build + "-empty.dat", Points(0, 1));
  Write(folder, build + "-three.dat", Points(3, 1.5));
  DataSet fitted = Points(12, 0.25);
  AddFit(fitted);
  Write(folder, build + "-fitted.dat", fitted);
  Write(folder, build + "-full.dat", Points(MaxPoints, 1e-3));
  DataSet extremes = Points(4, 1);
  extremes.XValues[1] = kFitterRange.max_magnitude;
  extremes.FValues[1] = -kFitterRange.max_magnitude;
  extremes.XValues[2] = kSixByteRange.min_magnitude;
  extremes.FValues[2] = -1e-30;
  Write(folder, build + "-extremes.dat", extremes);
  return 0;
}
