// The plot's ranges: computed from the points and widened, checked against the 16-bit
// limits, kept from the last plot, or typed.
#include "dialogs/choose_scales.h"

#include "dataset/fitter_formats.h"
#include "plot/plot_test_support.h"

namespace {

struct WideningCase {
  const char* what;
  Real min, max, last;
  int count;
  Real want_min, want_max;
};

TEST(WidenRange, SpreadsSinglePointsAndEmptyRanges) {
  const WideningCase cases[] = {
      {"one point at 5", 5, 5, 5, 1, 3.75, 6.25},
      {"one point at -4", -4, -4, -4, 1, -5, -3},
      {"several points all at 2", 2, 2, 2, 4, 1.5, 2.5},
      {"several points all at -2", -2, -2, -2, 3, -2.5, -1.5},
      {"one point at 0", 0, 0, 0, 1, -1, 1},
      {"several points all at 0", 0, 0, 0, 5, -1, 1},
      {"a value too small to spread", 5e-324, 5e-324, 5e-324, 2, -1, 1},
      {"a range is kept", 1, 6, 6, 6, 1, 6},
      {"a range of one point's own sign is kept", -3, -1, -2, 2, -3, -1},
  };
  for (const WideningCase& c : cases) {
    Real min = c.min, max = c.max;
    WidenRange(min, max, c.last, c.count);
    EXPECT_EQ(min, c.want_min) << c.what;
    EXPECT_EQ(max, c.want_max) << c.what;
  }
}

std::string ChangeLine(char axis, Real min, Real max, char answer) {
  const std::string a(1, axis);
  // The echoed answer is a capital letter even when it was typed lowercase.
  return "Min " + a + ": " + Sci(min) + " Max " + a + ": " + Sci(max) + " change?" + answer;
}

// The single point (5, 2) has empty ranges in both axes, so both are widened. RescaleNeeded is
// cleared once scales exist.
TEST(ChooseScales, NewScalesComeFromThePointsAndAreOfferedForChange) {
  PlotHarness h;
  h.SetPoints({{5, 2}});
  bool go = false;
  h.Type("nN");
  h.Play([&] { go = ChooseScales(h.console, h.data, h.shell.Plot); });
  EXPECT_TRUE(go);
  EXPECT_FALSE(h.shell.Plot.RescaleNeeded);
  const PlotScales& s = h.shell.Plot.Scales;
  EXPECT_EQ(s.ScaleMinX, 3.75);
  EXPECT_EQ(s.ScaleMaxX, 6.25);
  EXPECT_EQ(s.ScaleMinY, 1.5);
  EXPECT_EQ(s.ScaleMaxY, 2.5);
  EXPECT_ROWS(h, 1, ChangeLine('X', 3.75, 6.25, 'N'), ChangeLine('Y', 1.5, 2.5, 'N'));
}

TEST(ChooseScales, ExistingScalesAreKeptByAnyAnswerButN) {
  // With RescaleNeeded false the first question is about the existing scales. Every answer here
  // keeps them, and no change dialog follows, so only one question row is shown.
  for (const char* answer : {"{Enter}", "y", "x", "{Esc}"}) {
    PlotHarness h;
    h.SetPoints({{1, 1}, {2, 4}});
    h.shell.Plot.RescaleNeeded = false;
    h.shell.Plot.Scales = PlotScales{-3, 9, 100, 200};  // typed for an earlier plot
    bool go = false;
    h.Type(answer);
    EXPECT_FALSE(h.Play([&] { go = ChooseScales(h.console, h.data, h.shell.Plot); }));
    EXPECT_TRUE(go);
    EXPECT_EQ(h.shell.Plot.Scales.ScaleMinX, -3) << answer;
    EXPECT_EQ(h.shell.Plot.Scales.ScaleMaxY, 200) << answer;
    EXPECT_TRUE(h.Row(1).starts_with("Would you like to use existing plot scales (N/Y=CR)?"))
        << h.Dump();
    EXPECT_ROWS(h, 2);  // no change dialog
  }

  PlotHarness h;
  h.SetPoints({{1, 1}, {2, 4}});
  h.shell.Plot.RescaleNeeded = false;
  // "n" drops the old scales. The points give X 1 to 2 and Y 1 to 4, which are not empty and stay
  // as they are.
  h.Type("nnn");
  h.Play([&] { ChooseScales(h.console, h.data, h.shell.Plot); });
  EXPECT_ROWS(h, 1, "Would you like to use existing plot scales (N/Y=CR)? N",
              ChangeLine('X', 1, 2, 'N'), ChangeLine('Y', 1, 4, 'N'));
  EXPECT_FALSE(h.shell.Plot.RescaleNeeded);
}

struct LimitCase {
  const char* what;
  std::initializer_list<std::pair<Real, Real>> points;
  char failing_axis;  // 0: the plot goes on
};

// ±32767 are allowed and 32768 is not. A single X of 30000 widens by 7500 to 37500 and fails. X is
// checked before F(X).
TEST(ChooseScales, RangesMustLieWithinSixteenBits) {
  const LimitCase cases[] = {
      {"both ends exactly at the limits", {{-32767, -32767}, {32767, 32767}}, 0},
      {"X below", {{-32768, 0}, {0, 1}}, 'X'},
      {"X above", {{0, 0}, {32768, 1}}, 'X'},
      {"F(X) above", {{0, 0}, {1, 32768}}, 'Y'},
      {"F(X) below", {{0, -32768}, {1, 0}}, 'Y'},
      {"a single point widened past the limit", {{30000, 1}}, 'X'},
      {"X is reported before F(X)", {{-40000, -40000}, {0, 0}}, 'X'},
  };
  for (const LimitCase& c : cases) {
    PlotHarness h;
    h.SetPoints(c.points);
    h.console.SetTextColour(14);
    bool go = false;
    h.Type("nn");
    h.Play([&] { go = ChooseScales(h.console, h.data, h.shell.Plot); });
    if (c.failing_axis == 0) {
      EXPECT_TRUE(go) << c.what;
      continue;
    }
    EXPECT_FALSE(go) << c.what;
    // After a refusal RescaleNeeded stays set, so the next plot computes its scales again.
    EXPECT_TRUE(h.shell.Plot.RescaleNeeded) << c.what;
    EXPECT_ROWS(h, 1, "",
                std::string("ERROR: The ") + c.failing_axis +
                    " variable must be within -32767 to 32767 when",
                "plotting without first running through LSQFIT", "", "HIT ANY KEY TO CONTINUE");
    // The error rows are drawn in colour 12, and the colour set before, 14, is back afterwards.
    EXPECT_EQ(h.screen.At(1, 2).fg, 12) << c.what;
    EXPECT_EQ(h.screen.At(1, 5).fg, 12) << c.what;
    EXPECT_EQ(h.screen.Foreground(), 14) << c.what;
  }
}

TEST(ChooseScales, TypedEndsAreAskedAgainOnTheirRowUntilValid) {
  PlotHarness h;
  h.SetPoints({{1, 10}, {3, 20}});
  // Min X: a word, then beyond the limit, then -2. Max X: equal to Min (refused), then 8.
  h.Type("yabc{Enter}40000{Enter}-2{Enter}-2{Enter}8{Enter}n");
  bool go = false;
  h.Play([&] { go = ChooseScales(h.console, h.data, h.shell.Plot); });
  EXPECT_TRUE(go);
  // The word, 40000 and a Max equal to Min are refused with 2 bells each, 6 in all. Each refused
  // entry is typed over on its row, so only the accepted rows remain.
  EXPECT_EQ(h.Bells(), 6);
  EXPECT_ROWS(h, 1, ChangeLine('X', 1, 3, 'Y'), "Min X: -2", "Max X: 8",
              ChangeLine('Y', 10, 20, 'N'));
  EXPECT_EQ(h.shell.Plot.Scales.ScaleMinX, -2);
  EXPECT_EQ(h.shell.Plot.Scales.ScaleMaxX, 8);
}

TEST(ChooseScales, TypedEndsMayBeInEitherOrderAndAtTheLimits) {
  PlotHarness h;
  h.SetPoints({{1, 10}, {3, 20}});
  h.Type(
      "n"
      "y32767{Enter}-32767{Enter}");
  h.Play([&] { ChooseScales(h.console, h.data, h.shell.Plot); });
  // A Min above the Max is accepted without a bell, and X keeps the values computed from the
  // points.
  EXPECT_EQ(h.Bells(), 0);
  EXPECT_EQ(h.shell.Plot.Scales.ScaleMinY, 32767);
  EXPECT_EQ(h.shell.Plot.Scales.ScaleMaxY, -32767);
  EXPECT_EQ(h.shell.Plot.Scales.ScaleMinX, 1);
}

}  // namespace
