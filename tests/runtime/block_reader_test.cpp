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

// A line limit holds while reading: the line under way is refused once it grows past the
// limit, whatever comes after it, so that an endless device or pipe costs one line of memory.
TEST(ReadWholeLines, RefusesALineAsSoonAsItPassesTheLimit) {
  ScratchFolder folder;
  const struct {
    std::string text;
    const char* where;  // "" when read whole
  } cases[] = {
      {"1 2\n" + std::string(8, 'x') + "\n3 4", ""},  // exactly the limit
      {"1 2\n" + std::string(9, 'x') + "\n", "line 2"},
      {"1 2\r\n3 4\n" + std::string(100000, '0'), "line 3"},  // no end, across blocks
      {std::string(70000, '\n') + std::string(9, 'x'), "line 70001"},
  };
  for (const auto& c : cases) {
    WriteBytes("in", c.text);
    const Outcome<FileText> read = ReadWholeLines(BlockReader::Open("in", FileKinds::kRegular), 8);
    if (*c.where == 0) {
      ASSERT_TRUE(read) << read.refusal().Text();
      EXPECT_EQ(read->bytes, c.text);
    } else {
      ASSERT_FALSE(read) << c.where;
      EXPECT_EQ(read.refusal(), (Refusal{"", c.where, "is longer than 8 characters"}));
    }
  }
  // A device of zeros never ends: the limit ends the reading.
  const Outcome<FileText> zeros =
      ReadWholeLines(BlockReader::Open("/dev/zero", FileKinds::kAnyButAFolder), 65536);
  ASSERT_FALSE(zeros);
  EXPECT_EQ(zeros.refusal().where, "line 1");
}

}  // namespace
