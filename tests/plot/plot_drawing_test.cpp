// The pure plot: the ranges from the points and the drawing without a console.
#include "plot/plot_drawing.h"

#include <cstring>

#include "plot/plot_scales.h"
#include "plot/plot_test_support.h"

namespace {

// X and F(X) are accepted from -32767 to 32767; 32768 or beyond on either axis is refused, and
// when both are beyond only X is named.
TEST(DataScales, TakeThePointsRangesWidenedAndCheckTheLimits) {
  // A spread of points keeps its exact extremes, while a single point is widened: X of 5 becomes
  // 3.75 to 6.25 and F(X) of -4 becomes -5 to -3.
  const struct {
    const char* what;
    std::initializer_list<std::pair<Real, Real>> points;
    PlotScales want;
    const char* refused;  // the values named, or nullptr
  } cases[] = {
      {"a spread of points", {{1, 2}, {6, 10}, {3, -1}}, {1, 6, -1, 10}, nullptr},
      {"one point", {{5, -4}}, {3.75, 6.25, -5, -3}, nullptr},
      {"the limits themselves", {{-32767, 1}, {32767, 2}}, {-32767, 32767, 1, 2}, nullptr},
      {"X beyond", {{1, 1}, {32768, 2}}, {1, 32768, 1, 2}, kXValues},
      {"F(X) beyond", {{1, -32768}, {2, 2}}, {1, 2, -32768, 2}, kFValues},
      {"both beyond: X is named", {{-40000, 1}, {2, 40000}}, {-40000, 2, 1, 40000}, kXValues},
  };
  for (const auto& c : cases) {
    DataSet d;
    FillPoints(d, c.points);
    const PlotScales s = DataScales(d);
    EXPECT_EQ(s.ScaleMinX, c.want.ScaleMinX) << c.what;
    EXPECT_EQ(s.ScaleMaxX, c.want.ScaleMaxX) << c.what;
    EXPECT_EQ(s.ScaleMinY, c.want.ScaleMinY) << c.what;
    EXPECT_EQ(s.ScaleMaxY, c.want.ScaleMaxY) << c.what;
    const Outcome<> in_limits = CheckScaleLimits(s);
    // A refusal is expected exactly for the cases that name values.
    EXPECT_EQ(!in_limits, c.refused != nullptr) << c.what;
    if (!in_limits && c.refused) {
      EXPECT_EQ(in_limits.refusal(), (Refusal{c.refused, "", "reach beyond -32767 to 32767"}))
          << c.what;
    }
  }
  // Only the slots up to PointCount are the points.
  DataSet d;
  FillPoints(d, {{4, 4}, {-2, -2}, {9, 9}});
  // Slot 4 lies past the three filled points, so its 100 must not reach the ranges; the maximum X
  // stays 9.
  d.XValues[4] = d.FValues[4] = 100;
  const PlotScales s = DataScales(d);
  EXPECT_EQ(s.ScaleMaxX, 9);
  EXPECT_EQ(s.ScaleMinY, -2);
}

TEST(DrawPlot, DrawsWhatTheGraphCommandShowsWithoutAConsole) {
  PlotHarness shown;
  shown.SetPoints({{1, 2}, {2, 5}, {3, 4}, {4, 8}, {5, 7}, {6, 10}});
  shown.SetFit({0.2, 0.5, 0.1}, 3.5, 6);
  shown.shell.Plot.HorzGrid = shown.shell.Plot.VertGrid = true;
  shown.shell.Plot.PlotTitle = "Quadratic";
  shown.Plot("nn");

  // The scales come from the data, so the pixels match only when the command's own answers also
  // gave the data's ranges.
  PlotSettings settings = shown.shell.Plot;
  settings.Scales = DataScales(shown.data);
  Framebuffer canvas;
  canvas.Reset();
  const PlotFrame f =
      DrawPlot(canvas, shown.data, settings, true, PlotColoursFor(true, canvas.MaxColour(), 14));
  EXPECT_EQ(f.FrameRight, 635);
  // Every pixel of the drawn canvas must equal the command's screen.
  EXPECT_EQ(std::memcmp(canvas.Pixels(), shown.Screen().Pixels(), kScreenWidth * kScreenHeight), 0);
  // Besides the pixels, the text cells of rows 1 and 25 must read the same.
  for (int row : {1, 25}) {
    EXPECT_EQ(PlotHarness::TextCellsOf(canvas, row), shown.GraphicsRow(row)) << row;
  }
  ExpectScreenImage(canvas, "quadratic_fit_sparse_grids");
}

TEST(DrawPlot, WithoutColourEverythingIsTheHighestColourAndTextTakesItsOwn) {
  const PlotColours mono = PlotColoursFor(false, 15, 7);
  EXPECT_EQ(mono.axis, 15);
  EXPECT_EQ(mono.centre, 15);
  EXPECT_EQ(mono.text, 7);
  const PlotColours colour = PlotColoursFor(true, 15, 14);
  EXPECT_EQ(colour.axis, 9);
  EXPECT_EQ(colour.centre, 12);
  // Both cases fit 46 minus half the title's length: a 60-character title gives 46 - 30 = 16.
  EXPECT_EQ(TitleColumn(std::string(60, 'T')), 16);
  EXPECT_EQ(TitleColumn(""), 46);
}

}  // namespace
