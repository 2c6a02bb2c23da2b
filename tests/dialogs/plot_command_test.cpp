// The whole plot: frame, axes, title, markers and the fitted curve, compared with reference
// images and checked where the geometry is stated exactly.
#include "dialogs/plot_command.h"

#include <cmath>
#include <cstring>

#include "plot/draw_marker.h"
#include "plot/plot_frame.h"
#include "plot/plot_test_support.h"

namespace {

// Six measured points and a quadratic fit through them.
void SixPoints(PlotHarness& h) {
  h.SetPoints({{1, 2}, {2, 5}, {3, 4}, {4, 8}, {5, 7}, {6, 10}});
}
void QuadraticFit(PlotHarness& h) {
  h.SetFit({0.2, 0.5, 0.1}, 3.5, 6);
}

int CountColour(const Framebuffer& fb, int colour) {
  int n = 0;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += fb.Pixels()[i] == colour;
  return n;
}

TEST(PlotImages, PointsWithoutAFitAndATitle) {
  PlotHarness h;
  SixPoints(h);
  h.shell.Plot.PlotTitle = "Pressure test, first run";
  EXPECT_FALSE(h.Plot("nn"));
  EXPECT_TRUE(h.Screen().Shown());
  ExpectScreenImage(h.Screen(), "points_no_fit");
}

TEST(PlotImages, QuadraticFitWithSparseGrids) {
  PlotHarness h;
  SixPoints(h);
  QuadraticFit(h);
  h.shell.Plot.HorzGrid = h.shell.Plot.VertGrid = true;
  h.shell.Plot.PlotTitle = "Quadratic";
  EXPECT_FALSE(h.Plot("nn"));
  ExpectScreenImage(h.Screen(), "quadratic_fit_sparse_grids");
}

TEST(PlotImages, MixedSignsWithDenseGrids) {
  PlotHarness h;
  h.SetPoints({{-8, -3}, {-4, 1}, {0, 2}, {4, -1}, {8, 5}});
  h.SetFit({1, 0.3, -0.2, 0.05}, 1, 2);
  h.shell.Plot.HorzGrid = h.shell.Plot.VertGrid = h.shell.Plot.DenseGrid = true;
  EXPECT_FALSE(h.Plot("nn"));
  ExpectScreenImage(h.Screen(), "mixed_signs_dense_grids");
}

TEST(PlotImages, NarrowUserScalesPutMarkersOverTheLabelsAndTheCurveOnTheEdges) {
  PlotHarness h;
  SixPoints(h);
  QuadraticFit(h);
  EXPECT_FALSE(h.Plot("y1.1{Enter}5.98{Enter}y4.1{Enter}9.9{Enter}"));
  ExpectScreenImage(h.Screen(), "narrow_user_scales");
  const Framebuffer& fb = h.Screen();
  // Markers are drawn in the margins, over the labels: (6, 10) at column 637, row 10 and
  // (3, 4) at column 249, row 339.
  EXPECT_EQ(fb.At(637, 10), 12);
  EXPECT_EQ(fb.At(249, 339), 12);
  // Where the curve is below the F(X) range its dots lie on the bottom edge, over the axis.
  for (int x = 4; x <= 100; ++x) EXPECT_EQ(fb.At(x, 334), 15) << x;
}

TEST(PlotImages, NegativeXWithAVerticalGrid) {
  PlotHarness h;
  h.SetPoints({{-50, 3}, {-40, 7}, {-30, 6}, {-20, 12}});
  h.shell.Plot.VertGrid = true;
  EXPECT_FALSE(h.Plot("nn"));
  ExpectScreenImage(h.Screen(), "negative_x_vertical_grid");
}

TEST(DrawMarker, ABoxFiveWideThreeTallWithItsCentreInTheCentreColour) {
  Framebuffer fb;
  fb.Reset();
  fb.SetColour(15);
  DrawMarker(fb, 10, 10, 12);
  const char* want[] = {".......", ".FFFFF.", ".F.C.F.", ".FFFFF.", "......."};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int c = fb.At(7 + x, 8 + y);
      EXPECT_EQ(c == 0 ? '.' : "0123456789ABCDEF"[c], want[y][x]) << x << "," << y;
    }
  }
  // Markers are clipped only by the screen's edge.
  fb.Reset();
  DrawMarker(fb, 0, 349, 12);
  EXPECT_EQ(fb.At(0, 349), 12);
  EXPECT_EQ(fb.At(2, 348), 15);
}

TEST(PlotCommand, FrameInWhiteAxesAndCentresInColourOnTheColourDrivers) {
  for (int16_t driver : {kEgaDriver, kEga64Driver, kVgaDriver, int16_t{1}, int16_t{7}}) {
    PlotHarness h;
    h.graphics.GraphDriver = driver;
    h.SetPoints({{1, 1}, {2, 3}});
    h.Plot("nn");
    const Framebuffer& fb = h.Screen();
    const bool colour = driver == 3 || driver == 4 || driver == 9;
    EXPECT_EQ(fb.At(300, 15), 15);  // the frame's top and right edges
    EXPECT_EQ(fb.At(635, 100), 15);
    EXPECT_EQ(fb.At(100, 333), colour ? 9 : 15) << driver;  // the axes on the bottom and
    EXPECT_EQ(fb.At(5, 100), colour ? 9 : 15) << driver;    // left edges
    // Markers come last: the first centre is the bottom left corner, over the axes.
    EXPECT_EQ(fb.At(4, 334), colour ? 12 : 15) << driver;
    EXPECT_EQ(CountColour(fb, 12), colour ? 2 : 0);
  }
}

TEST(PlotCommand, TheTitleIsCentredOnRowOne) {
  struct Case {
    std::string title;
    int column;
  };
  const Case cases[] = {{std::string(60, 'T'), 16}, {"Run 7", 44}, {" ", 46}};
  for (const Case& c : cases) {
    PlotHarness h;
    h.SetPoints({{1, 1}, {2, 3}});
    h.shell.Plot.PlotTitle = c.title;
    h.Plot("nn");
    const std::string row = h.GraphicsRow(1);
    if (c.title != " ") {
      EXPECT_EQ(row.find(c.title), static_cast<size_t>(c.column - 1)) << row;
    }
    EXPECT_TRUE(h.Screen().CellShowsText(c.column, 1)) << c.title;
    EXPECT_EQ(h.Screen().TextAt(c.column, 1).ch, static_cast<char32_t>(c.title[0]));
    EXPECT_EQ(h.Screen().TextAt(c.column, 1).colour, 14) << "in the console's text colour";
    // The text cursor rests after the title, on row 1.
    EXPECT_EQ(h.screen.CursorColumn(), c.column + static_cast<int>(c.title.size()));
    EXPECT_EQ(h.screen.CursorRow(), 1);
  }
}

TEST(PlotCommand, WithoutAFitNoCurveIsDrawn) {
  PlotHarness with, without;
  for (PlotHarness* h : {&with, &without}) {
    SixPoints(*h);
    QuadraticFit(*h);
  }
  with.Plot("nn");
  without.data.HasFit = false;
  without.Plot("nn");
  // The same picture but for the curve's dots, all in the highest colour inside the frame.
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (with.Screen().At(x, y) == without.Screen().At(x, y)) continue;
      ++differing;
      EXPECT_EQ(with.Screen().At(x, y), 15);
      EXPECT_TRUE(x >= 4 && x <= 635 && y >= 15 && y <= 334) << x << "," << y;
    }
  }
  EXPECT_GT(differing, 300);
}

TEST(PlotCommand, TheCurveIsOneDotInEveryPixelColumn) {
  PlotHarness h;
  h.SetPoints({{0, 0}, {10, 10}});
  h.SetFit({3.0}, 5, 1);  // F(X) = 3 everywhere: row 334 - trunc(3 / (10 / 319)) = 239
  h.Plot("nn");
  for (int x = 4; x <= 635; ++x) EXPECT_EQ(h.Screen().At(x, 239), 15) << x;
  EXPECT_EQ(h.Screen().At(636, 239), 0);
}

TEST(PlotCommand, ARangeOfAFewUnitsInTheLastPlaceStillEnds) {
  // Adding XPerPixel to X here changes nothing: the curve must step over pixel columns.
  PlotHarness h;
  Real x2 = 1000;
  for (int i = 0; i < 300; ++i) x2 = std::nextafter(x2, 2000.0);
  h.SetPoints({{1000, 1}, {x2, 2}});
  h.SetFit({1.5}, 1000, 1);
  EXPECT_FALSE(h.Plot("nn"));
  const int row = 334 - static_cast<int>(0.5 / (1.0 / 319));
  int dots = 0;
  for (int x = 4; x <= 635; ++x) dots += h.Screen().At(x, row) == 15;
  EXPECT_GE(dots, 600);
}

TEST(PlotCommand, PointsFarOutsideTheScalesLandFarOffTheScreen) {
  // A point 10^10 pixels away must not wrap around 16 bits onto the screen.
  PlotHarness far, near;
  far.SetPoints({{1, 1}, {2, 2}, {30000, 30000}});
  near.SetPoints({{1, 1}, {2, 2}});
  for (PlotHarness* h : {&far, &near}) {
    h->Plot("y1{Enter}1.0001{Enter}y1{Enter}1.0001{Enter}");
  }
  EXPECT_EQ(
      std::memcmp(far.Screen().Pixels(), near.Screen().Pixels(), kScreenWidth * kScreenHeight), 0);
  EXPECT_EQ(PixelPosition(1e10), 32767);
  EXPECT_EQ(PixelPosition(-1e10), -32768);
  EXPECT_EQ(PixelPosition(-4.9), -4);
  EXPECT_EQ(PixelPosition(NAN), 32767);
}

TEST(PlotCommand, ARangeErrorReturnsInTextMode) {
  PlotHarness h;
  h.SetPoints({{1, 1}, {40000, 3}});
  EXPECT_FALSE(h.Plot(""));
  EXPECT_FALSE(h.Screen().Shown());
  EXPECT_EQ(h.console.GraphicsTextSink(), nullptr);
  EXPECT_EQ(h.Row(2), "ERROR: The X variable must be within -32767 to 32767 when");
}

TEST(PlotCommand, NoPointsNoPlot) {
  PlotHarness h;
  h.data.HasData = true;
  h.data.PointCount = 0;
  EXPECT_FALSE(h.Plot(""));
  EXPECT_FALSE(h.Screen().Shown());
  EXPECT_ROWS(h, 1);
}

TEST(PlotCommand, TextModeAgainLeavesACleanTextScreen) {
  PlotHarness h;
  SixPoints(h);
  h.console.Window(1, 1, 80, 25);
  h.Plot("nn");
  EXPECT_EQ(h.console.GraphicsTextSink(), &h.graphics.Screen);
  ReturnToTextMode(h.graphics, h.console);
  EXPECT_FALSE(h.Screen().Shown());
  EXPECT_EQ(h.console.GraphicsTextSink(), nullptr);
  EXPECT_ROWS(h, 1);
  h.console.Write("x");  // text no longer reaches the graphics screen
  EXPECT_EQ(h.Screen().TextAt(1, 1).ch, U' ');
}

}  // namespace
