// --plot: the Graph command's plot, drawn by the same code; the points are the data set F would
// hold, the scales those G computes (or --scales), the colours those of a colour screen.
#include <utility>

#include "fit/interpolation.h"
#include "fitcli/fit_engines.h"
#include "fitcli/fit_outputs.h"
#include "graphics/framebuffer.h"
#include "graphics/png_writer.h"
#include "plot/plot_drawing.h"
#include "plot/plot_scales.h"
#include "plot/plot_svg.h"

namespace {

// The EGA colour screen: light blue axes, light red centres, yellow text.
constexpr int kTextColour = 14;

Refusal Refused(std::string why) {
  return {"--plot", "", std::move(why)};
}

}  // namespace

Outcome<std::string> PlotFileBytes(const FitOptions& options, std::span<const Real> x,
                                   std::span<const Real> y, const Outcome<DataSet>& screen_fit,
                                   const FittedModel& model) {
  if (x.size() > static_cast<size_t>(MaxPoints))
    return Refused("a plot shows at most " + std::to_string(MaxPoints) +
                   " points, as the Graph command");
  const DataSet data = screen_fit ? *screen_fit : PointsDataSet(x, y, "");
  PlotSettings settings = options.plot_settings;
  if (options.scales) {
    settings.Scales = *options.scales;
  } else {
    settings.Scales = DataScales(data);
    if (Outcome<> in_limits = CheckScaleLimits(settings.Scales); !in_limits)
      return Refused(in_limits.refusal().what + " " + in_limits.refusal().why +
                     ", as the plot's scales may not (give --scales)");
  }
  std::function<Real(Real)> curve;
  if (screen_fit)
    curve = [&data](Real v) { return EvaluateFit(data, v); };
  else
    curve = [&model](Real v) { return FittedValue(model, v); };
  const PlotColours colours = PlotColoursFor(true, kScreenColours - 1, kTextColour);
  if (options.report_plot.format == PageFormat::kSvg)
    return PlotSvg(data, settings, curve, colours);
  Framebuffer screen;
  screen.Reset();
  DrawPlotOf(screen, data, settings, curve, colours);
  std::string png = EncodePng(screen, 0, 0, kScreenWidth, kScreenHeight, 9);
  if (png.empty()) return Refused("the image could not be encoded");
  return png;
}
