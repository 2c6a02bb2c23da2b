// Whole text files: reading stops at a limit and says when it did.
#include <gtest/gtest.h>

#include "dataset/scratch_folder.h"
#include "runtime/text_files.h"

namespace {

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
