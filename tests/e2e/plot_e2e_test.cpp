// Plots on a terminal without pixels: Unicode mosaics with the labels as text, the cursor of
// graphical interpolation, and the way back to text mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";

// Three typed points: X 1..4, F(X) 2..5.
constexpr char kThreePoints[] = "k{Enter}1{Enter}2{Enter}y2{Enter}5{Enter}y4{Enter}3{Enter}n";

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
  // Counts the cells of a row that hold block mosaic characters.
  int MosaicCells(int row) const {
    const std::string text = session.Row(row);
    int n = 0;
    for (size_t i = 0; i + 2 < text.size(); ++i) {
      // U+2580..U+259F are E2 96 80..9F in UTF-8.
      if (static_cast<unsigned char>(text[i]) == 0xE2 &&
          static_cast<unsigned char>(text[i + 1]) == 0x96 &&
          static_cast<unsigned char>(text[i + 2]) >= 0x80 &&
          static_cast<unsigned char>(text[i + 2]) <= 0x9F)
        ++n;
    }
    return n;
  }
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

}  // namespace
