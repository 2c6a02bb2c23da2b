// Column files: which kind a file is, the four layouts, the header and the column choice, and
// the refusals that name the file's line.
#include "dataset/column_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Outcome<ColumnData> Read(const std::string& text, ColumnChoice choice = {}, size_t max_points = 0) {
  return ReadColumnFile(text, choice, kDoubleRange, max_points);
}

TEST(DetectFileKind, APointCountWithoutAnotherNumberOnTheFirstLineIsTheDataFile) {
  struct Case {
    const char* text;
    FileKind kind;
  } cases[] = {
      {"  3 = Total number of data points\r\n  I  X  F(X)\r\n", FileKind::kDataFile},
      {"3\n  I  X  F(X)\n", FileKind::kDataFile},
      {"  12  \r\ntitle\r\n", FileKind::kDataFile},
      {"$A\ntitle\n", FileKind::kDataFile},
      // The data file's reader ignores the words after the count; a second number makes a row.
      {"3 = something else\n", FileKind::kDataFile},
      {"3 = points, 4 of them\n", FileKind::kColumns},
      {"3 4\n5 6\n", FileKind::kColumns},
      {"3\t4.5e1\n", FileKind::kColumns},
      {"3.5\n", FileKind::kColumns},
      {"x,y\n1,2\n", FileKind::kColumns},
      {"# comment\n3\n", FileKind::kColumns},
      {"", FileKind::kColumns},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFileKind(c.text), c.kind) << c.text;
}

TEST(ReadColumnFile, EveryLayoutReadsTheSamePoints) {
  struct Case {
    const char* text;
    char separator;
    bool header;
  } cases[] = {
      {"x,y\n1,2.5\n3,-4E2\n", ',', true},
      {"x;y\r\n1;2.5\r\n3;-4E2\r\n", ';', true},
      {"x\ty\n1\t2.5\n3\t-4E2\n", '\t', true},
      {"  x   y\n 1 \t  2.5\n3 -4E2", ' ', true},
      {"1,2.5\n3,-4E2", ',', false},
      {"\"x\",\"y\"\n\"1\",\" 2.5 \"\n3 , -4E2\n", ',', true},
      {"# measured today\n\nx y\n# a comment between\n1 2.5\n\n   \n3 -4E2\n", ' ', true},
  };
  for (const Case& c : cases) {
    Outcome<ColumnData> r = Read(c.text);
    ASSERT_TRUE(r) << c.text << " -> " << r.refusal().why;
    EXPECT_EQ(r->separator, c.separator) << c.text;
    EXPECT_EQ(r->x, (std::vector<Real>{1, 3})) << c.text;
    EXPECT_EQ(r->y, (std::vector<Real>{2.5, -400})) << c.text;
    EXPECT_EQ(r->names,
              c.header ? (std::vector<std::string>{"x", "y"}) : std::vector<std::string>{})
        << c.text;
  }
}

TEST(ReadColumnFile, QuotedCellsFollowRfc4180) {
  // A separator, a doubled quote and a line end inside quoted header names.
  Outcome<ColumnData> r = Read("\"time, s\",\"say \"\"hi\"\"\",\"force\nN\"\n1,x,2\n3,y,4\n");
  ASSERT_TRUE(r) << r.refusal().why;
  EXPECT_EQ(r->names, (std::vector<std::string>{"time, s", "say \"hi\"", "force\nN"}));
  EXPECT_EQ(r->x_column, 1);
  EXPECT_EQ(r->y_column, 3);
  EXPECT_EQ(r->y, (std::vector<Real>{2, 4}));
}

TEST(ReadColumnFile, ColumnsChosenByNameOrNumberAndTheFirstTwoNumericByDefault) {
  const std::string text = "name,t,a,b\nP1,1,10,100\nP2,2,20,200\n";
  Outcome<ColumnData> r = Read(text);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x_column, 2);
  EXPECT_EQ(r->y_column, 3);
  EXPECT_EQ(r->header_line, "name,t,a,b");

  r = Read(text, {"b", "2"});
  ASSERT_TRUE(r) << r.refusal().why;
  EXPECT_EQ(r->x, (std::vector<Real>{100, 200}));
  EXPECT_EQ(r->y, (std::vector<Real>{1, 2}));

  r = Read(text, {"", "b"});  // X: the first numeric column that is not F(X)
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x_column, 2);
  EXPECT_EQ(r->y_column, 4);
}

TEST(ReadColumnFile, RefusalsNameTheLineAndTheReason) {
  struct Case {
    const char* text;
    ColumnChoice choice;
    int line;
    const char* option;
    const char* says;
  } cases[] = {
      {"x,y\n1,2\n3,\n", {}, 3, "", "column 2 (\"y\") is empty"},
      {"x;y\n1;2\n1,5;2\n", {}, 3, "", "\"1,5\" has a decimal comma; a point is needed"},
      {"x y\n1 2,25\n", {}, 2, "", "decimal comma; a point is needed"},
      {"x,y\n1,2\n1,5,2\n", {}, 3, "", "3 cells where the header has 2"},
      {"x,y\n1,2\n3,abc\n", {}, 3, "", "\"abc\" in column 2 (\"y\") is not a number"},
      {"x,y\n1,2\n3,1E999\n", {}, 3, "", "is out of range"},
      {"x,y\n1,.5\n", {}, 2, "", "\".5\" in column 2"},
      {"x,y\n1,inf\n", {}, 2, "", "not a number"},
      {"x,y\n1,0x10\n", {}, 2, "", "not a number"},
      {"x,y\n1,2\n", {"z", ""}, 0, "x", "no column named \"z\""},
      {"x,y\n1,2\n", {"", "3"}, 2, "", "no column 3 on this line"},
      {"x,y\n1,2\n3,\"4\n", {}, 3, "", "ends inside a quoted cell opened on line 3"},
      {"x,y\n1,2\n3,4\"5\n", {}, 3, "", "quote"},
      {"x,y\n# nothing\n", {}, 0, "", "no data lines"},
      {"x y\n5\n", {}, 2, "", "no two numeric columns"},
  };
  for (const Case& c : cases) {
    Outcome<ColumnData> r = Read(c.text, c.choice);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.refusal().where, c.line > 0 ? "line " + std::to_string(c.line) : "")
        << c.text << " -> " << r.refusal().why;
    EXPECT_EQ(r.refusal().what, c.option) << c.text;
    EXPECT_NE(r.refusal().why.find(c.says), std::string::npos)
        << c.text << " -> " << r.refusal().why;
  }
}

TEST(ReadColumnFile, APointLimitRefusesTheFirstLineTooMany) {
  Outcome<ColumnData> r = Read("x,y\n1,1\n2,2\n3,3\n", {}, 2);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.refusal().where, "line 4");
  EXPECT_NE(r.refusal().why.find("more than 2 points"), std::string::npos);
  EXPECT_TRUE(Read("x,y\n1,1\n2,2\n", {}, 2));
}

TEST(ReadColumnFile, CellsInMessagesCarryNoControlBytes) {
  Outcome<ColumnData> r = Read("x y\n1 \x1b]0;owned\x07\n");
  ASSERT_FALSE(r);
  for (char c : r.refusal().why) EXPECT_FALSE(c >= 0 && c < 32) << r.refusal().why;
}

TEST(ReadColumnFile, TheEndOfFileCharacterEndsTheText) {
  Outcome<ColumnData> r = Read("x,y\n1,2\n3,4\n\x1a garbage\n");
  ASSERT_TRUE(r) << r.refusal().why;
  EXPECT_EQ(r->x.size(), 2u);
}

}  // namespace
