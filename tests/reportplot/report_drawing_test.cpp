// The report plot as drawn: the PNG's pixels where the layout put things, the PDF's text as
// pdftotext reads it, the SVG as rsvg-convert renders it against the PNG.
#include "reportplot/report_drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "dataset/scratch_folder.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A PNG's pixels through cairo's own reader.
class Pixels {
 public:
  explicit Pixels(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {}
  bool Ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_.get()); }
  int Height() const { return cairo_image_surface_get_height(surface_.get()); }
  Rgb At(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               y * cairo_image_surface_get_stride(surface_.get());
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255),
            static_cast<int>(v & 255)};
  }

 private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
};

// Colours equal up to the rounding of cairo's components into bytes.
bool Close(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// The colours the drawing promises: white page, blue markers, red curve, pale red band.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kMarker{31, 79, 153};
constexpr Rgb kCurve{191, 56, 43};
constexpr Rgb kBand{245, 204, 199};

// Standard output of a shell command.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// y = x^2 at six points with a confidence band of +-3 about it: wide enough to see beside the
// curve at 100 dpi.
class DrawnPlot : public ::testing::Test {
 protected:
  ScratchFolder folder;
  ReportPlotData data;
  ReportPlotStyle style;
  void SetUp() override {
    data.x = {1, 2, 3, 4, 5, 6};
    data.y = {1.2, 3.9, 9.1, 15.8, 25.3, 35.9};
    data.curve = [](double x) {
      return CurveAt{x * x, DataRange{x * x - 3, x * x + 3}, DataRange{x * x - 5, x * x + 5}};
    };
    data.x_title = "Temperature (degC)";
    data.y_title = "Pressure (kPa)";
    data.legend = {"y = x^2"};
  }
  ReportLayout Laid() const { return LayOut(data, style, MeasuredTextWidth); }
  void Write(const ReportLayout& layout, PageFormat format, const std::string& name) {
    const Outcome<std::string> bytes = DrawReportPlot(layout, format, style.dpi);
    ASSERT_TRUE(bytes) << bytes.refusal().Text();
    WriteBytes(name, *bytes);
  }
};

TEST_F(DrawnPlot, ThePngIsLightWithMarkersCurveAndBandWhereTheLayoutPutsThem) {
  const ReportLayout layout = Laid();
  Write(layout, PageFormat::kPng, "plot.png");
  const Pixels png("plot.png");
  ASSERT_TRUE(png.Ok());
  ASSERT_EQ(png.Width(), 800);  // 576 x 432 points at 100 dpi
  ASSERT_EQ(png.Height(), 600);
  const double px = 100.0 / 72;
  auto at = [&](PagePoint p) {
    return png.At(static_cast<int>(p.x * px), static_cast<int>(p.y * px));
  };
  EXPECT_PRED2(Close, png.At(2, 2), kWhite);
  EXPECT_PRED2(Close, png.At(798, 598), kWhite);
  for (const PagePoint& m : layout.main.markers) EXPECT_PRED2(Close, at(m), kMarker) << m.x << " " << m.y;
  // Across the curve at X = 3.5 (no point there): band, curve, band.
  const Panel& p = layout.main;
  const double x = p.area.left + (3.5 - p.x_axis.range.min) /
                                     (p.x_axis.range.max - p.x_axis.range.min) *
                                     (p.area.right - p.area.left);
  const double unit = (p.area.bottom - p.area.top) / (p.y_axis.range.max - p.y_axis.range.min);
  const double y = p.area.bottom - (3.5 * 3.5 - p.y_axis.range.min) * unit;
  EXPECT_PRED2(Close, at({x, y}), kCurve);
  EXPECT_PRED2(Close, at({x, y - 2 * unit}), kBand);
  EXPECT_PRED2(Close, at({x, y + 2 * unit}), kBand);
  EXPECT_PRED2(Close, at({x, y - 4 * unit}), kWhite);  // beyond the band, between grid lines
}

TEST_F(DrawnPlot, TwiceTheDpiIsTwiceThePixels) {
  style.dpi = 200;
  style.width = 300;
  style.height = 200;
  Write(Laid(), PageFormat::kPng, "small.png");
  const Pixels png("small.png");
  ASSERT_TRUE(png.Ok());
  EXPECT_EQ(png.Width(), 833);  // 300 / 72 * 200, rounded
  EXPECT_EQ(png.Height(), 556);
}

TEST_F(DrawnPlot, ThePdfIsOnePageWhoseTextHasTheTitlesAndTickLabels) {
  const ReportLayout layout = Laid();
  Write(layout, PageFormat::kPdf, "plot.pdf");
  EXPECT_NE(Output("pdfinfo plot.pdf").find("Pages:           1\n"), std::string::npos);
  const std::string text = Output("pdftotext plot.pdf -");
  for (const char* title : {"Temperature (degC)", "Pressure (kPa)", "y = x^2"})
    EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
  for (const Axis* axis : {&layout.main.x_axis, &layout.main.y_axis})
    for (const std::string& label : axis->labels)
      EXPECT_NE(text.find(label + "\n"), std::string::npos) << label << "\n" << text;
}

TEST_F(DrawnPlot, TheSvgRenderedByRsvgMatchesThePng) {
  style.bands = PlotBands::kBoth;
  style.residuals = true;
  const ReportLayout layout = Laid();
  Write(layout, PageFormat::kPng, "plot.png");
  Write(layout, PageFormat::kSvg, "plot.svg");
  const std::string svg = ReadBytes("plot.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  ASSERT_EQ(std::system("rsvg-convert --dpi-x 100 --dpi-y 100 -w 800 -h 600 plot.svg -o svg.png"),
            0);
  const Pixels png("plot.png"), rendered("svg.png");
  ASSERT_TRUE(rendered.Ok());
  ASSERT_EQ(rendered.Width(), 800);
  ASSERT_EQ(rendered.Height(), 600);
  // Antialiasing differs between the two renderers at edges; the picture is the same.
  long differing = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const Rgb a = png.At(x, y), b = rendered.At(x, y);
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 96;
    }
  EXPECT_LT(differing, 800 * 600 / 100) << "more than 1 % of the pixels differ";
}

}  // namespace
