// The cursor on the curve: its readout, its steps, the frame's edges and the flashing cross.
#include "dialogs/graphical_interpolation.h"

#include <cstring>
#include <vector>

#include "dataset/fitter_formats.h"
#include "dialogs/manual_interpolation.h"
#include "fit/interpolation.h"
#include "plot/plot_test_support.h"

namespace {

// F(X) = 2 X over X 1..6 and F 2..12: 5/631 X units per pixel column.
struct StepCase {
  const char* keys;
  int column;  // where X was computed (0: no step, X still the middle of the range)
};

class InterpolationTest : public ::testing::Test {
 protected:
  InterpolationTest() { ShowLine(h); }
  // The plot of the line through (1, 2) and (6, 12), its cursor offered on the plot.
  static void ShowLine(PlotHarness& p) {
    p.SetPoints({{1, 2}, {6, 12}});
    p.SetFit({0, 1}, 1, 2);
    p.shell.Plot.PlotTitle = " ";
    p.shell.Plot.InterpolateOnPlot = true;
  }
  // The case's keys typed on a fresh plot of the line: the readout shows X of the column the
  // case names.
  static void ExpectStepLandsAt(PlotHarness& fresh, const StepCase& c) {
    ShowLine(fresh);
    EXPECT_FALSE(fresh.Plot(std::string("nn") + c.keys + "{Esc}")) << c.keys;
    EXPECT_EQ(fresh.GraphicsRow(1), Row1With(c.column == 0 ? Readout(3.5, 7) : ReadoutAt(c.column)))
        << c.keys;
  }
  // The readout for the cursor at `column` (X computed from it).
  static std::string ReadoutAt(int column) {
    const Real x = (column - 4) * (5.0 / 631) + 1;
    return Readout(x, 2 * x);
  }
  static std::string Readout(Real x, Real f) { return " X = " + Sci(x) + "  F(x) = " + Sci(f); }
  // Row 1 after the plot: the ScaleMaxY label, then the readout from column 20.
  std::string Row1() const { return h.GraphicsRow(1); }
  static std::string Row1With(const std::string& readout) {
    return RealField(12, 11, kFitterSci) + std::string(8, ' ') + readout;
  }

  PlotHarness h;
};

TEST_F(InterpolationTest, TheCursorStartsMidRangeOnTheCurve) {
  EXPECT_FALSE(h.Plot("nn{Enter}"));
  EXPECT_EQ(Row1(), Row1With(Readout(3.5, 7)));
#ifndef CURVADA87
  EXPECT_EQ(Row1(), " 1.2000E+01         X =  3.5000000000E+00  F(x) =  7.0000000000E+00");
#endif
}

TEST_F(InterpolationTest, ArrowsStepOneColumnAndCtrlArrowsFifteen) {
  // The middle is column 4 + trunc(2.5 / (5 / 631)) = 319.
  const StepCase cases[] = {
      {"{Right}", 320},     {"{Left}{Left}", 317},
      {"{CtrlRight}", 334}, {"{CtrlLeft}{Right}", 305},
      {"MtKs", 319},  // the scan codes as letters move it too
      {"M", 320},           {"t", 334},
      {"mxT{Down}{F1}", 0},  // other keys and codes do not
  };
  for (const StepCase& c : cases) {
    PlotHarness fresh;
    ExpectStepLandsAt(fresh, c);
  }
}

TEST_F(InterpolationTest, AtTheFrameEdgeTheColumnStopsButXShowsTheStepBeyond) {
  // From 319, 21 big steps reach 634; the 22nd computes X at 649 and stops at 635, the 23rd
  // computes X at 650 and stops again.
  std::string keys = "nn";
  for (int i = 0; i < 23; ++i) keys += "{CtrlRight}";
  EXPECT_FALSE(h.Plot(keys + "{Enter}"));
  EXPECT_EQ(Row1(), Row1With(ReadoutAt(650)));

  PlotHarness back;
  back.SetPoints({{1, 2}, {6, 12}});
  back.SetFit({0, 1}, 1, 2);
  back.shell.Plot.InterpolateOnPlot = true;
  keys = "nn";
  for (int i = 0; i < 30; ++i) keys += "{CtrlRight}";
  EXPECT_FALSE(back.Plot(keys + "{Left}{Enter}"));
  EXPECT_EQ(back.GraphicsRow(1).substr(19), ReadoutAt(634));

  PlotHarness left;
  left.SetPoints({{1, 2}, {6, 12}});
  left.SetFit({0, 1}, 1, 2);
  left.shell.Plot.InterpolateOnPlot = true;
  keys = "nn";
  for (int i = 0; i < 25; ++i) keys += "{CtrlLeft}";
  EXPECT_FALSE(left.Plot(keys + "{Right}{Left}{Esc}"));
  EXPECT_EQ(left.GraphicsRow(1).substr(19), ReadoutAt(4));
}

// A click takes the cursor to the middle pixel column of the clicked cell (held to the frame,
// columns 4..635), with the readout the arrow keys give there; the wheel steps one column.
TEST_F(InterpolationTest, TheMouseMovesTheCursorAsTheArrowsWould) {
  const StepCase cases[] = {
      {"{Click 41 12}", 324},  // 40 cells of 8 pixels, then the cell's middle
      {"{Click 41 1}{Click 42 25}", 332},
      {"{Click 1 12}", 4},
      {"{Click 80 12}", 635},
      {"{WheelDown 5 5}", 320},
      {"{WheelUp 5 5}{WheelUp 5 5}", 317},
      {"{Press 41 12}{WheelDown 41 12}", 325},
      {"{Release 41 12}", 0},  // a release alone does not move it
  };
  for (const StepCase& c : cases) {
    PlotHarness fresh;
    ExpectStepLandsAt(fresh, c);
    EXPECT_FALSE(fresh.keyboard.MouseReporting()) << "the mouse stays asked for after the plot";
  }

  // The same column by the arrows gives the same readout.
  PlotHarness arrows;
  ShowLine(arrows);
  EXPECT_FALSE(arrows.Plot("nn{Right}{Right}{Right}{Right}{Right}{Enter}"));
  EXPECT_EQ(arrows.GraphicsRow(1), Row1With(ReadoutAt(324)));
}

std::string Repeated(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}

// Reports waiting in the input are taken together and drawn once: a long wheel spin, a held
// arrow or a burst of clicks costs one flash of the cross, and a key that ends the cursor after
// them acts at once, the readout showing where the moves led.
TEST_F(InterpolationTest, QueuedMovesAreTakenTogetherAndAnEndingKeyActsAtOnce) {
  struct Queued {
    std::string keys;
    int column;  // where X was computed
  };
  const Queued cases[] = {
      // From the edge the last step computes X at 636.
      {Repeated("{WheelDown 5 5}", 2000) + "{Esc}", 636},
      {Repeated("{Right}", 2000) + "{Enter}", 636},
      {Repeated("{Click 41 12}", 1999) + "{Click 1 12}{Esc}", 4},
      {Repeated("{WheelUp 5 5}", 100) + "{Enter}", 219},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    PlotHarness fresh;
    ShowLine(fresh);
    EXPECT_FALSE(fresh.Plot("nn" + cases[i].keys)) << i;
    EXPECT_EQ(fresh.GraphicsRow(1), Row1With(ReadoutAt(cases[i].column))) << i;
    EXPECT_EQ(fresh.clock.ElapsedMs(), kCursorFlashMs) << i << ": one flash, then the keys";
  }
}

TEST_F(InterpolationTest, TheMouseIsAskedForOnlyWhileTheCursorIsOnThePlot) {
  // Clicks during the scale questions never reach them as keys, and the mouse is given back
  // when Ctrl-Break ends the program from the plot.
  // when Ctrl-Break ends the program from the plot (at once: the click queued before it is not
  // drawn first).
  EXPECT_FALSE(h.Plot("{Click 41 12}n{Click 41 12}n{Click 41 12}{Esc}"));
  EXPECT_EQ(Row1(), Row1With(ReadoutAt(324)));
  PlotHarness broken;
  ShowLine(broken);
  broken.console.SetCheckBreak(true);
  const std::optional<ProgramEnd> end =
      broken.Plot("{Click 41 12}n{Click 41 12}n{Click 41 12}{CtrlC}");
  ASSERT_TRUE(end);
  EXPECT_FALSE(broken.keyboard.MouseReporting());
}

TEST_F(InterpolationTest, AValueBeyondTheRangeShowsAsStars) {
  h.SetFit({1e300}, 1, 1e300);  // F(X) overflows
  EXPECT_FALSE(h.Plot("nn{Enter}"));
  EXPECT_EQ(Row1(), Row1With(" X = " + Sci(3.5) + "  F(x) = " + std::string(kFieldWidth, '*')));
}

// Keeps what the screen looked like each time the console refreshed the display while the
// plot was on it.
class Snapshots : public Display {
 public:
  explicit Snapshots(const Framebuffer& fb) : fb_(fb) {}
  void Refresh() override {
    if (fb_.Shown()) frames.emplace_back(fb_.Pixels(), fb_.Pixels() + kScreenWidth * kScreenHeight);
  }
  std::vector<std::vector<uint8_t>> frames;

 private:
  const Framebuffer& fb_;
};

TEST_F(InterpolationTest, TheCrossFlashesOverThePictureAndLeavesItWhole) {
  PlotHarness plain;  // the same plot without the cursor
  plain.SetPoints({{1, 2}, {6, 12}});
  plain.SetFit({0, 1}, 1, 2);
  plain.shell.Plot.PlotTitle = " ";
  plain.Plot("nn");

  Snapshots snapshots(h.graphics.Screen);
  Console console(h.screen, h.keyboard, h.clock, &snapshots);
  h.Type("nn{Enter}");
  h.Play([&] { PlotCommand(console, h.graphics, h.data, h.shell.Plot, true); });
  ASSERT_GE(snapshots.frames.size(), 2u);

  // Without the readout row, the first refresh (before the flash's wait) shows the picture
  // with the cross at column 319, row 334 - trunc(5 / (10 / 319)) = 175.
  const std::vector<uint8_t>& on = snapshots.frames[0];
  const std::vector<uint8_t>& off = snapshots.frames[1];
  const uint8_t* base = plain.Screen().Pixels();
  Framebuffer cross;
  cross.Reset();
  cross.Line(0, 12, 20, 0);
  cross.Line(0, 0, 20, 12);
  int lit = 0;
  for (int y = 14; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const size_t i = y * kScreenWidth + x;
      const bool in_cross =
          x >= 309 && x <= 329 && y >= 169 && y <= 181 && cross.At(x - 309, y - 169) != 0;
      ASSERT_EQ(on[i], in_cross ? base[i] ^ 15 : base[i]) << x << "," << y;
      ASSERT_EQ(off[i], base[i]) << x << "," << y;
      lit += in_cross;
    }
  }
  EXPECT_GT(lit, 30);
  EXPECT_EQ(h.clock.ElapsedMs(), 10);  // one flash of 10 ms before the key was seen
  EXPECT_EQ(std::memcmp(h.Screen().Pixels() + 14 * kScreenWidth, base + 14 * kScreenWidth,
                        (kScreenHeight - 14) * kScreenWidth),
            0);
}

}  // namespace

namespace {

// The fit's value as a double evaluation would form it, for comparison.
Real DoubleValue(const DataSet& d, Real x) {
  Real sum = d.Coefficients[1], p = 1;
  for (int k = 2; k <= d.CoefficientCount; ++k) {
    p = p * x / d.Xavg;
    sum = p * d.Coefficients[k] + sum;
  }
  return sum * d.Favg;
}

TEST(OneEvaluator, TheCursorAndTypedXShowTheSameFOfX) {
  // 1E12 (Xn - 1/3)^3 + 1 with Xavg 3: at X = 1 the terms of 1E11 cancel, so a double
  // evaluation loses the last shown digits while the quad-precision one keeps them.
  PlotHarness h;
  h.SetPoints({{0.5, 0}, {1.5, 2}});  // the cursor starts at X = 1
  h.SetFit({-1e12 / 27 + 1, 1e12 / 3, -1e12, 1e12}, 3, 1);
  h.shell.Plot.PlotTitle = " ";
  h.shell.Plot.InterpolateOnPlot = true;
  EXPECT_FALSE(h.Plot("nn{Enter}"));
  const std::string readout = h.GraphicsRow(1);
  const std::string shown = readout.substr(readout.find("F(x) = ") + 7);

  ScreenHarness typed;
  typed.Type("1{Enter}n");
  typed.Play([&] { ManualInterpolation(typed.console, h.data); });
  EXPECT_EQ(typed.Row(2), "F(X) = " + shown + "  more [Y/N]?");
  EXPECT_EQ(shown, Sci(EvaluateFit(h.data, 1)));
  EXPECT_NE(shown, Sci(DoubleValue(h.data, 1))) << "the case must tell the evaluators apart";
}

}  // namespace
