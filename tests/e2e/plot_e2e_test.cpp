// Plots on a terminal without pixels: Unicode mosaics with the labels as text, the cursor of
// graphical interpolation, and the way back to text mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

// Three typed points: X 1..4, F(X) 2..5.
constexpr char kThreePoints[] = "k{Enter}1{Enter}2{Enter}y2{Enter}5{Enter}y4{Enter}3{Enter}n";

bool IsMosaicCharacter(char32_t ch) {
  return (ch >= 0x2580 && ch <= 0x259F) || (ch >= 0x2800 && ch <= 0x28FF) ||
         (ch >= 0x1FB00 && ch <= 0x1FB3B);
}

int CountMosaicCells(const PtySession& session, int row) {
  int n = 0;
  for (int column = 1; column <= 80; ++column) n += IsMosaicCharacter(session.Char(column, row));
  return n;
}

// Terminal colours of the plot's cells: PC light red (the points) is terminal 9, PC light green
// (the interpolation cursor) terminal 10, white (the curve) 15.
constexpr int kPointColour = 9;
constexpr int kCursorColour = 10;
constexpr int kCurveColour = 15;

// The cells of the three points on the 640 x 350 screen: (1, 2) at the frame's bottom left
// corner (pixel 4, 334), (2, 5) at pixel (214, 15), (4, 3) at pixel (635, 228).
constexpr std::pair<int, int> kPointCells[] = {{1, 24}, {27, 2}, {80, 17}};

// The cells inside the frame (rows 2 to 24) that hold `ch`, as (column, row).
std::vector<std::pair<int, int>> CellsHolding(const PtySession& session, char32_t ch) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 2; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (session.Char(column, row) == ch) cells.emplace_back(column, row);
    }
  }
  return cells;
}

class PlotSession : public ::testing::Test {
 protected:
  static PtyOptions Options() {
    PtyOptions options;
    options.cwd = std::filesystem::temp_directory_path();
    return options;
  }
  void SetUp() override {
    ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
    session.Type(kThreePoints);
    ASSERT_TRUE(session.WaitForText("Total points entered"));
  }
  // Counts the cells of a row that hold mosaic characters (blocks, sextants or braille).
  int MosaicCells(int row) const { return CountMosaicCells(session, row); }
  PtySession session{kCurvada, Options()};
};

TEST_F(PlotSession, GraphShowsTheLabelsAsTextOverAMosaicAndAKeyReturnsToText) {
  session.Type("g");
  ASSERT_TRUE(session.WaitForText("Go=C/R"));
  session.Type("{Enter}");
  ASSERT_TRUE(session.WaitForText("change?"));
  session.Type("nn");
  ASSERT_TRUE(session.WaitForText("dx =")) << session.ScreenText();

  EXPECT_EQ(session.Row(1), " 5.0000E+00");
  EXPECT_EQ(session.Row(25).substr(0, 23), " 2.0000E+00  1.0000E+00");
  EXPECT_NE(session.Row(25).find("dx =  7.1315E-02"), std::string::npos) << session.Row(25);
  EXPECT_NE(session.Row(25).find("dy =  9.4044E-02"), std::string::npos) << session.Row(25);
  EXPECT_EQ(session.Row(25).substr(68), " 4.0000E+00");
  EXPECT_EQ(session.Foreground(2, 1), 11);  // the labels in yellow, on black
  EXPECT_EQ(session.Background(2, 1), 0);
  // The frame's top edge runs across row 2; every row shows the frame's sides.
  EXPECT_GE(MosaicCells(2), 78);
  for (int row = 3; row <= 23; ++row) EXPECT_GE(MosaicCells(row), 2) << row;
  EXPECT_FALSE(session.CursorVisible());

  session.Type("x");  // not a command: the plot ends and the screen is empty
  EXPECT_FALSE(session.ScreenContains("dx ="));
  EXPECT_EQ(MosaicCells(2), 0);
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_TRUE(session.AltScreen());

  session.Type("{Enter}");
  EXPECT_TRUE(session.WaitForText("KbdInput FileInput"));
}

TEST_F(PlotSession, APlotComesBackWholeAfterTheWindowWasTooSmall) {
  session.Type("g{Enter}nn");
  ASSERT_TRUE(session.WaitForText("dx ="));
  session.Resize(20, 70);
  ASSERT_TRUE(session.WaitForText("at least 80 x 25"));
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText("dx =")) << session.ScreenText();
  EXPECT_EQ(session.Row(1), " 5.0000E+00");
  EXPECT_GE(MosaicCells(2), 78);
  EXPECT_FALSE(session.ScreenContains("at least 80 x 25"));
}

TEST_F(PlotSession, TheInterpolationCursorReadsValuesOffTheCurve) {
  session.Type("l1{Enter}");
  ASSERT_TRUE(session.WaitForText("Display original and calculated data?"));
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("ig");
  ASSERT_TRUE(session.WaitForText("change?")) << session.ScreenText();
  session.Type("nn");
  ASSERT_TRUE(session.WaitForText("X = ")) << session.ScreenText();
  EXPECT_NE(session.Row(1).find(" X =  2.5000000000E+00  F(x) = "), std::string::npos)
      << session.Row(1);

  session.Type("{CtrlRight}");
  ASSERT_TRUE(session.WaitForText("X =  2.5689"));  // column 334: 330 x 3/631 + 1
  session.Type("{Enter}");
  session.Type("x");
  EXPECT_FALSE(session.ScreenContains("X ="));
  session.Type("q");
  EXPECT_EQ(session.WaitExit(), 0);
  EXPECT_TRUE(session.ScreenContains("Thank YOU for using Curvada!"));
}

struct MosaicKind {
  const char* name;
  char32_t point;    // the marker of a data point
  bool by_variable;  // chosen through CURVADA_MOSAIC rather than --mosaic
};

class MosaicKindSession : public ::testing::TestWithParam<MosaicKind> {
 protected:
  static PtyOptions Options() {
    PtyOptions options;
    options.cwd = std::filesystem::temp_directory_path();
    if (GetParam().by_variable)
      options.env = {std::string("CURVADA_MOSAIC=") + GetParam().name};
    else
      options.args = {"--mosaic", GetParam().name};
    return options;
  }
  PtySession session{kCurvada, Options()};
};

// Whatever the mosaic, every data point shows as a marker character in its own colour in its
// cell, the cursor of graphical interpolation as "+" in another, and the fitted line runs
// through every column of the frame between the first point and the last.
TEST_P(MosaicKindSession, PointsAndCursorShowAsCharactersAndTheCurveIsUnbroken) {
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type(kThreePoints);
  ASSERT_TRUE(session.WaitForText("Total points entered"));
  session.Type("l1{Enter}");
  ASSERT_TRUE(session.WaitForText("Display original and calculated data?"));
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("ig");
  ASSERT_TRUE(session.WaitForText("change?")) << session.ScreenText();
  session.Type("nn");
  ASSERT_TRUE(session.WaitForText("X = ")) << session.ScreenText();
  session.Pump();

  for (const auto& [column, row] : kPointCells) {
    EXPECT_EQ(session.Char(column, row), GetParam().point) << column << ", " << row;
    EXPECT_EQ(session.Foreground(column, row), kPointColour) << column << ", " << row;
  }
  EXPECT_EQ(CellsHolding(session, GetParam().point).size(), 3u) << session.ScreenText();
  // X = 2.5 is pixel column 319; the line F = 3 + X / 7 gives pixel row 190 there.
  EXPECT_EQ(CellsHolding(session, U'+'), (std::vector<std::pair<int, int>>{{40, 14}}))
      << session.ScreenText();
  EXPECT_EQ(session.Foreground(40, 14), kCursorColour);

  session.Type("{CtrlRight}");
  ASSERT_TRUE(session.WaitForText("X =  2.5689"));
  session.Pump();
  EXPECT_EQ(CellsHolding(session, U'+'), (std::vector<std::pair<int, int>>{{42, 14}}))
      << session.ScreenText();

  session.Type("{Enter}");  // the cursor goes, the plot stays
  session.Pump();
  EXPECT_TRUE(CellsHolding(session, U'+').empty()) << session.ScreenText();
  EXPECT_EQ(CellsHolding(session, GetParam().point).size(), 3u);
  // Inside the frame (its sides are columns 1 and 80, its top and bottom rows 2 and 24) every
  // column holds a cell of the curve.
  for (int column = 2; column <= 79; ++column) {
    bool curve = false;
    for (int row = 3; row <= 23 && !curve; ++row) {
      curve = session.Char(column, row) != U' ' && session.Foreground(column, row) == kCurveColour;
    }
    EXPECT_TRUE(curve) << "column " << column << "\n" << session.ScreenText();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMosaic, MosaicKindSession,
                         ::testing::Values(MosaicKind{"braille", U'\u25A0', false},
                                           MosaicKind{"sextant", U'\u25A0', true},
                                           MosaicKind{"quadrant", U'\u25A0', false},
                                           MosaicKind{"block", U'\u25A0', true},
                                           MosaicKind{"ascii", U'o', false}),
                         [](const ::testing::TestParamInfo<MosaicKind>& info) {
                           return std::string(info.param.name);
                         });

// A font that is known or likely to lack blocks and braille (a locale of an 8-bit character
// set, or a terminal that names a core font of one) gets a plot in ASCII, never a blank one.
TEST(MosaicFallback, WithoutTheGlyphsThePlotIsDrawnInAscii) {
  const struct {
    const char* what;
    std::vector<std::string> env;
    std::string font;
  } cases[] = {
      {"a Latin-1 locale", {"LC_ALL=de_DE.ISO-8859-1"}, ""},
      {"xterm naming the 8x16 core font", {}, "8x16"},
  };
  for (const auto& c : cases) {
    PtyOptions options;
    options.cwd = std::filesystem::temp_directory_path();
    options.env = c.env;
    options.font_reply = c.font;
    PtySession session(kCurvada, options);
    ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU")) << c.what;
    session.Type(kThreePoints);
    ASSERT_TRUE(session.WaitForText("Total points entered")) << c.what;
    session.Type("g{Enter}nn");
    ASSERT_TRUE(session.WaitForText("dx =")) << c.what << "\n" << session.ScreenText();
    session.Pump();
    int drawn = 0;
    for (int row = 2; row <= 24; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const char32_t ch = session.Char(column, row);
        EXPECT_LT(ch, 127u) << c.what << " at " << column << ", " << row;
        drawn += ch != U' ';
      }
    }
    EXPECT_GE(drawn, 2 * 78 + 2 * 21) << c.what << "\n" << session.ScreenText();  // the frame
    for (const auto& [column, row] : kPointCells)
      EXPECT_EQ(session.Char(column, row), U'o') << c.what << " " << column << ", " << row;
  }
}

}  // namespace
