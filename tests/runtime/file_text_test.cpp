// File text made fit for the screen: whatever a file holds shows as characters of one cell
// each, and nothing of it reaches the terminal as a control code. Reading stops at a limit
// and says when it did.
#include <gtest/gtest.h>

#include "dataset/scratch_folder.h"
#include "runtime/text_files.h"

namespace {

TEST(ScreenTextOf, ControlCodesShowAndNeverReachTheTerminal) {
  const struct {
    const char* bytes;
    std::u32string shown;
  } cases[] = {
      {"plain text", U"plain text"},
      {"\x1b[2J\x07\x7f", U"\u2190[2J\u2022\u2302"},  // C0 and DEL: their PC glyphs
      {"\xc2\x9b"
       "2J",
       U"?2J"},  // C1 (CSI) in UTF-8: no glyph, no cell
      {"\xc2\x85\xc2\x9f", U"??"},
      {"\x9b"
       "2J",
       U"\u00A22J"},                            // a lone byte is code page 437
      {"\xc3\xa9t\xc3\xa9", U"\u00E9t\u00E9"},  // valid UTF-8
      {"\xe4\xb8\xad", U"?"},                   // two cells wide
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenTextOf(c.bytes), c.shown) << c.bytes;
}

// A reader must know when the text it got is only the start of the file.
TEST(ReadTextFile, SaysWhenTheFileHoldsMoreThanTheLimit) {
  ScratchFolder folder;
  WriteBytes("ten", "0123456789");
  const struct {
    size_t limit;
    std::string text;
    bool cut;
  } cases[] = {
      {20, "0123456789", false}, {10, "0123456789", false}, {9, "012345678", true}, {1, "0", true}};
  for (const auto& c : cases) {
    std::string text, error;
    bool cut = !c.cut;
    ASSERT_TRUE(ReadTextFile("ten", text, error, c.limit, &cut)) << error;
    EXPECT_EQ(text, c.text) << c.limit;
    EXPECT_EQ(cut, c.cut) << c.limit;
  }
}

}  // namespace
