// Mosaics of the graphics screen: thin lines stay visible, colours keep their names, text
// cells stay text, marked cells show their marker, and only changed cells are sent again.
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

TEST(MosaicSymbol, BrailleDotsFollowTheBrailleNumbering) {
  // Sub-pixels left to right, top to bottom: dots 1 4, 2 5, 3 6, 7 8.
  const char32_t dots[8] = {U'\u2801', U'\u2808', U'\u2802', U'\u2810',
                            U'\u2804', U'\u2820', U'\u2840', U'\u2880'};
  for (unsigned k = 0; k < 8; ++k)
    EXPECT_EQ(MosaicSymbol(MosaicSymbols::kBraille, 1u << k), dots[k]) << k;
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kBraille, 0), U' ');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kBraille, 255), U'\u28FF');
  EXPECT_EQ(MosaicSymbol(MosaicSymbols::kBraille, 1 | 4 | 16 | 64), U'\u2847');  // left column
}

TEST(MosaicSymbol, AsciiReadsTheShapeOfTheSextants) {
  const std::pair<unsigned, char32_t> cases[] = {
      {0, U' '},  {63, U'#'}, {21, U'|'}, {42, U'|'}, {3, U'-'},          {12, U'-'},
      {48, U'_'}, {16, U'.'}, {1, U'\''}, {17, U':'}, {2 | 4 | 16, U'/'}, {1 | 8 | 32, U'\\'},
  };
  for (const auto& [pattern, ch] : cases)
    EXPECT_EQ(MosaicSymbol(MosaicSymbols::kAscii, pattern), ch) << pattern;
  for (unsigned p = 1; p < 64; ++p) {
    const char32_t ch = MosaicSymbol(MosaicSymbols::kAscii, p);
    EXPECT_TRUE(ch > U' ' && ch < 127) << p;  // never blank, always ASCII
  }
}

TEST(MosaicSymbol, KindsHaveTheNamesUsersTypeForThem) {
  for (MosaicSymbols symbols :
       {MosaicSymbols::kHalfBlocks, MosaicSymbols::kQuadrants, MosaicSymbols::kSextants,
        MosaicSymbols::kBraille, MosaicSymbols::kAscii})
    EXPECT_EQ(MosaicSymbolsNamed(MosaicSymbolsName(symbols)), symbols);
  EXPECT_EQ(MosaicSymbolsNamed("braille"), MosaicSymbols::kBraille);
  EXPECT_EQ(MosaicSymbolsNamed("block"), MosaicSymbols::kHalfBlocks);
  EXPECT_EQ(MosaicSymbolsNamed("Braille"), std::nullopt);
  EXPECT_EQ(MosaicSymbolsNamed(""), std::nullopt);
}

// One pixel anywhere in a sub-pixel's area lights that sub-pixel and no other, in every kind:
// a line one pixel thin is never lost between the sub-pixels.
TEST_F(MosaicTest, AnyPixelOfASubPixelsAreaLightsIt) {
  const struct {
    MosaicSymbols symbols;
    int columns, rows;
  } kinds[] = {{MosaicSymbols::kHalfBlocks, 1, 2},
               {MosaicSymbols::kQuadrants, 2, 2},
               {MosaicSymbols::kSextants, 2, 3},
               {MosaicSymbols::kBraille, 2, 4},
               {MosaicSymbols::kAscii, 2, 3}};
  for (const auto& kind : kinds) {
    for (int j = 0; j < kind.rows; ++j) {
      for (int i = 0; i < kind.columns; ++i) {
        // The last pixel of the area (its bottom right corner) and then its first.
        const int x_last = 8 + (i + 1) * 8 / kind.columns - 1;
        const int y_last = 14 + (j + 1) * 14 / kind.rows - 1;
        const int x_first = 8 + i * 8 / kind.columns, y_first = 14 + j * 14 / kind.rows;
        for (auto [x, y] : {std::pair{x_last, y_last}, std::pair{x_first, y_first}}) {
          fb.Reset();
          fb.PutPixel(x, y, 15);
          const MosaicCell cell = CellAt(Build(kind.symbols), 2, 2);
          EXPECT_EQ(cell.ch, MosaicSymbol(kind.symbols, 1u << (j * kind.columns + i)))
              << MosaicSymbolsName(kind.symbols) << " " << x << "," << y;
          EXPECT_EQ(cell.fg, 15);
        }
      }
    }
  }
  // Where a cell has no black, a pixel of another colour among the background's lights its
  // sub-pixel even where it is not the most common colour there.
  fb.Reset();
  fb.SetColour(9);
  for (int y = 0; y < 14; ++y) fb.Line(0, y, 7, y);
  fb.SetColour(15);
  for (int y = 0; y < 14; ++y) fb.Line(0, y, 3, y);  // the left half white
  fb.PutPixel(7, 13, 15);                            // and one pixel bottom right
  const MosaicCell cell = CellAt(Build(MosaicSymbols::kQuadrants), 1, 1);
  EXPECT_EQ(cell.fg, 15);
  EXPECT_EQ(cell.bg, 9);
  EXPECT_EQ(cell.ch, MosaicSymbol(MosaicSymbols::kQuadrants, 1 | 4 | 8));
}

TEST_F(MosaicTest, BrailleDotsTakeTheirRowsOfTheCell) {
  // Rows 0-2, 3-6, 7-9 and 10-13 of a cell are the four dot rows.
  fb.PutPixel(0, 3, 15);    // dot 2
  fb.PutPixel(15, 13, 15);  // cell (2, 1): dot 8
  const MosaicFrame frame = Build(MosaicSymbols::kBraille);
  EXPECT_EQ(CellAt(frame, 1, 1).ch, U'\u2802');
  EXPECT_EQ(CellAt(frame, 2, 1).ch, U'\u2880');
}

// A data point's cell shows a marker character in the point's colour over whatever the
// mosaic would show there; the cursor's cell shows "+" over that.
TEST_F(MosaicTest, MarkedCellsShowTheirMarkerOverTheMosaic) {
  fb.SetColour(15);
  fb.Line(0, 100, 639, 100);  // a curve through row 8
  fb.MarkPoint(300, 100, 12);
  fb.MarkPoint(20, 100, 12);
  fb.MarkCursor(20, 101, 10);
  for (MosaicSymbols symbols :
       {MosaicSymbols::kHalfBlocks, MosaicSymbols::kQuadrants, MosaicSymbols::kSextants,
        MosaicSymbols::kBraille, MosaicSymbols::kAscii}) {
    const MosaicFrame frame = Build(symbols);
    const char32_t square = symbols == MosaicSymbols::kAscii ? U'o' : U'\u25A0';
    EXPECT_EQ(CellAt(frame, 38, 8), (MosaicCell{square, 12, 0})) << MosaicSymbolsName(symbols);
    EXPECT_EQ(CellAt(frame, 3, 8), (MosaicCell{U'+', 10, 0})) << MosaicSymbolsName(symbols);
    EXPECT_EQ(CellAt(frame, 37, 8).fg, 15);
    EXPECT_EQ(CellAt(Build(symbols, false), 38, 8), (MosaicCell{square, -1, -1}));
  }
  const uint32_t changes = fb.MarkChanges();
  fb.ClearCursorMark();
  EXPECT_GT(fb.MarkChanges(), changes);
  EXPECT_EQ(CellAt(Build(MosaicSymbols::kBraille), 3, 8).ch, U'\u25A0');
  // Text written into the cell later replaces the point's marker, as it replaces its pixels.
  fb.DrawChar(38, 8, U'X', 14);
  EXPECT_EQ(CellAt(Build(MosaicSymbols::kBraille), 38, 8), (MosaicCell{U'X', 14, 0}));
  fb.Reset();
  EXPECT_EQ(CellAt(Build(MosaicSymbols::kBraille), 3, 8), (MosaicCell{U' ', -1, 0}));
  // Off the screen nothing is marked.
  fb.MarkPoint(-3, 10, 12);
  fb.MarkPoint(640, 10, 12);
  fb.MarkCursor(10, 350, 10);
  const MosaicFrame frame = Build(MosaicSymbols::kBraille);
  for (const MosaicCell& cell : frame) EXPECT_EQ(cell, (MosaicCell{U' ', -1, 0}));
}

// A point's box that reaches into the next cells is shown once, as the marker character:
// the neighbours keep only what else is drawn there.
TEST_F(MosaicTest, APointsBoxIsNotDrawnAgainInTheCellsNextToIt) {
  fb.SetColour(15);
  // A point at pixel (80, 14): the first pixel of cell (11, 2); its box spans pixels 78..82
  // and rows 13..15, so it reaches into cells (10, 1), (11, 1) and (10, 2).
  fb.Rectangle(78, 13, 82, 15);
  fb.PutPixel(80, 14, 12);
  fb.MarkPoint(80, 14, 12);
  fb.PutPixel(72, 16, 15);  // something else in cell (10, 2)
  for (MosaicSymbols symbols : {MosaicSymbols::kBraille, MosaicSymbols::kQuadrants}) {
    const MosaicFrame frame = Build(symbols);
    EXPECT_EQ(CellAt(frame, 11, 2).ch, U'\u25A0');
    EXPECT_EQ(CellAt(frame, 10, 1).ch, U' ');
    EXPECT_EQ(CellAt(frame, 11, 1).ch, U' ');
    EXPECT_EQ(CellAt(frame, 10, 2).ch, MosaicSymbol(symbols, 1));  // only the other pixel
  }
  // Without the mark the box shows in every cell it touches.
  Framebuffer plain;
  plain.Reset();
  plain.SetColour(15);
  plain.Rectangle(78, 13, 82, 15);
  MosaicFrame frame;
  BuildMosaic(plain, MosaicSymbols::kBraille, true, frame);
  EXPECT_NE(CellAt(frame, 10, 1).ch, U' ');
  EXPECT_NE(CellAt(frame, 11, 1).ch, U' ');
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
