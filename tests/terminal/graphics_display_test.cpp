// The graphics screen on the terminal: protocol detection, changed cells, the frame rate
// limit and what each protocol sends.
#include "terminal/graphics_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/png_writer.h"
#include "support/screen_png.h"

namespace {

// One reply case: the bytes a terminal answers with, and the protocol and cell size in pixels that
// ApplyQueryReplies must derive from them, with 0 where no size is learnt.
struct ReplyCase {
  const char* what;
  std::string replies;
  GraphicsProtocol protocol;
  int cell_width, cell_height;
};

TEST(DisplayDetection, TheTerminalsAnswersDecideTheProtocol) {
  // The size reply gives height before width, so "6;16;8t" yields cell_height 16 and cell_width 8.
  // Sixel comes from a 4 among the attributes after the class, not from the class itself and not
  // from 14 or 40. Only a kitty "OK" chooses kitty. A height of 0 discards both sizes.
  const ReplyCase cases[] = {
      {"nothing", "", GraphicsProtocol::kMosaic, 0, 0},
      {"a VT100", "\x1b[?1;2c", GraphicsProtocol::kMosaic, 0, 0},
      {"xterm as VT340 with its cell size", "\x1b[6;16;8t\x1b[?63;1;2;4;6;9;15;22c",
       GraphicsProtocol::kSixel, 8, 16},
      {"sixel as the only attribute", "\x1b[?62;4c", GraphicsProtocol::kSixel, 0, 0},
      {"4 only as the class", "\x1b[?4;2c", GraphicsProtocol::kMosaic, 0, 0},
      {"attributes 14 and 40 are not 4", "\x1b[?64;14;40c", GraphicsProtocol::kMosaic, 0, 0},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", GraphicsProtocol::kKitty, 10, 20},
      {"kitty refusing the query", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;22c",
       GraphicsProtocol::kMosaic, 0, 0},
      {"a cell size out of reason", "\x1b[6;0;9t\x1b[?1;2c", GraphicsProtocol::kMosaic, 0, 0},
  };
  // Each case starts from default DisplayFacts, so what it expects comes from its own replies
  // alone.
  for (const ReplyCase& c : cases) {
    DisplayFacts facts;
    ApplyQueryReplies(c.replies, facts);
    EXPECT_EQ(facts.protocol, c.protocol) << c.what;
    EXPECT_EQ(facts.cell_width, c.cell_width) << c.what;
    EXPECT_EQ(facts.cell_height, c.cell_height) << c.what;
  }
}

// The variables as NAME=value strings, and the protocol and mosaic symbols FactsFromEnvironment
// must choose from them.
struct EnvironmentCase {
  std::vector<const char*> env;
  GraphicsProtocol protocol;
  MosaicSymbols symbols;
};

TEST(DisplayDetection, TheEnvironmentNamesTheTerminal) {
  // Kitty, sixel and iTerm2 come only from terminals that name themselves. A plain xterm-256color
  // stays on the mosaic even with VTE_VERSION set, and TERM=linux gets half blocks instead of
  // braille.
  const EnvironmentCase cases[] = {
      {{"TERM=xterm-kitty"}, GraphicsProtocol::kKitty, MosaicSymbols::kBraille},
      {{"TERM=foot"}, GraphicsProtocol::kSixel, MosaicSymbols::kBraille},
      {{"TERM=xterm-256color", "LC_TERMINAL=iTerm2"},
       GraphicsProtocol::kIterm2,
       MosaicSymbols::kBraille},
      {{"TERM=xterm-256color"}, GraphicsProtocol::kMosaic, MosaicSymbols::kBraille},
      {{"TERM=xterm-256color", "VTE_VERSION=7006"},
       GraphicsProtocol::kMosaic,
       MosaicSymbols::kBraille},
      {{"TERM=linux"}, GraphicsProtocol::kMosaic, MosaicSymbols::kHalfBlocks},
      // Inside a multiplexer the outer terminal's variables do not count.
      {{"TERM=tmux-256color", "TERM_PROGRAM=WezTerm", "TMUX=/tmp/tmux-0/default,1,0"},
       GraphicsProtocol::kMosaic,
       MosaicSymbols::kBraille},
      {{"TERM=screen", "LC_TERMINAL=iTerm2", "STY=1.pts-0"},
       GraphicsProtocol::kMosaic,
       MosaicSymbols::kBraille},
  };
  for (const EnvironmentCase& c : cases) {
    std::vector<char*> env;
    for (const char* e : c.env) env.push_back(const_cast<char*>(e));
    // The list ends in nullptr, the form of environ, since FactsFromEnvironment takes no count.
    env.push_back(nullptr);
    const DisplayFacts facts = FactsFromEnvironment(env.data());
    // The first entry is TERM in every case, so it labels the failure.
    EXPECT_EQ(facts.protocol, c.protocol) << c.env[0];
    EXPECT_EQ(facts.symbols, c.symbols) << c.env[0];
    // tmux shows a kitty query as the pane's title, and keeps it after the program.
    const bool multiplexer = std::string(c.env[0]).find("TERM=tmux") == 0 ||
                             std::string(c.env[0]).find("TERM=screen") == 0;
    // The kitty graphics query goes out only when TERM does not start with tmux or screen; the
    // test tells a multiplexer by that prefix alone.
    EXPECT_EQ(DisplayQueries(facts).find("\x1b_G") != std::string::npos, !multiplexer) << c.env[0];
    // The font query (OSC 50) is left out inside a multiplexer in the same way.
    EXPECT_EQ(DisplayQueries(facts).find("\x1b]50;?\x07") != std::string::npos, !multiplexer)
        << c.env[0];
    // Nor a name query: the multiplexer's own name says nothing of the terminal outside it.
    EXPECT_TRUE(
        DisplayQueries(facts).ends_with(multiplexer ? "\x1b[16t\x1b[c" : "\x1b[16t\x1b[>q\x1b[c"))
        << c.env[0];
  }
}

// The version answer reads as name(version) or as name, a space, then version. ApplyQueryReplies
// copies the name into terminal_name and sets sixel_at_cursor only for XTerm from version 369 on.
// A version too long for a number, such as 99999999999999, counts as older, so sixel_at_cursor
// stays false.
TEST(DisplayDetection, TheTerminalNamesItselfInItsVersionAnswer) {
  struct Case {
    std::string replies;
    TerminalIdentity identity;
    bool sixel_at_cursor;
  };
  const Case cases[] = {
      {"\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;22c", {"XTerm", "379"}, true},
      {"\x1bP>|XTerm(369)\x1b\\", {"XTerm", "369"}, true},
      // Before patch 369 xterm read sixel display mode the other way round.
      {"\x1bP>|XTerm(368)\x1b\\", {"XTerm", "368"}, false},
      {"\x1bP>|XTerm(99999999999999)\x1b\\", {"XTerm", "99999999999999"}, false},
      {"\x1bP>|foot(1.13.1)\x1b\\\x1b[?62;4;22c", {"foot", "1.13.1"}, false},
      {"\x1bP>|WezTerm 20230712-072601-f4abf8fd\x1b\\",
       {"WezTerm", "20230712-072601-f4abf8fd"},
       false},
      {"\x1bP>|mlterm(3.9.3)\x1b\\", {"mlterm", "3.9.3"}, false},
      {"\x1bP>|Konsole 23.08.5\x1b\\", {"Konsole", "23.08.5"}, false},
      {"\x1bP>|tmux 3.3a\x1b\\", {"tmux", "3.3a"}, false},
      // No answer, one cut short, an overlong one and one with control bytes name nobody.
      {"\x1b[?62;4c", {}, false},
      {"\x1bP>|XTerm(379)", {}, false},
      {"\x1bP>|XTerm(379" + std::string(200, '9') + ")\x1b\\", {}, false},
      {"\x1bP>|XTerm\x1b[2J(379)\x1b\\", {}, false},
      {"\x1bP>|X\tTerm(379)\x1b\\", {}, false},
      {"\x1bP>|\x1b\\", {}, false},
  };
  // Both routes are checked: IdentityFromReplies alone, and ApplyQueryReplies, which must find the
  // same name when other answers come before or after it.
  for (const Case& c : cases) {
    EXPECT_EQ(IdentityFromReplies(c.replies), c.identity) << c.replies;
    DisplayFacts facts;
    ApplyQueryReplies(c.replies, facts);
    EXPECT_EQ(facts.terminal_name, c.identity.name) << c.replies;
    EXPECT_EQ(facts.sixel_at_cursor, c.sixel_at_cursor) << c.replies;
  }
}

// The mosaic: what the locale says of the terminal's font, and what the user chose, which
// stands over everything else.
TEST(DisplayDetection, TheLocaleAndTheUsersChoiceDecideTheMosaic) {
  // LC_ALL and LC_CTYPE stand over LANG, and an empty LC_ALL counts as unset. UTF-8 in either
  // spelling, C and POSIX give braille; other charsets give ASCII. The mosaic variable, when it
  // holds a known kind, overrides TERM and the locale. An unknown kind leaves the choice as it
  // would be without it.
  const std::pair<std::vector<const char*>, MosaicSymbols> cases[] = {
      {{"TERM=xterm", "LANG=de_DE.ISO-8859-1"}, MosaicSymbols::kAscii},
      {{"TERM=xterm", "LANG=ru_RU.KOI8-R"}, MosaicSymbols::kAscii},
      {{"TERM=xterm", "LANG=en_US.UTF-8"}, MosaicSymbols::kBraille},
      {{"TERM=xterm", "LANG=en_US.utf8"}, MosaicSymbols::kBraille},
      {{"TERM=xterm", "LC_ALL=en_GB.UTF-8", "LANG=fr_FR@euro"}, MosaicSymbols::kBraille},
      {{"TERM=xterm", "LC_CTYPE=fr_FR@euro", "LANG=en_US.UTF-8"}, MosaicSymbols::kAscii},
      {{"TERM=xterm", "LC_ALL=", "LANG=fr_FR@euro"}, MosaicSymbols::kAscii},
      {{"TERM=xterm", "LANG=C"}, MosaicSymbols::kBraille},
      {{"TERM=xterm", "LC_ALL=POSIX"}, MosaicSymbols::kBraille},
      {{"TERM=xterm", "CURVADA_MOSAIC=quadrant"}, MosaicSymbols::kQuadrants},
      {{"TERM=xterm", "CURVADA_MOSAIC=sextant"}, MosaicSymbols::kSextants},
      {{"TERM=linux", "CURVADA_MOSAIC=ascii"}, MosaicSymbols::kAscii},
      {{"TERM=xterm", "LANG=de_DE.ISO-8859-1", "CURVADA_MOSAIC=block"}, MosaicSymbols::kHalfBlocks},
      {{"TERM=xterm", "CURVADA_MOSAIC=dots"}, MosaicSymbols::kBraille},  // no such kind
  };
  // The second entry labels failures, since TERM comes first in every case.
  for (const auto& [names, symbols] : cases) {
    std::vector<char*> env;
    for (const char* e : names) env.push_back(const_cast<char*>(e));
    env.push_back(nullptr);
    EXPECT_EQ(FactsFromEnvironment(env.data()).symbols, symbols) << names[1];
  }
}

// xterm names its font where font operations are allowed: a core font of one 8-bit character
// set has no blocks and no braille, so the plot is drawn in ASCII.
TEST(DisplayDetection, ACoreFontWithoutTheGlyphsGetsAnAsciiMosaic) {
  // Font answers end in BEL or ST. Short NxM names, aliases such as fixed, and XLFDs in an 8-bit
  // charset give ASCII. An ISO10646 XLFD, a family name or an xft: name keeps braille. The mosaic
  // is left alone when the answer has no terminator or there is no answer.
  const std::pair<std::string, MosaicSymbols> cases[] = {
      {"\x1b]50;8x16\x07\x1b[?64;1;2c", MosaicSymbols::kAscii},
      {"\x1b]50;fixed\x1b\\\x1b[?64;1;2c", MosaicSymbols::kAscii},
      {"\x1b]50;-sony-fixed-medium-r-normal--16-120-100-100-c-80-iso8859-1\x07",
       MosaicSymbols::kAscii},
      {"\x1b]50;-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1\x07",
       MosaicSymbols::kBraille},
      {"\x1b]50;DejaVu Sans Mono\x07\x1b[?64;1;2c", MosaicSymbols::kBraille},
      {"\x1b]50;xft:Monospace:size=11\x07", MosaicSymbols::kBraille},
      {"\x1b]50;8x16", MosaicSymbols::kBraille},  // cut short: no answer
      {"\x1b[?64;1;2c", MosaicSymbols::kBraille},
  };
  for (const auto& [replies, symbols] : cases) {
    DisplayFacts facts;
    ApplyQueryReplies(replies, facts);
    EXPECT_EQ(facts.symbols, symbols) << replies;
  }
  // A kind the user chose (symbols_chosen) is kept even when the font answer would force ASCII.
  DisplayFacts chosen;
  chosen.symbols = MosaicSymbols::kQuadrants;
  chosen.symbols_chosen = true;
  ApplyQueryReplies("\x1b]50;8x16\x07", chosen);
  EXPECT_EQ(chosen.symbols, MosaicSymbols::kQuadrants);

  // NxM with a weight suffix, the variable alias, and an XLFD that names no charset all count as
  // lacking the glyphs.
  for (const char* name : {"9x15bold", "6x13B", "variable", "-adobe-courier-medium-r-normal--14-*"})
    EXPECT_TRUE(FontLacksMosaicGlyphs(name)) << name;
  // An empty name, a family name, half an NxM form, and an ISO10646 XLFD in capitals do not count
  // as lacking the glyphs.
  for (const char* name :
       {"", "Noto Sans Mono", "8x", "x16", "-misc-fixed-bold-r-normal--18-*-ISO10646-1"})
    EXPECT_FALSE(FontLacksMosaicGlyphs(name)) << name;
}

TEST(DisplayDetection, KeysTypedAmongTheAnswersStay) {
  // KeysAmongReplies removes every complete answer (kitty, size, attributes, version, font) and
  // keeps the other bytes in order. An answer cut short at the end is removed too, but an escape
  // that starts no known answer, such as an arrow or Alt+P, is kept as typed.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[6;14;8t\x1b[?62;4;22c", ""},
      {"k\x1b_Gi=31;EINVAL:bad\x1b\\a\x1b[?64;1c", "ka"},
      {"\x1b[A1\x1b[6;16;8t\r", "\x1b[A1\r"},  // an arrow and Enter are keys
      {"\x1b_Gi=31;OK", ""},                   // cut short
      {"x\x1bP>|XTerm(379)\x1b\\y\x1b[?63;4c", "xy"},
      {"\x1bPq", "\x1bPq"},  // Alt+P and q, typed: no answer
      {"\x1b]50;8x16\x07q\x1b]50;DejaVu Sans Mono\x1b\\\x1b[?62c", "q"},
      {"x\x1b]50;8x1", "x"},  // cut short
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(KeysAmongReplies(bytes), keys) << bytes;
}

TEST(ChangedCells, RunsOfChangedCellsJoinDownwardsWhenTheyShareTheirColumns) {
  Framebuffer before, now;
  before.Reset();
  now.Reset();
  // Cells are 8 by 14 pixels, so pixel (x, y) lies in column x/8+1 and row y/14+1; (639, 349)
  // gives (80, 25).
  now.PutPixel(8 * 9, 0, 1);        // cell (10, 1)
  now.PutPixel(8 * 10 + 7, 13, 1);  // cell (11, 1)
  now.PutPixel(8 * 9, 14, 1);       // cell (10, 2)
  now.PutPixel(8 * 10, 27, 1);      // cell (11, 2)
  now.PutPixel(8 * 10, 28, 1);      // cell (11, 3): a narrower run, a rectangle of its own
  now.PutPixel(639, 349, 1);        // cell (80, 25)
  EXPECT_EQ(ChangedCells(now.Pixels(), before.Pixels()),
            (std::vector<CellRect>{{10, 1, 2, 2}, {11, 3, 1, 1}, {80, 25, 1, 1}}));
  // Identical frames give no rectangles.
  EXPECT_TRUE(ChangedCells(before.Pixels(), before.Pixels()).empty());
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // The length-3 constructor keeps the zero byte that a C string would end at.
  EXPECT_EQ(Base64(std::string("\xff\x00\x10", 3)), "/wAQ");
}

// A display on a screen with a clock the test moves.
class DisplayTest : public ::testing::Test {
 protected:
  // Only the protocol is set. The clock lambda reads the fixture's now and captures this, so a
  // test moves time by changing now between Present calls, and the display must not outlive the
  // fixture.
  std::unique_ptr<GraphicsDisplay> Make(GraphicsProtocol protocol) {
    DisplayFacts facts;
    facts.protocol = protocol;
    return std::make_unique<GraphicsDisplay>(fb, facts, [this] { return now; });
  }
  void SetUp() override {
    fb.Reset();
    fb.SetShown(true);
    fb.SetColour(15);
    // A frame, vertical lines every 15 pixels, horizontal lines every 10 and eleven "1"s on row 1
    // make a full frame large beside a single step.
    fb.Rectangle(4, 15, 635, 334);
    for (int x = 4; x <= 635; x += 15) fb.Line(x, 15, x, 334);  // a dense grid
    for (int y = 15; y <= 334; y += 10) fb.Line(4, y, 635, y);
    for (int c = 1; c <= 11; ++c) fb.DrawChar(c, 1, U'1', 14);
  }
  // One step of a cursor: a cross moves one column and the readout on row 1 changes.
  void Step(int column) {
    fb.SetColour(15);
    if (column > 100) {
      // The previous cross, one column to the left, spans column - 11 to column + 9; it is erased
      // in black before the new one is drawn.
      fb.SetColour(0);
      fb.Line(column - 11, 100, column + 9, 112);
      fb.Line(column - 11, 112, column + 9, 100);
      fb.SetColour(15);
    }
    fb.Line(column - 10, 100, column + 10, 112);
    fb.Line(column - 10, 112, column + 10, 100);
    // The readout digits are (column + c) % 10, so moving one column changes each of the 48 cells
    // in columns 20..67.
    for (int c = 20; c < 68; ++c) fb.DrawChar(c, 1, U'0' + (column + c) % 10, 14);
  }
  Framebuffer fb;
  // Milliseconds: HeldBackMs is measured against it.
  int64_t now = 1000;
};

TEST_F(DisplayTest, FramesFollowEachOtherAtMostThirtyTimesASecond) {
  auto display = Make(GraphicsProtocol::kMosaic);
  // -1 means no frame is waiting.
  EXPECT_EQ(display->HeldBackMs(), -1);
  EXPECT_FALSE(display->Present(true).empty());
  EXPECT_EQ(display->Present(false), "");  // nothing changed
  Step(200);
  now += 10;
  EXPECT_EQ(display->Present(false), "");  // held back
  // A change 10 ms after a frame waits, and HeldBackMs reports the time left until kMinFrameMs has
  // passed.
  EXPECT_EQ(display->HeldBackMs(), GraphicsDisplay::kMinFrameMs - 10);
  now += 30;
  // 40 ms after the last frame, the wait has run out.
  EXPECT_EQ(display->HeldBackMs(), 0);
  EXPECT_FALSE(display->Present(false).empty());
  EXPECT_EQ(display->HeldBackMs(), -1);
  // A change undone before the next frame costs nothing.
  fb.PutPixel(300, 300, 12);
  now += 5;
  EXPECT_EQ(display->Present(false), "");
  fb.PutPixel(300, 300, 0);
  now += 40;
  // The pixel changed back before its frame was sent, so the screen matches what is shown, and
  // nothing is sent or left waiting.
  EXPECT_EQ(display->Present(false), "");
  EXPECT_EQ(display->HeldBackMs(), -1);
}

TEST_F(DisplayTest, ACursorStepCostsAFewCellsExceptInSixel) {
  for (GraphicsProtocol protocol : {GraphicsProtocol::kKitty, GraphicsProtocol::kIterm2,
                                    GraphicsProtocol::kMosaic, GraphicsProtocol::kSixel}) {
    // SetUp again so that each protocol starts from the same drawing.
    SetUp();
    auto display = Make(protocol);
    const size_t full = display->Present(true).size();
    // Each frame is 100 ms after the last, so the frame limit never holds one back.
    now += 100;
    Step(200);
    // This first step is sent and discarded, so the measured step is only the change from column
    // 200 to 201.
    display->Present(false);
    now += 100;
    Step(201);
    const size_t step = display->Present(false).size();
    // Sixel resends the whole frame, so a step costs more than half a full one. The others send
    // only changed cells, at most 4096 bytes.
    if (protocol == GraphicsProtocol::kSixel) {
      EXPECT_GT(step, full / 2) << ProtocolName(protocol);
    } else {
      EXPECT_LE(step, 4096u) << ProtocolName(protocol);
      EXPECT_LT(step, full) << ProtocolName(protocol);
    }
  }
}

TEST_F(DisplayTest, KittyPlacesPngsOverChangedCellsAndDeletesImagesItHides) {
  auto display = Make(GraphicsProtocol::kKitty);
  const std::string full = display->Present(true);
  EXPECT_EQ(
      full.rfind("\x1b[?25l\x1b[0;40m\x1b[H\x1b[2J\x1b[0m\x1b_Ga=d,d=A,q=2\x1b\\\x1b[1;1H", 0), 0u);
  // The image is PNG (f=100) and covers 80 by 25 cells.
  EXPECT_NE(full.find("\x1b_Ga=T,f=100,q=2,C=1,i=1,c=80,r=25,m=0;iVBORw0KGgo"), std::string::npos);

  // 300/8+1 = 38 and 200/14+1 = 15.
  fb.PutPixel(300, 200, 12);  // cell (38, 15)
  now += 100;
  std::string step = display->Present(false);
  // A change gets a new image id, placed at its cell and one cell in size.
  EXPECT_EQ(step.rfind("\x1b[15;38H\x1b_Ga=T,f=100,q=2,C=1,i=2,c=1,r=1,m=0;", 0), 0u) << step;
  EXPECT_EQ(step.find("a=d"), std::string::npos);  // image 1 still shows the rest

  fb.PutPixel(300, 200, 10);
  now += 100;
  step = display->Present(false);
  EXPECT_NE(step.find("i=3,c=1,r=1"), std::string::npos);
  // The same cell changed again gets image 3, and image 2, now covered, is deleted by its id.
  EXPECT_NE(step.find("\x1b_Ga=d,d=I,q=2,i=2\x1b\\"), std::string::npos);  // now hidden

  // Clear deletes every image before clearing the screen.
  EXPECT_EQ(display->Clear(), "\x1b_Ga=d,d=A,q=2\x1b\\\x1b[0m\x1b[H\x1b[2J");
  EXPECT_EQ(display->Clear(), "");  // nothing left to remove
}

TEST_F(DisplayTest, KittySplitsLargeImagesIntoChunks) {
  // Noise compresses badly: the whole screen's PNG is far larger than one chunk.
  uint32_t seed = 12345;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // A fixed seed gives the same noise on every run; bits 16..19 pick colours 0..15.
      seed = seed * 1103515245 + 12345;
      fb.PutPixel(x, y, (seed >> 16) & 15);
    }
  }
  auto display = Make(GraphicsProtocol::kKitty);
  const std::string full = display->Present(true);
  size_t chunks = 0;
  // Every chunk starts a new "\x1b_G" sequence, so more than three of them means the image was
  // split.
  for (size_t at = full.find("\x1b_G"); at != std::string::npos; at = full.find("\x1b_G", at + 1))
    ++chunks;
  EXPECT_GT(chunks, 3u);
  // Chunks before the last carry m=1; the last one carries only m=0, without the image's keys.
  EXPECT_NE(full.find(",m=1;"), std::string::npos);
  EXPECT_NE(full.find("\x1b_Gm=0;"), std::string::npos);
}

TEST_F(DisplayTest, Iterm2PlacesInlinePngsWithoutMovingTheCursor) {
  auto display = Make(GraphicsProtocol::kIterm2);
  const std::string full = display->Present(true);
  // The image is placed at the top left, sized in cells, with its PNG inline.
  EXPECT_NE(full.find("\x1b[1;1H\x1b]1337;File=inline=1;size="), std::string::npos);
  EXPECT_NE(full.find(";width=80;height=25;"), std::string::npos);
  EXPECT_NE(full.find("doNotMoveCursor=1:iVBORw0KGgo"), std::string::npos);
  // The sequence ends in BEL.
  EXPECT_EQ(full.back(), '\a');
  // No images are kept, so Clear only resets attributes and clears the screen.
  EXPECT_EQ(display->Clear(), "\x1b[0m\x1b[H\x1b[2J");
}

TEST_F(DisplayTest, SixelSendsTheWholeFrameWithScrollingOff) {
  auto display = Make(GraphicsProtocol::kSixel);
  const std::string full = display->Present(true);
  const size_t begin = full.find("\x1bP");
  ASSERT_NE(begin, std::string::npos);
  // Scrolling is switched off before the sixel data starts at "\x1bP" and switched back on right
  // after its terminator.
  EXPECT_LT(full.find("\x1b[?80h"), begin);
  EXPECT_NE(full.find("\x1b\\\x1b[?80l", begin), std::string::npos);
  EXPECT_NE(full.find('#', begin), std::string::npos);  // colour registers
  EXPECT_LT(full.size(), 60000u);

  // Drawn to the terminal's cells (8 x 16 here) and cut to whole bands of six rows by the
  // display itself, so that chafa has nothing to scale (scaling blurs thin lines).
  DisplayFacts facts;
  facts.protocol = GraphicsProtocol::kSixel;
  facts.cell_width = 8;
  facts.cell_height = 16;
  GraphicsDisplay tall(fb, facts, [this] { return now; });
  // The raster attributes give the size drawn: 640 is 80 columns of 8 pixels, and 390 is a whole
  // number of six-row bands.
  EXPECT_NE(tall.Present(true).find("\"1;1;640;390#"), std::string::npos);
}

TEST_F(DisplayTest, ClearingForgetsThePictureSoTheNextOneIsWhole) {
  auto display = Make(GraphicsProtocol::kMosaic);
  display->Present(true);
  // Clear forgets what was shown.
  EXPECT_EQ(display->Clear(), "\x1b[0m\x1b[H\x1b[2J");
  now += 100;
  const std::string again = display->Present(false);
  // With nothing shown, Present(false) sends a whole frame even though fb did not change; it
  // starts by hiding the cursor and clearing the screen.
  EXPECT_EQ(again.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  // The "1"s of row 1 show that the old content is sent again.
  EXPECT_NE(again.find("1111"), std::string::npos);
}

TEST(PngWriter, TheScreenSurvivesAFileRoundTrip) {
  Framebuffer fb;
  fb.Reset();
  for (int c = 0; c < 16; ++c) {
    fb.SetColour(c);
    // One line for each colour 0..15, 3 pixels apart, so the round trip must keep every palette
    // index.
    fb.Line(0, c * 3, 639, c * 3 + 1);
  }
  const std::string path = ::testing::TempDir() + "/roundtrip.png";
  ASSERT_TRUE(WritePng(path, fb));
  std::optional<std::vector<uint8_t>> back = ReadScreenPng(path);
  ASSERT_TRUE(back.has_value());
  // ReadScreenPng gives palette indices, so the result must equal the framebuffer's pixels byte
  // for byte.
  EXPECT_EQ(*back, std::vector<uint8_t>(fb.Pixels(), fb.Pixels() + kScreenWidth * kScreenHeight));
  EXPECT_FALSE(ReadScreenPng(path + ".missing").has_value());
  // A missing file and a directory that does not exist give nullopt and false.
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", fb));

  // A region: a small palette PNG.
  const std::string cell = EncodePng(fb, 8, 0, 8, 14);
  // The region is x 8, y 0, 8 by 14 pixels, the second cell of row 1; the result must begin with
  // the PNG signature.
  EXPECT_EQ(cell.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_LT(cell.size(), 200u);
}

}  // namespace
