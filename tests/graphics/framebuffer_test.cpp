// The graphics screen model: lines, rectangles, clipping, images, text cells.
#include "graphics/framebuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/glyphs_8x14.h"

namespace {

// The pixels of a rectangle as rows of characters: "." for black, a hex digit for a colour.
std::vector<std::string> Grid(const Framebuffer& fb, int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      const int c = fb.At(x, y);
      // Colour 0 becomes '.', and any other colour indexes the hex digit string, so colour 14
      // shows as 'E'.
      row += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    rows.push_back(row);
  }
  return rows;
}

// Counts the non-zero pixels by reading Pixels() as one flat row-major array of kScreenWidth *
// kScreenHeight bytes.
int LitPixels(const Framebuffer& fb) {
  int n = 0;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) n += fb.Pixels()[i] != 0;
  return n;
}

// SetUp calls Reset before each test, so every test starts from the graphics-mode state that the
// first test checks.
class FramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override { fb.Reset(); }
  Framebuffer fb;
};

TEST_F(FramebufferTest, ResetGivesTheGraphicsModeState) {
  // Each setting is changed first, so the expectations after Reset prove that it undoes the change
  // rather than keeping a default.
  fb.SetColour(3);
  fb.SetLineThickness(3);
  fb.PutPixel(5, 5, 7);
  fb.SetViewPort(10, 10, 20, 20, false);
  fb.Reset();
  EXPECT_EQ(fb.Colour(), 15);
  EXPECT_EQ(fb.MaxColour(), 15);
  EXPECT_EQ(fb.LineThickness(), 1);
  EXPECT_EQ(fb.MaxX(), 639);
  EXPECT_EQ(fb.MaxY(), 349);
  EXPECT_EQ(LitPixels(fb), 0);
  fb.PutPixel(0, 0, 1);  // the viewport is the whole screen again
  EXPECT_EQ(fb.At(0, 0), 1);
}

TEST_F(FramebufferTest, LinesDrawBothEndsInEitherDirection) {
  fb.SetColour(4);
  fb.Line(1, 1, 6, 3);
  // From (1,1) to (6,3) is 5 columns across and 2 rows down, so each row gets two pixels, and both
  // endpoints are lit.
  EXPECT_EQ(Grid(fb, 0, 0, 7, 4), (std::vector<std::string>{
                                      "........",
                                      ".44.....",
                                      "...44...",
                                      ".....44.",
                                      "........",
                                  }));
  fb.Reset();
  fb.SetColour(2);
  fb.Line(2, 4, 2, 1);  // vertical, upwards
  fb.Line(5, 2, 5, 2);  // a single point
  EXPECT_EQ(Grid(fb, 0, 0, 6, 5), (std::vector<std::string>{
                                      ".......",
                                      "..2....",
                                      "..2..2.",
                                      "..2....",
                                      "..2....",
                                      ".......",
                                  }));
}

TEST_F(FramebufferTest, ThickLinesWidenAcrossTheirDirection) {
  fb.SetColour(9);
  fb.SetLineThickness(3);
  // At thickness 3, the horizontal line at row 2 fills rows 1..3 over columns 1..5, and the
  // vertical line at column 8 fills columns 7..9.
  fb.Line(1, 2, 5, 2);  // horizontal: rows above and below
  fb.Line(8, 1, 8, 3);  // vertical: columns left and right
  EXPECT_EQ(Grid(fb, 0, 0, 10, 4), (std::vector<std::string>{
                                       "...........",
                                       ".99999.999.",
                                       ".99999.999.",
                                       ".99999.999.",
                                       "...........",
                                   }));
  fb.Reset();
  fb.SetLineThickness(3);
  fb.SetColour(1);
  // Here dy is 3 and dx is 1, so the line counts as steep and is widened sideways: each row gets
  // the pixel's left and right neighbours.
  fb.Line(2, 1, 3, 4);  // steep: left and right
  EXPECT_EQ(Grid(fb, 0, 0, 5, 5), (std::vector<std::string>{
                                      "......",
                                      ".111..",
                                      ".111..",
                                      "..111.",
                                      "..111.",
                                      "......",
                                  }));
}

TEST_F(FramebufferTest, RectangleIsFourLinesInTheCurrentColour) {
  fb.SetColour(14);
  fb.Rectangle(1, 1, 4, 3);
  EXPECT_EQ(Grid(fb, 0, 0, 5, 4), (std::vector<std::string>{
                                      "......",
                                      ".EEEE.",
                                      ".E..E.",
                                      ".EEEE.",
                                      "......",
                                  }));
}

TEST_F(FramebufferTest, NothingIsDrawnOutsideTheScreenOrAClippingViewport) {
  fb.SetColour(15);
  // Clipping leaves all 640 columns of row 5 and all 350 rows of column 3. The two lines share
  // (3,5), so 640 + 350 - 1 pixels are lit. The off-screen PutPixel calls add nothing.
  fb.Line(-100, 5, 700, 5);
  fb.Line(3, -32768, 3, 32767);
  fb.PutPixel(-1, 0, 1);
  fb.PutPixel(640, 0, 1);
  EXPECT_EQ(LitPixels(fb), 640 + 350 - 1);

  fb.Reset();
  fb.SetViewPort(10, 10, 12, 11, true);  // coordinates now relative to (10, 10)
  fb.SetColour(5);
  // With the viewport at (10,10)..(12,11), the line at relative row 0 lights only absolute columns
  // 10..12. Relative (3,1) maps to absolute column 13, which is outside, so it is dropped.
  fb.Line(-5, 0, 10, 0);
  fb.PutPixel(1, 1, 6);
  fb.PutPixel(3, 1, 6);
  EXPECT_EQ(Grid(fb, 9, 9, 13, 12), (std::vector<std::string>{
                                        ".....",
                                        ".555.",
                                        "..6..",
                                        ".....",
                                    }));
  // GetPixel takes viewport-relative coordinates, whereas At always takes absolute screen
  // coordinates.
  EXPECT_EQ(fb.GetPixel(1, 1), 6);

  fb.SetViewPort(10, 10, 12, 11, false);  // no clipping: the screen's edge still holds
  fb.PutPixel(3, 1, 6);
  EXPECT_EQ(fb.At(13, 11), 6);
}

TEST_F(FramebufferTest, PuttingAnImageTwiceByExclusiveOrRestoresTheScreen) {
  fb.SetColour(15);
  fb.Line(0, 0, 20, 12);
  fb.Line(0, 12, 20, 0);
  // GetImage takes inclusive corners, so 0..20 by 0..12 gives 21 by 13. XOR-ing the image back
  // onto the pixels it came from gives zero everywhere, because a ^ a = 0.
  const GraphicsImage cross = fb.GetImage(0, 0, 20, 12);
  EXPECT_EQ(cross.width, 21);
  EXPECT_EQ(cross.height, 13);
  fb.PutImageXor(0, 0, cross);
  EXPECT_EQ(LitPixels(fb), 0);

  // Over a drawing, and half off the screen's left edge.
  fb.SetColour(9);
  fb.SetLineThickness(3);
  fb.Line(0, 100, 639, 100);
  fb.PutPixel(3, 102, 12);
  const std::vector<uint8_t> before(fb.Pixels(), fb.Pixels() + kScreenWidth * kScreenHeight);
  // At x = -6 the image's first six columns fall off the screen, so the check starts at image
  // column 6, which lands at screen column 0. Each visible pixel must be the old pixel XOR the
  // image pixel. The second XOR restores `before`, because (a ^ b) ^ b = a.
  fb.PutImageXor(-6, 95, cross);
  for (int iy = 0; iy < cross.height; ++iy) {
    for (int ix = 6; ix < cross.width; ++ix) {
      const int under = before[(95 + iy) * kScreenWidth + ix - 6];
      EXPECT_EQ(fb.At(ix - 6, 95 + iy), under ^ cross.pixels[iy * cross.width + ix]);
    }
  }
  fb.PutImageXor(-6, 95, cross);
  EXPECT_EQ(std::vector<uint8_t>(fb.Pixels(), fb.Pixels() + kScreenWidth * kScreenHeight), before);
}

TEST_F(FramebufferTest, ImagesSaveOffScreenPixelsAsBlackAndHaveASize) {
  fb.PutPixel(0, 0, 7);
  // The corners (-1,-1)..(0,0) cover three off-screen pixels, saved as 0, then (0,0) holding 7, in
  // row-major order.
  const GraphicsImage image = fb.GetImage(-1, -1, 0, 0);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 7}));
  // The expected size is written as 4 plus 4 * 3 for each of the image's 13 rows. Swapping the
  // corners gives the same size, so the order of the corners does not matter.
  EXPECT_EQ(Framebuffer::ImageSize(0, 0, 20, 12), 4 + 4 * 3 * 13);
  EXPECT_EQ(Framebuffer::ImageSize(20, 12, 0, 0), Framebuffer::ImageSize(0, 0, 20, 12));
}

TEST_F(FramebufferTest, CharactersReplaceTheirCellAndAreRemembered) {
  fb.SetColour(15);
  fb.Line(0, 14, 639, 14);  // the top pixel row of text row 2
  // Text positions are 1-based in 8 x 14 cells: column 3, row 2 covers pixels x 16..23 and y
  // 14..27.
  fb.DrawChar(3, 2, U'A', 14);
  const uint8_t* glyph = Glyph8x14(U'A');
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(fb.At(16 + x, 14 + y), (glyph[y] & (0x80 >> x)) ? 14 : 0) << x << "," << y;
  }
  EXPECT_EQ(fb.At(15, 14), 15);  // the neighbour cells keep their pixels
  EXPECT_EQ(fb.At(24, 14), 15);
  EXPECT_EQ(fb.TextAt(3, 2).ch, U'A');
  EXPECT_TRUE(fb.CellShowsText(3, 2));
  EXPECT_FALSE(fb.CellShowsText(4, 2));

  // CellShowsText compares the cell's pixels with the remembered character. Changing the cell's
  // bottom-left pixel breaks the match, and writing back the glyph's own value for that pixel
  // restores it.
  fb.PutPixel(16, 27, 1);  // a drawing over the character
  EXPECT_FALSE(fb.CellShowsText(3, 2));
  fb.PutPixel(16, 27, (glyph[13] & 0x80) ? 14 : 0);
  EXPECT_TRUE(fb.CellShowsText(3, 2));

  // The screen holds 640 / 8 = 80 text columns and 350 / 14 = 25 text rows, so column 81 and row
  // 26 lie outside it.
  fb.DrawChar(81, 1, U'X', 1);  // off the screen: ignored
  fb.DrawChar(1, 26, U'X', 1);
  fb.Reset();
  // Reset also forgets the remembered characters, not just the pixels.
  EXPECT_EQ(fb.TextAt(3, 2).ch, U'\0');
}

TEST(Glyphs, TheFontCoversTheProgramsCharactersAndFallsBackToAQuestionMark) {
  for (char32_t ch : std::u32string(U"0123456789.+-E=dxyXF() *:abcz\u2588\u2591\u00e9\u2554"))
    EXPECT_NE(FindGlyph8x14(ch), nullptr) << static_cast<unsigned>(ch);
  EXPECT_EQ(FindGlyph8x14(U'\U0001F600'), nullptr);
  EXPECT_EQ(Glyph8x14(U'\U0001F600'), FindGlyph8x14(U'?'));
  // A blank is blank, a full block is full.
  for (int y = 0; y < 14; ++y) {
    EXPECT_EQ(Glyph8x14(U' ')[y], 0);
    EXPECT_EQ(Glyph8x14(U'\u2588')[y], 0xFF);
  }
}

}  // namespace
