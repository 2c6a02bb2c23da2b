// --plot: the Graph command's plot, drawn by the same code; the points are the data set F would
// hold, the scales those G computes (or --scales), the colours those of a colour screen.
#include "fit/interpolation.h"
#include "fitcli/fit_outputs.h"
#include "graphics/framebuffer.h"
#include "graphics/png_writer.h"
#include "plot/plot_drawing.h"
#include "plot/plot_scales.h"
#include "plot/plot_svg.h"

namespace {

// The EGA colour screen: light blue axes, light red centres, yellow text.
constexpr int kTextColour = 14;

}  // namespace

std::optional<std::string> PlotFileBytes(const FitOptions& options, std::span<const Real> x,
                                         std::span<const Real> y, const ClassicFit& classic,
                                         const FittedModel& model, std::string& error) {
  if (x.size() > static_cast<size_t>(MaxPoints)) {
    error = "a plot shows at most " + std::to_string(MaxPoints) + " points, as the Graph command";
    return std::nullopt;
  }
  const DataSet data = classic.data ? *classic.data : PointsDataSet(x, y, "");
  PlotSettings settings = options.plot_settings;
  if (options.scales) {
    settings.Scales = *options.scales;
  } else {
    settings.Scales = DataScales(data);
    if (const char axis = ScaleLimitError(settings.Scales)) {
      error = std::string(axis == 'X' ? "the X values" : "the F(X) values") +
              " reach beyond -32767 to 32767, as the plot's scales may not (give --scales)";
      return std::nullopt;
    }
  }
  std::function<Real(Real)> curve;
  if (classic.data)
    curve = [&data](Real v) { return EvaluateFit(data, v); };
  else
    curve = [&model](Real v) { return FittedValue(model, v); };
  const PlotColours colours = PlotColoursFor(true, kScreenColours - 1, kTextColour);
  if (options.plot_svg) return PlotSvg(data, settings, curve, colours);
  Framebuffer screen;
  screen.Reset();
  DrawPlotOf(screen, data, settings, curve, colours);
  std::string png = EncodePng(screen, 0, 0, kScreenWidth, kScreenHeight, 9);
  if (png.empty()) {
    error = "the image could not be encoded";
    return std::nullopt;
  }
  return png;
}
