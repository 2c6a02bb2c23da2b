// A pure model of the 80 x 25 PC text screen. All functions here work on window-relative
// positions counted from 1, except At() and the Cursor*() readers, which are absolute.
//
// Writing past the window's right edge wraps to its next row at once; a line feed (or a wrap)
// on the window's last row scrolls the window up one row. BEL takes no cell and is counted for
// the device to ring; BS, LF and CR move the cursor as on a PC console; every other code is a
// character. The model does no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class TextMode { kBW80 = 2, kCO80 = 3, kMono = 7 };

// Colour value meaning "the terminal's own colour", the colours of program start.
inline constexpr int8_t kDefaultColour = -1;

struct Cell {
  char32_t ch = U' ';
  int8_t fg = kDefaultColour;  // 0..15 or kDefaultColour
  int8_t bg = kDefaultColour;  // 0..7 or kDefaultColour
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit TextScreen(TextMode startup_mode = TextMode::kCO80);

  // Clears the screen, makes it the window, puts the cursor at (1, 1) and restores the colours
  // of program start.
  void SetTextMode(TextMode mode);
  TextMode Mode() const { return mode_; }
  TextMode LastMode() const { return mode_; }
  TextMode StartupMode() const { return startup_mode_; }

  // Ignored unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25.
  void Window(int left, int top, int right, int bottom);
  void ClearWindow();
  void ClearToLineEnd();
  void DeleteLine();
  void InsertLine();
  // Ignored when the position lies outside the window.
  void MoveCursor(int column, int row);
  int ColumnInWindow() const { return cursor_col_ - left_ + 1; }
  int RowInWindow() const { return cursor_row_ - top_ + 1; }

  void Write(std::u32string_view text);
  void Write(char32_t ch);
  // Program text: bytes of code page 437.
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void WriteLn(std::u32string_view text);

  // 0..15, plus 128 for blinking.
  void SetTextColour(int colour);
  void SetTextBackground(int colour);
  int8_t Foreground() const { return fg_; }
  int8_t Background() const { return bg_; }
  bool Blinking() const { return blink_; }

  // Absolute positions from 1.
  const Cell& At(int column, int row) const { return cells_[(row - 1) * kColumns + column - 1]; }
  int CursorColumn() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Row `row` as UTF-8 without its trailing blanks.
  std::string RowText(int row) const;

  // Bells written since the last call.
  int TakeBells();
  int PendingBells() const { return bells_; }

 private:
  Cell Blank() const;
  Cell& CellAt(int col, int row) { return cells_[(row - 1) * kColumns + col - 1]; }
  void LineFeed();
  void ScrollUp(int from_row);
  void Put(char32_t ch);

  std::array<Cell, kColumns * kRows> cells_;
  TextMode startup_mode_;
  TextMode mode_;
  int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
  int cursor_col_ = 1, cursor_row_ = 1;  // absolute
  int8_t fg_ = kDefaultColour, bg_ = kDefaultColour;
  bool blink_ = false;
  int bells_ = 0;
};
