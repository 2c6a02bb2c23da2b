// The dialogs the command loop owns: the LsqFit order question, the Graph sub-menu, the
// interpolation choice and the Zap question.
#include <gtest/gtest.h>

#include "support/fitter_test.h"

namespace {

TEST(LsqFitDialog, TheOrderLimitFollowsThePointCount) {
  // The limit is one less than the point count, capped at 14: 1 point gives 0, 14 give 13, and
  // both 15 and 40 give 14. Typing limit + 1 brings the error, and the 0 that follows ends the
  // dialog.
  const std::pair<int, int> cases[] = {{1, 0}, {14, 13}, {15, 14}, {40, 14}};
  for (auto [points, limit] : cases) {
    FitterHarness h;
    h.data.PointCount = static_cast<int16_t>(points);
    h.data.HasData = true;
    h.Type(std::to_string(limit + 1) + "{Enter}0{Enter}");
    h.PlayCommand('L');
    EXPECT_EQ(h.Row(2), "Error: Maximum LsqFit polynomial order = " + std::to_string(limit));
    EXPECT_EQ(h.Row(3), "");
    EXPECT_EQ(h.Row(4), "Order of LsqFit polynomial fit ( 0 = end )? 0");
    // The refused order rings the bell twice.
    EXPECT_EQ(h.Bells(), 2);
  }
}

// Empty Enters do not answer the question, and "two" is refused. The question is asked again
// further down, and 0 ends it without a fit.
TEST(LsqFitDialog, EmptyLinesWaitAndWordsAreRefused) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}, {3, 3}});
  h.Type("{Enter}{Enter}two{Enter}0{Enter}");
  h.PlayCommand('L');
  EXPECT_ROWS(h, 1, "Order of LsqFit polynomial fit ( 0 = end )?", "", "two", "",
              "Order of LsqFit polynomial fit ( 0 = end )? 0", "", "", "", "", "", "", "", "", "",
              "", "", "", "", "", "", "", "", "", "", "HIT RETURN FOR COMMAND MENU");
}

// L sorts the points by X before asking for the order, so even order 0 leaves them sorted. The
// earlier fit and its three coefficients stay.
TEST(LsqFitDialog, SortsThePointsEvenWhenNoFitFollows) {
  FitterHarness h;
  h.SetPoints({{3, 30}, {1, 10}, {2, 20}});
  h.data.HasFit = true;
  h.data.CoefficientCount = 3;
  h.Type("0{Enter}");
  h.PlayCommand('L');
  EXPECT_EQ(h.data.XValues[1], 1);
  EXPECT_EQ(h.data.FValues[1], 10);
  EXPECT_EQ(h.data.XValues[3], 3);
  EXPECT_EQ(h.data.FValues[3], 30);
  EXPECT_TRUE(h.data.HasFit);
  EXPECT_EQ(h.data.CoefficientCount, 3);
}

// The fit is refused before the old coefficient count and the means 7 and 9 are overwritten.
TEST(LsqFitDialog, ASingularFitLeavesThePreviousFitWhole) {
  FitterHarness h;
  h.SetPoints({{2, 1}, {2, 2}, {2, 3}, {2, 4}});  // every Xn is exactly 1
  h.data.HasFit = true;
  h.data.CoefficientCount = 2;
  h.data.Xavg = 7;
  h.data.Favg = 9;
  h.Type("2{Enter}");
  h.PlayCommand('L');
  EXPECT_EQ(h.Row(2), "Error: singular matrix...aborting");
  EXPECT_TRUE(h.data.HasFit);
  EXPECT_EQ(h.data.CoefficientCount, 2);
  EXPECT_EQ(h.data.Xavg, 7);
  EXPECT_EQ(h.data.Favg, 9);
}

// h and v each set their grid and hold the confirmation for 500 ms on the manual clock, 1000 ms in
// all. q then returns to the main menu line.
TEST(GraphMenu, ChoicesAreConfirmedForHalfASecond) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.Type("hvq");
  h.PlayCommand('G');
  EXPECT_TRUE(h.shell.Plot.HorzGrid);
  EXPECT_TRUE(h.shell.Plot.VertGrid);
  EXPECT_EQ(h.clock.ElapsedMs(), 1000);
  EXPECT_EQ(h.Row(1),
            "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit");
}

// n clears both grids, d picks the dense grid, and t reads a title up to Enter. The settings live
// in shell.Plot, so they outlast the sub-menu.
TEST(GraphMenu, GridFlagsAndTitleStayForLaterPlots) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.shell.Plot.HorzGrid = h.shell.Plot.VertGrid = true;
  h.Type("ndtMy pressure test, first run{Enter}x{Esc}");
  h.PlayCommand('G');
  EXPECT_FALSE(h.shell.Plot.HorzGrid);
  EXPECT_FALSE(h.shell.Plot.VertGrid);
  EXPECT_TRUE(h.shell.Plot.DenseGrid);
  EXPECT_EQ(h.shell.Plot.PlotTitle, "My pressure test, first run");
}

TEST(GraphMenu, TheSubMenuLine) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.Type("b");
  h.PlayCommand('G');
  EXPECT_EQ(h.Row(1),
            "Go=C/R  Title  Horz-Grid  Vert-Grid  Both-Grid  No-Grid  Sparse  Dense   Quit");
  // b sets both the horizontal and the vertical grid.
  EXPECT_EQ(h.shell.Plot.HorzGrid && h.shell.Plot.VertGrid, true);
}

TEST(InterpolationChoice, AskedUntilTheAnswerIsKnown) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.data.HasFit = true;
  h.Type("xq");
  h.PlayCommand('I');
  // An unknown key such as x is echoed and the question asked again on the next row. q leaves
  // without interpolating.
  EXPECT_ROWS(h, 1, "Manual or Graphical Interpolation? X", "Manual or Graphical Interpolation? Q",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "HIT RETURN FOR COMMAND MENU");
}

TEST(InterpolationChoice, AMonochromeDisplayNeverAsks) {
  FitterHarness h;
  h.shell.ColorDisplay = false;
  h.SetPoints({{1, 1}, {2, 2}});
  h.data.HasFit = true;
  h.PlayCommand('I');
  // With ColorDisplay false the choice is skipped entirely; the question never appears in the
  // dump.
  EXPECT_EQ(h.Dump().find("Manual or Graphical"), std::string::npos);
}

TEST(InterpolationChoice, GraphicalReplacesTheTitleForGood) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.data.HasFit = true;
  h.shell.Plot.PlotTitle = "Run 1";
  h.Type("g{Esc}");
  h.PlayCommand('I');
  // g overwrites the title with a single space and sets InterpolateOnPlot. Both stay after Esc
  // ends the graph.
  EXPECT_EQ(h.shell.Plot.PlotTitle, " ");
  EXPECT_TRUE(h.shell.Plot.InterpolateOnPlot);
}

TEST(ZapDialog, AWrongKeyIsAskedAgainOnTheSameRow) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  h.data.HasFit = true;
  h.Type("qn");
  h.PlayCommand('Z');
  // q is not one of the answers: the bell rings twice and the question is redrawn on row 1. n then
  // ends with nothing smoothed and the fit kept.
  EXPECT_EQ(h.Bells(), 2);
  EXPECT_EQ(h.Row(1), "Smooth X, F(X), Both, or None? N");
  EXPECT_EQ(h.Row(2), "");
  EXPECT_EQ(h.Row(3), "");
  EXPECT_EQ(h.Dump().find("Smoothing Complete!"), std::string::npos);
  EXPECT_TRUE(h.data.HasFit);
}

TEST(ZapDialog, BothSmoothsFxFirst) {
  FitterHarness h;
  h.SetPoints({{1, 1}, {2, 2}});
  // b asks for a window size twice, and each is answered with 0. The dump shows the F(x) pass
  // before the X pass.
  h.Type("b0{Enter}0{Enter}");
  h.PlayCommand('Z');
  const std::string dump = h.Dump();
  size_t fx = dump.find("Smoothing F(x)");
  size_t x = dump.find("Smoothing X");
  ASSERT_NE(fx, std::string::npos);
  ASSERT_NE(x, std::string::npos);
  EXPECT_LT(fx, x);
  EXPECT_NE(dump.find("Smoothing Complete!"), std::string::npos);
}

}  // namespace
