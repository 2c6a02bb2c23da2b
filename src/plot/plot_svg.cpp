// The plot as SVG: every position comes from the same layout as the framebuffer's plot, so the
// two pictures differ only in how lines and letters are rendered.
#include "plot/plot_svg.h"

#include "graphics/framebuffer.h"
#include "graphics/svg_writer.h"
#include "plot/draw_axes.h"
#include "text/cp437.h"

namespace {

constexpr int kBlack = 0;

uint32_t Rgb(int colour) {
  return kPcPalette[static_cast<size_t>(colour) & (kScreenColours - 1)];
}

// Program text (code page 437) as the glyphs the screen shows, in UTF-8; leading and trailing
// blanks are left out and the column moved past the leading ones.
void Text(SvgWriter& svg, const char* kind, int column, int row, const std::string& bytes,
          int colour) {
  const size_t first = bytes.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const size_t last = bytes.find_last_not_of(' ');
  const std::string shown = bytes.substr(first, last - first + 1);
  svg.CellText(kind, column + static_cast<int>(first), row, ToUtf8(Cp437Text(shown)), Rgb(colour),
               Rgb(kBlack), Framebuffer::kCellWidth, Framebuffer::kCellHeight);
}

}  // namespace

std::string PlotSvg(const DataSet& data, const PlotSettings& settings,
                    const std::function<Real(Real)>& curve, const PlotColours& colours) {
  const int max_colour = kScreenColours - 1;
  const PlotScales& s = settings.Scales;
  const PlotFrame f = ComputePlotFrame(s, kScreenWidth - 1, kScreenHeight - 1);
  SvgWriter svg(kScreenWidth, kScreenHeight, Rgb(kBlack));
  svg.Rectangle("frame", f.FrameLeft, f.FrameTop, f.FrameRight, f.FrameBottom, Rgb(max_colour));

  const AxesLayout layout = LayOutAxes(f, settings);
  for (const PlotSegment& l : layout.ticks)
    svg.Line("tick", l.x1, l.y1, l.x2, l.y2, Rgb(max_colour));
  for (const PlotSegment& l : layout.grid)
    svg.Line("grid", l.x1, l.y1, l.x2, l.y2, Rgb(max_colour));
  for (const PlotSegment& l : {layout.horizontal_axis, layout.vertical_axis})
    svg.Line("axis", l.x1, l.y1, l.x2, l.y2, Rgb(colours.axis), 3);
  for (const PlotLabel& label : layout.labels)
    Text(svg, "label", label.column, label.row, label.text, colours.text);
  Text(svg, "title", TitleColumn(settings.PlotTitle), 1, settings.PlotTitle, colours.text);

  for (int i = 1; i <= data.PointCount; ++i) {
    const int column = PixelColumn(f, s, data.XValues[i]);
    const int row = PixelRow(f, s, data.FValues[i]);
    svg.Rectangle("marker", column - 2, row - 1, column + 2, row + 1, Rgb(max_colour));
    svg.Pixel("centre", column, row, Rgb(colours.centre));
  }
  if (curve) svg.Polyline("curve", CurveDots(f, s, curve), Rgb(max_colour));
  return svg.Document();
}
