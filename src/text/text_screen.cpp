// The text screen model.
#include "text/text_screen.h"

#include "text/cp437.h"
#include "text/safe_text.h"

TextScreen::TextScreen(TextMode startup_mode) : startup_mode_(startup_mode), mode_(startup_mode) {
  cells_.fill(Cell{});
}

// The colours and the window are reset before clearing because ClearWindow blanks with fg_/bg_
// inside the current window: the whole screen is cleared in default colours, with the cursor at
// the top left.
void TextScreen::SetTextMode(TextMode mode) {
  mode_ = mode;
  fg_ = bg_ = kDefaultColour;
  blink_ = false;
  left_ = top_ = 1;
  right_ = kColumns;
  bottom_ = kRows;
  ClearWindow();
}

// A rectangle outside the screen or inverted is ignored, leaving the window and cursor as they
// were; a valid one homes the cursor.
void TextScreen::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursor_col_ = left_;
  cursor_row_ = top_;
}

Cell TextScreen::Blank() const {
  return Cell{U' ', fg_, bg_, false};
}

void TextScreen::ClearWindow() {
  for (int r = top_; r <= bottom_; ++r)
    for (int c = left_; c <= right_; ++c) CellAt(c, r) = Blank();
  cursor_col_ = left_;
  cursor_row_ = top_;
}

void TextScreen::ClearToLineEnd() {
  for (int c = cursor_col_; c <= right_; ++c) CellAt(c, cursor_row_) = Blank();
}

// Only the window's columns move; the bottom row is blanked in the current colours.
void TextScreen::ScrollUp(int from_row) {
  for (int r = from_row; r < bottom_; ++r)
    for (int c = left_; c <= right_; ++c) CellAt(c, r) = CellAt(c, r + 1);
  for (int c = left_; c <= right_; ++c) CellAt(c, bottom_) = Blank();
}

void TextScreen::DeleteLine() {
  ScrollUp(cursor_row_);
}

// Copies from the bottom upward so each row is read before it is overwritten.
void TextScreen::InsertLine() {
  for (int r = bottom_; r > cursor_row_; --r)
    for (int c = left_; c <= right_; ++c) CellAt(c, r) = CellAt(c, r - 1);
  for (int c = left_; c <= right_; ++c) CellAt(c, cursor_row_) = Blank();
}

// Coordinates are relative to the window: with left_ 10, MoveCursor(5, 2) puts the cursor in
// column 14, row top_ + 1; a cell outside the window is ignored.
void TextScreen::MoveCursor(int column, int row) {
  int col = left_ + column - 1, r = top_ + row - 1;
  if (column < 1 || row < 1 || col > right_ || r > bottom_) return;
  cursor_col_ = col;
  cursor_row_ = r;
}

void TextScreen::LineFeed() {
  if (cursor_row_ < bottom_) {
    ++cursor_row_;
  } else {
    ScrollUp(top_);
  }
}

// Writing the last column wraps at once, scrolling when on the bottom row.
void TextScreen::Put(char32_t ch) {
  CellAt(cursor_col_, cursor_row_) = Cell{ch, fg_, bg_, blink_};
  if (++cursor_col_ > right_) {
    cursor_col_ = left_;
    LineFeed();
  }
}

// Line feed keeps the column, which is why WriteLn writes "\r\n".
void TextScreen::Write(char32_t ch) {
  switch (ch) {
    case 7:
      ++bells_;
      break;
    case 8:
      if (cursor_col_ > left_) --cursor_col_;
      break;
    case 10:
      LineFeed();
      break;
    case 13:
      cursor_col_ = left_;
      break;
    default:
      Put(SafeCharacter(ch));  // a cell never holds a control the terminal would obey
  }
}

void TextScreen::Write(std::u32string_view text) {
  for (char32_t ch : text) Write(ch);
}

void TextScreen::Write(std::string_view text) {
  for (unsigned char b : text) Write(b < 128 ? char32_t{b} : Cp437ToUnicode(b));
}

void TextScreen::WriteLn(std::string_view text) {
  Write(text);
  Write(U"\r\n");
}

void TextScreen::WriteLn(std::u32string_view text) {
  Write(text);
  Write(U"\r\n");
}

// Bits 0..3 give the foreground and bit 7 blink; the background takes only bits 0..2.
void TextScreen::SetTextColour(int colour) {
  fg_ = static_cast<int8_t>(colour & 15);
  blink_ = (colour & 128) != 0;
}

void TextScreen::SetTextBackground(int colour) {
  bg_ = static_cast<int8_t>(colour & 7);
}

// Reads the whole row regardless of the window; trailing blanks are dropped, and a blank row gives
// "".
std::string TextScreen::RowText(int row) const {
  std::u32string text;
  for (int c = 1; c <= kColumns; ++c) text.push_back(At(c, row).ch);
  size_t end = text.find_last_not_of(U' ');
  text.resize(end == std::u32string::npos ? 0 : end + 1);
  return ToUtf8(text);
}

// Resetting the count reports each bell once.
int TextScreen::TakeBells() {
  int n = bells_;
  bells_ = 0;
  return n;
}
