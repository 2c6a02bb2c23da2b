/*
 * Runs test bodies that may end the program and reads the screen model back as text. Play turns a
 * thrown ProgramEnd into a returned value, and Rows, RowsFrom and Dump all read rows through
 * screen.RowText, numbered from 1.
 */
#include "support/screen_test.h"

std::optional<ProgramEnd> ScreenHarness::Play(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

std::vector<std::string> ScreenHarness::Rows() const {
  std::vector<std::string> rows;
  for (int r = 1; r <= TextScreen::kRows; ++r) rows.push_back(screen.RowText(r));
  return rows;
}

std::vector<std::string> ScreenHarness::RowsFrom(int first, int last) const {
  std::vector<std::string> rows;
  // end starts one row before first, so a range with no text gives no rows; with first 3 and only
  // row 5 non-empty, rows 3, 4 and 5 come back, and empty rows inside the range are kept.
  int end = first - 1;
  for (int r = first; r <= last; ++r) {
    if (!screen.RowText(r).empty()) end = r;
  }
  for (int r = first; r <= end; ++r) rows.push_back(screen.RowText(r));
  return rows;
}

std::string ScreenHarness::Dump() const {
  std::string text = "screen:\n";
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    // Rows below 10 get a leading space so the bars line up, as in " 9|" and "10|".
    text += (r < 10 ? " " : "") + std::to_string(r) + "|" + screen.RowText(r) + "\n";
  }
  return text;
}
