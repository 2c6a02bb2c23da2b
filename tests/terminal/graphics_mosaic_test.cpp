// Mosaics of the graphics screen: thin lines stay visible, colours keep their names, text
// cells stay text, and only changed cells are sent again.
#include "terminal/graphics_mosaic.h"

#include <gtest/gtest.h>

#include <set>

#include "text/cp437.h"

namespace {

const MosaicCell& CellAt(const MosaicFrame& frame, int column, int row) {
  return frame[(row - 1) * 80 + column - 1];
}

class MosaicTest : public ::testing::Test {
 protected:
  void SetUp() override { fb.Reset(); }
  MosaicFrame Build(MosaicSymbols symbols = MosaicSymbols::kSextants, bool colour = true) {
    MosaicFrame frame;
    BuildMosaic(fb, symbols, colour, frame);
    return frame;
  }
  Framebuffer fb;
};

TEST_F(MosaicTest, OnePixelLinesAndSinglePixelsStayVisibleInEverySymbolSet) {
  fb.SetColour(15);
  fb.Line(0, 20, 639, 20);    // one pixel row inside text row 2
  fb.Line(100, 0, 100, 349);  // one pixel column inside text column 13
  fb.PutPixel(300, 200, 12);  // a marker's centre, cell (38, 15)
  for (MosaicSymbols symbols :
       {MosaicSymbols::kHalfBlocks, MosaicSymbols::kQuadrants, MosaicSymbols::kSextants}) {
    const MosaicFrame frame = Build(symbols);
    for (int column = 1; column <= 80; ++column)
      EXPECT_NE(CellAt(frame, column, 2).ch, U' ') << column;
    for (int row = 1; row <= 25; ++row) EXPECT_NE(CellAt(frame, 13, row).ch, U' ') << row;
    EXPECT_NE(CellAt(frame, 38, 15).ch, U' ');
    EXPECT_EQ(CellAt(frame, 38, 15).fg, 12);
    EXPECT_EQ(CellAt(frame, 38, 15).bg, 0);
    EXPECT_EQ(CellAt(frame, 5, 5), (MosaicCell{U' ', -1, 0}));  // black on black
  }
  // Row 20 is the second of the three sextant rows of its cell (14..17, 18..22, 23..27).
  EXPECT_EQ(CellAt(Build(), 5, 2).ch, MosaicSymbol(MosaicSymbols::kSextants, 4 | 8));
  EXPECT_EQ(CellAt(Build(MosaicSymbols::kQuadrants), 5, 2).ch, U'\u2580');
}

TEST_F(MosaicTest, CellsTakeTheMostCommonColourAndTheSecondWhereThereIsNoBlack) {
  fb.SetColour(9);
  for (int y = 0; y < 14; ++y) fb.Line(0, y, 7, y);  // cell (1, 1) all light blue
  fb.SetColour(15);
  for (int y = 9; y < 14; ++y) fb.Line(0, y, 7, y);  // and a white bottom third
  const MosaicCell cell = CellAt(Build(), 1, 1);
  EXPECT_EQ(cell.fg, 9);
  EXPECT_EQ(cell.bg, 15);
  EXPECT_EQ(cell.ch, MosaicSymbol(MosaicSymbols::kSextants, 1 | 2 | 4 | 8));

  const MosaicCell mono = CellAt(Build(MosaicSymbols::kSextants, false), 1, 1);
  EXPECT_EQ(mono, (MosaicCell{U'\u2588', -1, -1}));
}

TEST_F(MosaicTest, TextCellsStayTextUntilSomethingIsDrawnOverThem) {
  fb.DrawChar(10, 25, U'E', 14);
  fb.DrawChar(11, 25, U'+', 14);
  EXPECT_EQ(CellAt(Build(), 10, 25), (MosaicCell{U'E', 14, 0}));
  EXPECT_EQ(CellAt(Build(MosaicSymbols::kQuadrants, false), 10, 25), (MosaicCell{U'E', -1, -1}));
  fb.SetColour(15);
  fb.Line(80, 340, 84, 340);  // a marker over the label
  const MosaicFrame frame = Build();
  EXPECT_NE(CellAt(frame, 11, 25).ch, U'+');
  EXPECT_EQ(CellAt(frame, 10, 25).ch, U'E');
}

TEST(MosaicSymbol, SextantsCoverEveryPatternOnce) {
  std::set<char32_t> seen;
  for (unsigned p = 0; p < 64; ++p) seen.insert(MosaicSymbol(MosaicSymbols::kSextants, p));
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kSextants, 1), U'\U0001FB00');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kSextants, 21), U'\u258C');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kSextants, 42), U'\u2590');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kSextants, 62), U'\U0001FB3B');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kQuadrants, 1 | 8), U'\u259A');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kHalfBlocks, 2), U'\u2584');
}

TEST_F(MosaicTest, UpdatesSendOnlyChangedCellsInTheTerminalColoursOfTheSameName) {
  MosaicFrame shown{};
  fb.DrawChar(1, 1, U'5', 14);
  std::string full = MosaicUpdate(Build(), shown, true);
  EXPECT_EQ(full.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(full.find("\x1b[0;93;40m5"), std::string::npos);  // PC yellow is terminal 11

  fb.PutPixel(300, 200, 12);  // light red: terminal colour 9
  const std::string step = MosaicUpdate(Build(), shown, false);
  // (4, 4) in its cell: the sextant of the middle right.
  EXPECT_EQ(step, "\x1b[15;38H\x1b[0;91;40m" + ToUtf8(U'\U0001FB07') + "\x1b[0m");
  EXPECT_EQ(MosaicUpdate(Build(), shown, false), "");
}

}  // namespace
