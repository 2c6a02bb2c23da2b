// The curve fitter's own fit: the same sort, the same sums and the same refusals as L, so the
// normalised figures carry the digits curvada87 shows for the same points.
#include "fitcli/fit_engines.h"

#include <algorithm>

#include "fit/screen_fit.h"
#include "text/cp437.h"

namespace {

// The first kHeaderLineLength characters of a header (a character is never cut in two).
std::string HeaderOf(const std::string& text) {
  size_t i = 0;
  for (size_t count = 0; i < text.size() && count < kHeaderLineLength; ++count)
    i += CharacterLength(text, i);
  return text.substr(0, i);
}

// The refusal's words without the dialog's "Error: " and "...aborting".
std::string Reason(FitStatus status) {
  std::string text = FitMessage(status);
  if (text.rfind("Error: ", 0) == 0) text.erase(0, 7);
  const size_t end = text.find("...aborting");
  if (end != std::string::npos) text.erase(end);
  return text;
}

}  // namespace

DataSet PointsDataSet(std::span<const Real> x, std::span<const Real> y, const std::string& header) {
  DataSet data;
  const size_t n = std::min<size_t>(x.size(), MaxPoints);
  for (size_t i = 0; i < n; ++i) {
    data.XValues[static_cast<int>(i) + 1] = x[i];
    data.FValues[static_cast<int>(i) + 1] = y[i];
  }
  data.PointCount = static_cast<int16_t>(n);
  data.HasData = true;
  data.HeaderLine = HeaderOf(header);
  return data;
}

ClassicFit FitAsTheCurveFitter(std::span<const Real> x, std::span<const Real> y, int order,
                               const std::string& header) {
  ClassicFit out;
  if (x.size() > static_cast<size_t>(MaxPoints)) {
    out.why_not = "more than " + std::to_string(MaxPoints) + " points";
    return out;
  }
  DataSet data = PointsDataSet(x, y, header);
  SortByX(data.XValues, data.FValues, data.PointCount);
  ScreenFitResult fit;
  const FitStatus status = LsqFit(data.XValues, data.FValues, data.PointCount, order + 1, fit);
  if (status != FitStatus::kFitted) {
    out.why_not = Reason(status);
    return out;
  }
  StoreFit(fit, data);
  data.HasFit = true;
  out.data = std::move(data);
  return out;
}
