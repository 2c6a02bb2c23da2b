// The one file reader: blocks of at most the size asked, a whole file up to a limit that says
// when the file held more, and the refusals of what must not be read.
#include "runtime/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dataset/scratch_folder.h"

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
    const Outcome<FileText> read = ReadTextFile("ten", c.limit);
    ASSERT_TRUE(read) << read.refusal().Text();
    EXPECT_EQ(read->bytes, c.text) << c.limit;
    EXPECT_EQ(read->cut, c.cut) << c.limit;
  }
}

// What a text file must be: the file is named, the reason is the system's or kNotARegularFile.
TEST(ReadTextFile, RefusesWhatIsNoRegularFile) {
  ScratchFolder folder;
  mkdir("folder", 0755);
  mkfifo("pipe", 0644);
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing", "No such file or directory"},
      {"folder", "Is a directory"},
      {"pipe", kNotARegularFile},  // opened without waiting for a writer
      {"/dev/zero", kNotARegularFile},
  };
  for (const auto& c : cases) {
    const Outcome<FileText> read = ReadTextFile(c.name);
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.refusal(), (Refusal{c.name, "", c.why}));
  }
}

// A file larger than a block comes in blocks, each at most the size asked, and whole.
TEST(BlockReader, GivesAFileInBlocksOfTheSizeAsked) {
  ScratchFolder folder;
  std::string bytes;
  for (size_t i = 0; i < 3 * kBlockBytes + 17; ++i) bytes += static_cast<char>('a' + i % 26);
  WriteBytes("big", bytes);
  for (size_t most : {size_t{1000}, kBlockBytes, 2 * kBlockBytes}) {
    Outcome<BlockReader> reader = BlockReader::Open("big", FileKinds::kRegular);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->SizeHint(), bytes.size());
    std::string read;
    for (;;) {
      Outcome<std::string_view> block = reader->Next(most);
      ASSERT_TRUE(block);
      if (block->empty()) break;
      EXPECT_LE(block->size(), std::min(most, kBlockBytes));
      read += *block;
    }
    EXPECT_EQ(read, bytes) << most;
  }
}

// Standard input may be a pipe, never a folder; a table's name may be anything that opens.
TEST(BlockReader, APipeIsReadWhereItMayBe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "x,y\n1,2\n", 8), 8);
  close(ends[1]);
  Outcome<BlockReader> reader =
      BlockReader::OfDescriptor(ends[0], FileKinds::kAnyButAFolder, "standard input");
  close(ends[0]);  // the reader holds its own descriptor
  ASSERT_TRUE(reader);
  const Outcome<FileText> text = ReadWhole(std::move(reader));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->bytes, "x,y\n1,2\n");
  EXPECT_FALSE(text->cut);

  ScratchFolder folder;
  mkdir("folder", 0755);
  const int fd = open("folder", O_RDONLY | O_CLOEXEC);
  const Outcome<BlockReader> of_folder =
      BlockReader::OfDescriptor(fd, FileKinds::kAnyButAFolder, "standard input");
  close(fd);
  ASSERT_FALSE(of_folder);
  EXPECT_EQ(of_folder.refusal(), (Refusal{"standard input", "", "Is a directory"}));
  // A folder that may be anything opens, and its first read fails.
  Outcome<BlockReader> any = BlockReader::Open("folder", FileKinds::kAny);
  ASSERT_TRUE(any);
  const Outcome<std::string_view> block = any->Next();
  ASSERT_FALSE(block);
  EXPECT_EQ(block.refusal(), (Refusal{"folder", "", "Is a directory"}));
}

}  // namespace
