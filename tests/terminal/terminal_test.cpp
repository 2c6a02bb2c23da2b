// The terminal's pure parts: key decoding, the screen renderer and what terminfo lacks.
#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "terminal/key_sequence_guard.h"
#include "terminal/screen_renderer.h"
#include "terminal/terminal.h"
#include "terminal/terminal_keys.h"
#include "terminal/too_small_notice.h"

namespace {

std::vector<int> Decode(const std::string& bytes) {
  TermKey* tk = termkey_new_abstract("xterm-256color", TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_UTF8);
  termkey_push_bytes(tk, bytes.data(), bytes.size());
  std::vector<int> codes;
  TermKeyKey k;
  TermKeyResult r;
  while ((r = termkey_getkey(tk, &k)) == TERMKEY_RES_KEY || r == TERMKEY_RES_AGAIN) {
    if (r == TERMKEY_RES_AGAIN && termkey_getkey_force(tk, &k) != TERMKEY_RES_KEY) break;
    AppendPcCodes(tk, k, codes);
  }
  termkey_destroy(tk);
  return codes;
}

TEST(TerminalKeys, PcCodesOfWhatTerminalsSend) {
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\x7f", {8}},
      {"\x08", {8}},
      {"\x03", {key::kCtrlBreak}},
      {"\x1b", {27}},
      {"\x1b[A", {0, 72}},
      {"\x1b[6~", {0, 81}},
      {"\x1b[1;5C", {0, 116}},
      {"\x1b[1;5D", {0, 115}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[4~", {0, 79}},
      {"\x1bOP", {0, 59}},
      {"\x1b[21~", {0, 68}},
      {"\x1b[3~", {0, 83}},
      {"\xc3\xa9", {130}},  // e acute is code page 437's 130
      // Esc typed quickly before a key reads as Alt+key: it is Esc and the key.
      {"\x1b"
       "a",
       {27, 'a'}},
      {"\x1b"
       "1",
       {27, '1'}},
      // The keypad in application mode: 1 . 5 - + * / 0 and Enter.
      {"\x1bOq\x1bOn\x1bOu\x1bOm\x1bOk\x1bOj\x1bOo\x1bOp\x1bOM",
       {'1', '.', '5', '-', '+', '*', '/', '0', 13}},
  };
  for (const auto& [bytes, codes] : cases) EXPECT_EQ(Decode(bytes), codes) << bytes;
}

// The key reader's path: the bytes pass the guard and the decoder as they arrive in
// `bursts`, with a pause (the guard's and the decoder's wait running out) after each.
std::vector<int> DecodeGuarded(const std::vector<std::string>& bursts) {
  TermKey* tk = termkey_new_abstract("xterm-256color", TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_UTF8);
  KeySequenceGuard guard;
  std::string to_decoder;
  std::vector<int> codes;
  TermKeyKey k;
  auto drain = [&](bool pause) {
    for (;;) {
      const size_t taken = termkey_push_bytes(tk, to_decoder.data(), to_decoder.size());
      to_decoder.erase(0, taken);
      TermKeyResult r = termkey_getkey(tk, &k);
      if (r == TERMKEY_RES_AGAIN && (pause || termkey_get_buffer_remaining(tk) == 0))
        r = termkey_getkey_force(tk, &k);
      if (r != TERMKEY_RES_KEY) break;
      AppendPcCodes(tk, k, codes);
    }
    // Nothing may stay stuck: the decoder took every byte it was given.
    EXPECT_TRUE(to_decoder.empty());
  };
  for (const std::string& burst : bursts) {
    for (size_t at = 0; at < burst.size(); at += 100) {  // read() in pieces
      guard.Feed(std::string_view(burst).substr(at, 100), to_decoder);
      drain(false);
    }
    guard.Flush(to_decoder);
    drain(true);
  }
  termkey_destroy(tk);
  return codes;
}

TEST(TerminalKeys, UnfinishedAndOverlongSequencesAreDroppedAndTheNextKeyArrives) {
  const std::string params(300, '1');
  const std::string text(300, 'x');
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"\x1b[" + params, {}},
      {"\x1b[" + params + "m", {}},
      {"\x9b" + params, {}},
      {"\x1bP" + text, {}},
      {"\x90" + text, {}},
      {"\x1b]0;" + text, {}},
      {"\x1b]0;" + text + "\a", {}},
      {"\x9d" + text + "\x9c", {}},
      {"\x1b_" + text + "\x1b\\", {}},
      {std::string(300, '\x1b'), {}},
      {std::string(300, '\x1b') + "[A", {}},
      // A control string that ends is never a key, whatever its length.
      {"\x1bP1$r0m\x1b\\", {}},
      {"\x1b]11;rgb:0000/0000/0000\a", {}},
      // Sequences no key sends, some of which the decoder does not survive.
      {"\x1b[-A", {}},
      {"\x1b[1$y", {}},
      {"\x1b[1\x01"
       "A",
       {}},
      {"\x9b \x80~", {}},
      {"\x1bO\x8a", {}},
      {"\x9f\x1b[-P", {}},
      {"\x1b\x1b[?P", {}},
      {"\x9b;u", {}},
      {"\x1b[1;;5A", {}},
      {"\x1b[1234567~", {}},
      {"\x1b[?62;4c", {}},  // a late answer to the device attributes
      {"\x1b]\x1b[-A", {}},
      // ESC before a C1 introducer belongs to its sequence.
      {"\x1b\x9b" + params, {}},
      {"\x1b\x90" + text, {}},
      {"\x1b\x9b[[.E", {'[', '.', 'E'}},
      // A short unfinished sequence reads as the decoder reads it: Esc and keys.
      {"\x1b[12", {27, '[', '1', '2'}},
      // Keys around a dropped sequence arrive.
      {"a\x1b[" + params + "~b", {'a', 'b'}},
  };
  for (const auto& [bytes, codes] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 12)));
    std::vector<int> expected = codes;
    expected.push_back('q');
    EXPECT_EQ(DecodeGuarded({bytes, "q"}), expected);
    // Arriving at once with the key after it: only the key may be taken into the sequence.
    EXPECT_LE(DecodeGuarded({bytes + "q"}).size(), expected.size() + 1);
  }
}

// The guard changes nothing for what a keyboard sends: each reads as the decoder alone reads it.
TEST(TerminalKeys, TheGuardLetsEveryKeyThrough) {
  const std::string cases[] = {
      "\x1b", "\x1b[A\x1b[1;5C\x1b[21~\x1bOP\x1b[6~\x1b[3~", "\x1bOq\x1bOn\x1bOM",
      "\x1b"
      "a\x03\x7f\r",
      // UTF-8 characters whose bytes include 0x9B, 0x9C and 0x90: characters, not controls.
      "\xc3\x9b\xc3\x9c\xc3\x90\xe2\x94\x90", "\x1b\xc3\xa9",
      "\x1b[[A\x1b[[E",  // the Linux console's F1 and F5
      "\x1b[2^\x1b[ax",  // keys of other terminals, then a letter
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(Decode(bytes).empty());
    EXPECT_EQ(DecodeGuarded({bytes}), Decode(bytes)) << testing::PrintToString(bytes);
  }
}

TEST(TooSmallNotice, TheSizeNeededIsShownWholeDownTo20By5) {
  const struct {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {79, 25, {"Please make this window at least 80 x 25 (now 79 x 25)."}},
      {80, 24, {"Please make this window at least 80 x 25 (now 80 x 24)."}},
      {40, 10, {"Please make this window at least 80 x 25", "(now 40 x 10)."}},
      {39, 10, {"Please make this window at least", "80 x 25 (now 39 x 10)."}},
      {20, 5, {"Please make this", "window at least", "80 x 25", "(now 20 x 5)."}},
      {20, 3, {"Please make this", "window 80 x 25", "(now 20 x 3)."}},
      {12, 2, {"Needs", "80 x 25"}},
      {7, 1, {"80 x 25"}},
      {3, 1, {"80x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TooSmallNotice(c.columns, c.rows), c.lines) << c.columns << " x " << c.rows;
  // Every size from 20 x 5 up: the lines fit, and "80 x 25" stands whole on one of them.
  for (int columns = 20; columns <= 100; ++columns) {
    for (int rows = 5; rows <= 30; ++rows) {
      const std::vector<std::string> lines = TooSmallNotice(columns, rows);
      ASSERT_LE(static_cast<int>(lines.size()), rows);
      bool needed = false;
      for (const std::string& line : lines) {
        ASSERT_LE(static_cast<int>(line.size()), columns) << columns << " x " << rows;
        needed = needed || line.find("80 x 25") != std::string::npos;
      }
      ASSERT_TRUE(needed) << columns << " x " << rows;
    }
  }
}

// Inside tmux a window short of rows also says how a pane gets 25 rows, where that fits.
TEST(TooSmallNotice, InsideTmuxAWindowShortOfRowsSaysHowAPaneGetsThem) {
  const std::string how =
      "In tmux, give the pane 25 rows: a terminal of 26 rows, or \"tmux set status off\".";
  EXPECT_EQ(TooSmallNotice(80, 24, true),
            (std::vector<std::string>{"Please make this window at least 80 x 25 (now 80 x 24).", "",
                                      how}));
  EXPECT_EQ(TooSmallNotice(60, 24, true),
            (std::vector<std::string>{"Please make this window at least 80 x 25 (now 60 x 24).", "",
                                      "In tmux, give the pane 25 rows: a terminal of 26 rows, or",
                                      "\"tmux set status off\"."}));
  // Rows enough: nothing about them; too small for the hint: the notice alone.
  EXPECT_EQ(TooSmallNotice(79, 25, true), TooSmallNotice(79, 25));
  EXPECT_EQ(TooSmallNotice(20, 5, true), TooSmallNotice(20, 5));
  EXPECT_EQ(TooSmallNotice(80, 24, false),
            (std::vector<std::string>{"Please make this window at least 80 x 25 (now 80 x 24)."}));
  for (int columns = 20; columns <= 100; ++columns) {
    for (int rows = 5; rows <= 30; ++rows) {
      const std::vector<std::string> lines = TooSmallNotice(columns, rows, true);
      ASSERT_LE(static_cast<int>(lines.size()), rows);
      for (const std::string& line : lines)
        ASSERT_LE(static_cast<int>(line.size()), columns) << columns << " x " << rows;
      bool needed = false;
      for (const std::string& line : lines)
        needed = needed || line.find("80 x 25") != std::string::npos;
      ASSERT_TRUE(needed) << columns << " x " << rows;
    }
  }
}

TEST(TerminalInfo, ATerminalWithoutAnEntryMayStillSayItHasColours) {
  EXPECT_EQ(ColoursOfUnknownTerminal("foot", nullptr), 256);
  EXPECT_EQ(ColoursOfUnknownTerminal("wezterm", ""), 256);
  EXPECT_EQ(ColoursOfUnknownTerminal("myterm-256color", nullptr), 256);
  EXPECT_EQ(ColoursOfUnknownTerminal("myterm", "truecolor"), 256);
  EXPECT_EQ(ColoursOfUnknownTerminal("myterm", nullptr), 0);
  EXPECT_EQ(ColoursOfUnknownTerminal(nullptr, nullptr), 0);
}

TEST(ScreenRenderer, PcColoursMapByName) {
  EXPECT_EQ(TerminalColour(1), 4);    // blue
  EXPECT_EQ(TerminalColour(4), 1);    // red
  EXPECT_EQ(TerminalColour(6), 3);    // brown
  EXPECT_EQ(TerminalColour(9), 12);   // light blue
  EXPECT_EQ(TerminalColour(12), 9);   // light red
  EXPECT_EQ(TerminalColour(14), 11);  // yellow
  EXPECT_EQ(TerminalColour(15), 15);
}

TEST(ScreenRenderer, SendsOnlyWhatChanged) {
  TextScreen screen;
  ScreenRenderer renderer;
  screen.SetTextColour(14);
  screen.SetTextBackground(1);
  screen.Write("Hi");
  std::string first = renderer.Render(screen);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\x1b[0;93;44mHi"), std::string::npos) << first;

  EXPECT_EQ(renderer.Render(screen), "");  // nothing changed, cursor unmoved

  screen.MoveCursor(1, 1);
  screen.Write("Ho");
  std::string second = renderer.Render(screen);
  EXPECT_EQ(second, "\x1b[?25l\x1b[1;2H\x1b[0;93;44mo\x1b[0m\x1b[1;3H\x1b[?25h");
}

// A row ending in coloured blanks is one erase where the terminal erases in the current
// background, and blanks where it erases to its default one (GNU screen).
TEST(ScreenRenderer, ColouredRowEndsWithoutBackColourErase) {
  TextScreen screen;
  screen.SetTextBackground(0);
  screen.ClearWindow();
  screen.Write("Hi");
  ScreenRenderer bce;
  const std::string erased = bce.Render(screen);
  EXPECT_NE(erased.find("Hi\x1b[K"), std::string::npos) << erased;
  ScreenRenderer no_bce;
  no_bce.SetBackColourErase(false);
  const std::string written = no_bce.Render(screen);
  EXPECT_EQ(written.find("\x1b[K"), std::string::npos) << written;
  EXPECT_NE(written.find("Hi" + std::string(78, ' ')), std::string::npos) << written;
}

TEST(ScreenRenderer, MonochromeShowsDefaultColours) {
  TextScreen screen;
  ScreenRenderer renderer(false);
  screen.SetTextColour(12);
  screen.Write("E");
  std::string out = renderer.Render(screen);
  EXPECT_EQ(out.find("91"), std::string::npos);
  EXPECT_NE(out.find("H"
                     "E"),
            std::string::npos)
      << out;
}

}  // namespace

namespace {

// Without colour the menu line (a coloured background) stays visible in reverse video, and
// neither a colour nor blinking is ever sent.
TEST(ScreenRenderer, NoColourShowsColouredBackgroundsInReverseVideo) {
  TextScreen screen;
  screen.SetTextBackground(0);
  screen.ClearWindow();
  screen.SetTextColour(14 + 128);
  screen.SetTextBackground(1);
  screen.Write("Menu  ");
  screen.SetTextColour(12);
  screen.SetTextBackground(0);
  screen.Write("plain");
  screen.MoveCursor(1, 2);
  screen.SetTextBackground(4);
  screen.ClearToLineEnd();  // a whole highlighted row of blanks
  ScreenRenderer renderer;
  renderer.SetNoColour(true);
  const std::string out = renderer.Render(screen);
  // Every SGR is a reset or reverse video alone.
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const size_t end = out.find_first_of("ABCDEFGHJKSTfhlmnq", at + 2);
    ASSERT_NE(end, std::string::npos);
    if (out[end] == 'm') {
      const std::string sgr = out.substr(at, end - at + 1);
      EXPECT_TRUE(sgr == "\x1b[0m" || sgr == "\x1b[0;7m") << testing::PrintToString(sgr);
    }
  }
  EXPECT_NE(out.find("\x1b[0;7mMenu  \x1b[0mplain"), std::string::npos)
      << testing::PrintToString(out);
  // The highlighted row is written as reversed blanks, never erased.
  EXPECT_NE(out.find("\x1b[2;1H\x1b[0;7m" + std::string(80, ' ')), std::string::npos)
      << testing::PrintToString(out);
}

}  // namespace

namespace {

// The key reader's path for mouse reports: the pieces pass the guard and the decoder one read
// at a time, with a pause at an empty piece and at the end; keys give their PC codes and reports
// their mouse codes, in order.
std::vector<int> DecodeReads(const std::vector<std::string>& reads, const char* term) {
  TermKey* tk = termkey_new_abstract(term, TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_UTF8);
  KeySequenceGuard guard;
  std::string to_decoder;
  std::vector<int> codes;
  TermKeyKey k;
  auto drain = [&](bool pause) {
    for (;;) {
      const size_t taken = termkey_push_bytes(tk, to_decoder.data(), to_decoder.size());
      to_decoder.erase(0, taken);
      TermKeyResult r = termkey_getkey(tk, &k);
      if (r == TERMKEY_RES_AGAIN && pause) r = termkey_getkey_force(tk, &k);
      if (r != TERMKEY_RES_KEY) break;
      if (k.type == TERMKEY_TYPE_MOUSE) {
        if (std::optional<int> code = MouseCodeOf(tk, k)) codes.push_back(*code);
      } else {
        AppendPcCodes(tk, k, codes);
      }
    }
  };
  for (const std::string& read : reads) {
    if (read.empty()) {
      guard.Flush(to_decoder);
      drain(true);
    }
    guard.Feed(read, to_decoder);
    drain(false);
  }
  guard.Flush(to_decoder);
  drain(true);
  termkey_destroy(tk);
  return codes;
}

int Mouse(key::MouseAction action, int column, int row) {
  return key::MouseCode({action, column, row});
}

// Both forms of report decode to the same events, whatever the terminal's terminfo says of
// the mouse (xterm's names ESC [ <, the Linux console's and tmux's ESC [ M), and no report
// ever arrives as keys.
TEST(TerminalKeys, MouseReportsInBothFormsAreEventsNeverKeys) {
  using A = key::MouseAction;
  const std::pair<std::vector<std::string>, std::vector<int>> cases[] = {
      {{"\x1b[<0;10;5M"}, {Mouse(A::kPress, 10, 5)}},
      {{"\x1b[<0;10;5m"}, {Mouse(A::kRelease, 10, 5)}},
      {{"\x1b[<64;80;25M"}, {Mouse(A::kWheelUp, 80, 25)}},
      {{"\x1b[<65;1;1M"}, {Mouse(A::kWheelDown, 1, 1)}},
      {{"\x1b[<2;10;5M", "\x1b[<1;10;5M", "\x1b[<32;10;5M"}, {}},  // right, middle, drag
      {{"\x1b[<0;81;5M\x1b[<0;10;26M\x1b[<0;1500;300M"}, {}},      // beyond the screen
      {{"\x1b[M *%"}, {Mouse(A::kPress, 10, 5)}},
      {{"\x1b[M#*%"}, {Mouse(A::kRelease, 10, 5)}},
      {{"\x1b[M`*%", "\x1b[Ma*%"}, {Mouse(A::kWheelUp, 10, 5), Mouse(A::kWheelDown, 10, 5)}},
      // The old form's bytes beyond 0x7F are coordinates, not controls or characters.
      {{"\x1b[M \x9b%", "\x1b[M \x90\x9c", "\x1b[M \xc3\xa9"}, {}},
      // Bytes below 32 are no report; 0xF8..0xFF start no character (the decoder once crashed).
      {{"\x1b[M\x1b[-", "\x1b[M\x01\x02\x03", "\xfc\x9bM\x1b[-", "\xfd"}, {}},
      // Split across reads, and among keys.
      {{"\x1b[<0;1", "0;5", "M"}, {Mouse(A::kPress, 10, 5)}},
      {{"\x1b", "[M", " ", "*%"}, {Mouse(A::kPress, 10, 5)}},
      {{"a\x1b[<0;10;5Mb\x1b[M#*%c"},
       {'a', Mouse(A::kPress, 10, 5), 'b', Mouse(A::kRelease, 10, 5), 'c'}},
      {{"\x1b[<0;10;5M\x1b[A"}, {Mouse(A::kPress, 10, 5), 0, key::kUp}},
      // A report cut short by a pause is dropped; malformed ones are no keys either.
      {{"\x1b[M *", ""}, {}},
      {{"\x1b[<0;10M", "\x1b[<0;10;5;1M", "\x1b[<;10;5M", "\x1b[<0;10;5X"}, {}},
  };
  for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
    for (const auto& [reads, codes] : cases) {
      SCOPED_TRACE(std::string(term) + " " + testing::PrintToString(reads));
      EXPECT_EQ(DecodeReads(reads, term), codes);
      // A key after the report arrives as itself.
      std::vector<std::string> then_key = reads;
      then_key.push_back("q");
      std::vector<int> expected = codes;
      expected.push_back('q');
      EXPECT_EQ(DecodeReads(then_key, term), expected);
    }
  }
}

}  // namespace
