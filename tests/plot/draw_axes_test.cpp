// Axis positions, ticks, grid lines, the axes themselves and the six labels.
#include "plot/draw_axes.h"

#include "dataset/fitter_formats.h"
#include "plot/plot_test_support.h"

namespace {

struct AxisCase {
  const char* what;
  PlotScales scales;
  int x0, y0;
};

TEST(AxisPlace, AxesCrossAtTheOriginOrRunAlongTheNearestEdge) {
  // The frame of the 640 x 350 screen: columns 4..635, rows 15..334.
  const AxisCase cases[] = {
      {"all positive", {1, 6, 2, 10}, 4, 334},
      {"all negative", {-10, -2, -10, -2}, 635, 15},
      {"mixed signs", {-10, 30, -5, 15}, 4 + 157, 334 - 79},
      {"ranges starting at 0", {0, 5, 0, 5}, 4, 334},
      {"ranges ending at 0", {-5, 0, -5, 0}, 635, 15},
      {"reversed typed ends count from the lower end", {5, 1, 7, 2}, 4, 334},
      {"far beyond the frame still holds to its edge", {-30000, -29999.999, 1, 2}, 635, 334},
  };
  for (const AxisCase& c : cases) {
    // For mixed signs, x runs -10..30, so 0 lies 10/40 of the way across the 631 columns: 157
    // columns from 4. y runs -5..15, so 0 lies 5/20 of the way up the 319 rows: 79 rows above 334.
    // All-positive ranges put the axes on the left and bottom edges, and all-negative ranges put
    // them on the right and top.
    const PlotFrame f = ComputePlotFrame(c.scales, 639, 349);
    const AxisPositions a = AxisPlace(f, c.scales);
    EXPECT_EQ(a.x0, c.x0) << c.what;
    EXPECT_EQ(a.y0, c.y0) << c.what;
  }
}

class DrawAxesTest : public ::testing::Test {
 protected:
  // Mixed signs: the axes cross at column 161, row 255; ticks every 15 columns and 10 rows.
  static constexpr int kX0 = 161, kY0 = 255;

  // Sets the mixed-sign scales and the grid flags, enters graphics mode, then draws. The axes come
  // out in colour 9 and the labels in colour 14, as the tests below check.
  void Draw(bool horz, bool vert, bool dense) {
    PlotSettings& p = h.shell.Plot;
    p.Scales = PlotScales{-10, 30, -5, 15};
    p.HorzGrid = horz;
    p.VertGrid = vert;
    p.DenseGrid = dense;
    h.console.SetTextColour(14);
    EnterGraphicsMode(h.graphics, h.console);
    frame = ComputePlotFrame(p.Scales, 639, 349);
    DrawAxes(h.graphics.Screen, frame, p, 9, 14);
  }
  int Pixel(int x, int y) const { return h.Screen().At(x, y); }
  // The axes are three pixels thick, one pixel either side of kX0 or kY0, so these rows and
  // columns are skipped when checking ticks.
  static bool OnXAxis(int y) { return y >= kY0 - 1 && y <= kY0 + 1; }
  static bool OnYAxis(int x) { return x >= kX0 - 1 && x <= kX0 + 1; }

  PlotHarness h;
  PlotFrame frame;
};

TEST_F(DrawAxesTest, TicksStandEveryFifteenColumnsAndTenRowsFromTheAxes) {
  Draw(false, false, false);
  // X ticks stand on rows kY0-4..kY0-2 above the axis, every 15 columns counted from kX0, and
  // nothing is drawn at kY0-5. Y ticks run right over columns kX0+2..kX0+6, every 10 rows from
  // kY0.
  for (int x = 4; x <= 635; ++x) {
    if (OnYAxis(x)) continue;
    const bool tick = (x - kX0) % 15 == 0;
    for (int y = kY0 - 4; y <= kY0 - 2; ++y)
      ASSERT_EQ(Pixel(x, y), tick ? 15 : 0) << "column " << x << " row " << y;
    ASSERT_EQ(Pixel(x, kY0 - 5), 0) << x;
  }
  for (int y = 15; y <= 334; ++y) {
    if (OnXAxis(y)) continue;
    const bool tick = (y - kY0) % 10 == 0;
    for (int x = kX0 + 2; x <= kX0 + 6; ++x) ASSERT_EQ(Pixel(x, y), tick ? 15 : 0) << y;
    ASSERT_EQ(Pixel(kX0 + 7, y), 0) << y;
  }
  // The outermost ticks: columns 11 and 626, rows 15 and 325.
  EXPECT_EQ(Pixel(11, kY0 - 4), 15);
  // 161 - 10 * 15 = 11 and 161 + 31 * 15 = 626; 255 - 24 * 10 = 15 and 255 + 7 * 10 = 325.
  EXPECT_EQ(Pixel(626, kY0 - 4), 15);
  EXPECT_EQ(Pixel(kX0 + 6, 15), 15);
  EXPECT_EQ(Pixel(kX0 + 6, 325), 15);
}

TEST_F(DrawAxesTest, AxesAreThreePixelsThickInTheAxisColour) {
  Draw(false, false, false);
  for (int x = 4; x <= 635; ++x) {
    for (int y = kY0 - 1; y <= kY0 + 1; ++y) ASSERT_EQ(Pixel(x, y), 9) << x;
  }
  for (int y = 15; y <= 334; ++y) {
    for (int x = kX0 - 1; x <= kX0 + 1; ++x) ASSERT_EQ(Pixel(x, y), 9) << y;
  }
  EXPECT_EQ(Pixel(3, kY0), 0);
  EXPECT_EQ(Pixel(636, kY0), 0);
  EXPECT_EQ(Pixel(kX0, 14), 0);
  EXPECT_EQ(Pixel(kX0, 335), 0);
  // The axes are drawn three pixels thick in colour 9, then the colour and thickness go back to 15
  // and 1.
  EXPECT_EQ(h.Screen().Colour(), 15);  // restored
  EXPECT_EQ(h.Screen().LineThickness(), 1);
}

struct GridCase {
  const char* what;
  bool horz, vert, dense;
  int every_column;  // pixel columns between vertical grid lines (0: none)
  int every_row;     // pixel rows between horizontal grid lines
};

TEST_F(DrawAxesTest, GridLinesStandAtTheAxisAndEveryFourthTickOrEveryTick) {
  const GridCase cases[] = {
      {"no grid", false, false, true, 0, 0},
      {"vertical sparse", false, true, false, 60, 0},
      {"vertical dense", false, true, true, 15, 0},
      {"horizontal sparse", true, false, false, 0, 40},
      {"both dense", true, true, true, 15, 10},
  };
  for (const GridCase& c : cases) {
    h.graphics.Screen.Reset();
    Draw(c.horz, c.vert, c.dense);
    // Sparse grids use every fourth tick, 4 * 15 = 60 columns and 4 * 10 = 40 rows, and dense
    // grids use every tick. Row 100 is 155 rows from kY0 and column 300 is 139 columns from kX0,
    // and neither is a multiple of a tick step. Along row 100 a pixel is lit only where a vertical
    // grid line crosses.
    const int row = 100, column = 300;  // neither on a tick nor on an axis
    for (int x = 4; x <= 635; ++x) {
      if (OnYAxis(x)) continue;
      const bool line = c.every_column && (x - kX0) % c.every_column == 0;
      const bool crossing = c.every_row && (row - kY0) % c.every_row == 0;
      ASSERT_EQ(Pixel(x, row) != 0, line || crossing) << c.what << ": column " << x;
    }
    for (int y = 15; y <= 334; ++y) {
      if (OnXAxis(y)) continue;
      const bool line = c.every_row && (y - kY0) % c.every_row == 0;
      ASSERT_EQ(Pixel(column, y) != 0, line) << c.what << ": row " << y;
    }
  }
}

std::string Place(std::initializer_list<std::pair<int, std::string>> parts) {
  // Each text starts at its 1-based column, with spaces filling the gap. The parts must come in
  // column order, each starting past the end of the one before, or resize would cut earlier text.
  std::string row;
  for (const auto& [column, text] : parts) {
    row.resize(column - 1, ' ');
    row += text;
  }
  return row;
}

TEST_F(DrawAxesTest, LabelsShowTheRangesAndTheTickDistances) {
  Draw(false, false, false);
  // Row 1 holds the y maximum 15. Row 25 holds the y minimum, the x minimum, dx, dy and the x
  // maximum. dx is 15 columns per tick times 40 units over 631 columns, and dy is 10 rows times 20
  // units over 319 rows.
  auto label = [](Real v) { return RealField(v, 11, kFitterSci); };
  EXPECT_EQ(h.GraphicsRow(1), label(15));
  EXPECT_EQ(h.GraphicsRow(25), Place({{1, label(-5)},
                                      {13, label(-10)},
                                      {28, "dx = " + label(15 * 40.0 / 631)},
                                      {50, "dy = " + label(10 * 20.0 / 319)},
                                      {69, label(30)}}));
#ifdef CURVADA87
  // With CURVADA87 defined the label has two decimals and four exponent digits; otherwise it has
  // four decimals and two exponent digits.
  EXPECT_EQ(label(15), " 1.50E+0001");
#else
  EXPECT_EQ(label(15), " 1.5000E+01");
#endif
  // The labels are drawn into the screen's text cells in the text colour.
  EXPECT_TRUE(h.Screen().CellShowsText(3, 1));
  EXPECT_EQ(h.Screen().TextAt(3, 1).colour, 14);
  EXPECT_TRUE(h.Screen().CellShowsText(79, 25));
}

}  // namespace
