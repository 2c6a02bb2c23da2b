// --save: the data file curvada's Save writes after L. It is written only where both curvada
// and curvada87 read back exactly these points: at most 300 of them, each inside the
// six-byte real's range, and a fit the curve fitter accepts.
#include <cmath>
#include <utility>

#include "dataset/data_file_format.h"
#include "fitcli/fit_engines.h"
#include "fitcli/fit_outputs.h"
#include "numbers/real.h"

namespace {

// A value curvada reads as itself: inside the six-byte range and not so small it reads as 0.
bool KeptByCurvada(Real v) {
  return InRange(v, kSixByteRange) && Normalised(v, kSixByteRange) == v;
}

Refusal Refused(std::string why) {
  return {"--save", "", std::move(why)};
}

}  // namespace

Outcome<std::string> SaveFileBytes(const Outcome<DataSet>& screen_fit, size_t points) {
  if (points > static_cast<size_t>(MaxPoints))
    return Refused("a data file holds at most " + std::to_string(MaxPoints) +
                   " points; there are " + std::to_string(points));
  if (!screen_fit)
    return Refused("the curve fitter refuses this fit: " + ScreenFitReason(screen_fit.refusal()));
  const DataSet& data = *screen_fit;
  for (int i = 1; i <= data.PointCount; ++i) {
    if (!KeptByCurvada(data.XValues[i]) || !KeptByCurvada(data.FValues[i]))
      return Refused(
          "a value of the points lies outside curvada's range (magnitudes 2.9E-39 to 1.7E38, "
          "or 0)");
  }
  return FormatDataFile(data);
}
