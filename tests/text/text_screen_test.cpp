#include "text/text_screen.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Rows(const TextScreen& s, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(s.RowText(r));
  return rows;
}

TEST(TextScreen, WritingPastTheRightEdgeWrapsAtOnce) {
  TextScreen s;
  s.Write(std::string(80, 'x'));
  EXPECT_EQ(s.ColumnInWindow(), 1);
  EXPECT_EQ(s.RowInWindow(), 2);
  // A line of exactly 80 characters and its line end leave an empty row after it.
  s.WriteLn();
  EXPECT_EQ(s.RowInWindow(), 3);
}

TEST(TextScreen, WindowsClipWrapAndScroll) {
  TextScreen s;
  s.Window(11, 3, 15, 4);
  s.Write("abcdefgh");  // wraps inside the 5-column window
  EXPECT_EQ(Rows(s, 3, 4), (std::vector<std::string>{"          abcde", "          fgh"}));
  s.WriteLn("i");  // the line end on the window's last row scrolls the window
  EXPECT_EQ(Rows(s, 2, 5), (std::vector<std::string>{"", "          fghi", "", ""}));
  EXPECT_EQ(s.ColumnInWindow(), 1);
  EXPECT_EQ(s.RowInWindow(), 2);
  s.MoveCursor(6, 1);  // outside the window: ignored
  EXPECT_EQ(s.ColumnInWindow(), 1);
  s.Window(0, 1, 80, 25);  // invalid: ignored
  EXPECT_EQ(s.WindowLeft(), 11);
}

TEST(TextScreen, DeleteLineAndClearToEndOfLine) {
  TextScreen s;
  for (const char* line : {"one", "two", "three"}) s.WriteLn(line);
  s.MoveCursor(1, 2);
  s.DeleteLine();
  EXPECT_EQ(Rows(s, 1, 3), (std::vector<std::string>{"one", "three", ""}));
  s.MoveCursor(3, 1);
  s.ClearToLineEnd();
  EXPECT_EQ(s.RowText(1), "on");
}

TEST(TextScreen, ControlCharacters) {
  TextScreen s;
  s.Write("ab\a\a\bc\rX\n");
  EXPECT_EQ(s.RowText(1), "Xc");
  EXPECT_EQ(s.ColumnInWindow(), 2);  // a line feed keeps the column
  EXPECT_EQ(s.RowInWindow(), 2);
  EXPECT_EQ(s.TakeBells(), 2);
  EXPECT_EQ(s.TakeBells(), 0);
  s.Write(std::string{"\x1a\x01"});  // other control codes show as their PC glyphs
  EXPECT_EQ(s.RowText(2), " \u2192\u263A");
  s.Write(std::string(1, static_cast<char>(219)));
  EXPECT_EQ(s.At(4, 2).ch, U'\u2588');
}

TEST(TextScreen, ColoursBlinkAndTextModes) {
  TextScreen s;
  s.SetTextColour(14 + 128);
  s.SetTextBackground(1);
  s.Write("A");
  EXPECT_EQ(s.At(1, 1), (Cell{U'A', 14, 1, true}));
  s.Window(1, 1, 10, 1);
  s.ClearWindow();  // blanks in the current background
  EXPECT_EQ(s.At(1, 1).bg, 1);
  s.SetTextMode(TextMode::kBW80);
  EXPECT_EQ(s.At(1, 1), Cell{});
  EXPECT_EQ(s.WindowRight(), 80);
  EXPECT_EQ(s.Foreground(), kDefaultColour);
  EXPECT_EQ(s.LastMode(), TextMode::kBW80);
}

}  // namespace
