// Column files: which kind a file is, the four layouts, the header and the column choice, the
// exports of spreadsheets (titles, empty rows, quoted separators, decimal commas, rows left out,
// point-number columns), the numbers CSV writers write, and the refusals that name the line.
#include "dataset/column_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every test reads with the double range; max_points 0 is the default, and the 21-point fixture
// below still reads with it.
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
  // A first line holding one integer count, with or without words after it, marks the data file; a
  // second number on that line, a decimal, a leading comment line or empty text mark a column
  // file.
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
  // Every layout must give the same separator, the points (1, 2.5) and (3, -400), and names only
  // when a header line is there; quotes and blanks around cells are dropped.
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
  // Column 1 holds names, so the default takes t and a, the first two numeric columns.
  EXPECT_EQ(r->x_column, 2);
  EXPECT_EQ(r->y_column, 3);
  EXPECT_EQ(r->header_line, "name,t,a,b");

  // X by the name "b" and F(X) by the 1-based number 2, so the chosen columns may come in any
  // order.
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
      {"x;y\n1;2\n1,5;2\n", {}, 3, "", "\"1,5\" has a decimal comma (use --decimal-comma)"},
      {"x y\n1 2,25\n", {}, 2, "", "\"2,25\" has a decimal comma"},
      {"x,y\n1,2\n1,5,2\n", {}, 3, "", "3 cells where the header has 2"},
      {"x,y\n1,2\n3,abc\n", {}, 3, "", "\"abc\" in column 2 (\"y\") is not a number"},
      {"x,y\n1,2\n3,1E999\n", {}, 3, "", "is out of range"},
      {"x,y\n1,2\n1,inf\n", {}, 3, "", "\"inf\" in column 2 (\"y\") is not a number"},
      {"x,y\n1,2\n1,0x10\n", {}, 3, "", "not a number"},
      {"x,y\n1,2\n1,1.5.2\n", {}, 3, "", "not a number"},
      {"x,y\n1,2\n1,e5\n", {}, 3, "", "not a number"},
      {"x,y\n1,inf\n", {}, 0, "", "no line holds two numbers"},
      {"x,y\n1,2\n", {"z", ""}, 0, "x", "no column named \"z\""},
      {"x,y\n1,2\n", {"", "3"}, 2, "", "no column 3 on this line"},
      {"x,y\n1,2\n3,\"4\n", {}, 3, "", "ends inside a quoted cell opened on line 3"},
      {"x,y\n1,2\n3,4\"5\n", {}, 3, "", "quote"},
      {"x,y\n# nothing\n", {}, 0, "", "no data lines"},
      {"x y\n5\n", {}, 0, "", "no line holds two numbers"},
      {"x,y\n1,2\n", {"", "", 0, ';'}, 0, "", "no line holds two numbers separated by \";\""},
      {"x,y\n1,2\n,\n3,4\n5\n", {}, 5, "", "1 cells where the header has 2"},
  };
  for (const Case& c : cases) {
    Outcome<ColumnData> r = Read(c.text, c.choice);
    ASSERT_FALSE(r) << c.text;
    // A line of 0 in the table means a refusal with no place, as when no line qualifies at all.
    EXPECT_EQ(r.refusal().where, c.line > 0 ? "line " + std::to_string(c.line) : "")
        << c.text << " -> " << r.refusal().why;
    // what names the option at fault, e.g. "x" when the column asked for by name is not there.
    EXPECT_EQ(r.refusal().what, c.option) << c.text;
    // says is a fragment of the reason, matched anywhere in it.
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
  // The cell carries an escape sequence; the check c >= 0 leaves out bytes above 127 where char is
  // signed.
  Outcome<ColumnData> r = Read("x y\n1 \x1b]0;owned\x07\n");
  ASSERT_FALSE(r);
  for (char c : r.refusal().why) EXPECT_FALSE(c >= 0 && c < 32) << r.refusal().why;
}

TEST(ReadColumnFile, TheEndOfFileCharacterEndsTheText) {
  // Byte 0x1A stops the reading, so the text after it adds no row and no refusal.
  Outcome<ColumnData> r = Read("x,y\n1,2\n3,4\n\x1a garbage\n");
  ASSERT_TRUE(r) << r.refusal().why;
  EXPECT_EQ(r->x.size(), 2u);
}

}  // namespace

namespace {

std::string Fixture(const char* name) {
  // Read in binary so the byte order mark and CR LF reach the reader as stored.
  std::ifstream in(std::string(SOURCE_DIR) + "/tests/fitcli/files/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Type K near 0 deg C, as the fixture's EMF column was made: 0.039450 t + 2.36e-5 t^2 mV,
// rounded to 4 decimals, at t = 1.03 i.
double FixtureEmf(int i) {
  // i = 10 gives t = 10.3 and 0.406335 + 0.002503724 = 0.408838724, rounded to 0.4088.
  const double t = 1.03 * i;
  return std::round((0.039450 * t + 2.36e-5 * t * t) * 1e4) / 1e4;
}

TEST(ReadColumnFile, ASpreadsheetExportReadsWithNoOption) {
  // A byte order mark, CR LF, two title lines, an empty row, a point-number column, a comment
  // column, "deg C" in a header and an empty row at the end.
  Outcome<ColumnData> r = Read(Fixture("thermocouple.csv"));
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->names, (std::vector<std::string>{"Point", "Ref temperature (\u00b0C)", "EMF (mV)",
                                                "Comment"}));
  EXPECT_EQ(r->index_column, 1);
  EXPECT_EQ(r->x_column, 2);
  EXPECT_EQ(r->y_column, 3);
  EXPECT_EQ(r->lines_before_header, 3);
  EXPECT_EQ(r->empty_rows, 1);
  EXPECT_EQ(SkippedText(*r), "3 lines before the header skipped, 1 empty row skipped");
  ASSERT_EQ(r->x.size(), 21u);
  for (int i : {0, 1, 10, 20}) {
    // X is 1.03 i to two decimals: i = 20 gives 20.6.
    EXPECT_DOUBLE_EQ(r->x[i], std::round(103.0 * i) / 100) << i;
    EXPECT_DOUBLE_EQ(r->y[i], FixtureEmf(i)) << i;
  }
}

TEST(ReadColumnFile, AEuropeanExportReadsWithADecimalComma) {
  const std::string text = Fixture("european.csv");
  Outcome<ColumnData> refused = Read(text);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.refusal().where, "line 4");
  EXPECT_NE(refused.refusal().why.find("\"1,03\" has a decimal comma (use --decimal-comma)"),
            std::string::npos)
      << refused.refusal().why;
  ColumnChoice comma;
  comma.mark = DecimalMark::kComma;
  Outcome<ColumnData> r = Read(text, comma);
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->separator, ';');
  EXPECT_EQ(r->index_column, 1);
  ASSERT_EQ(r->x.size(), 12u);
  // The twelfth point, i = 11: 1.03 * 11 = 11.33.
  EXPECT_DOUBLE_EQ(r->x[11], 11.33);
  EXPECT_DOUBLE_EQ(r->y[11], FixtureEmf(11));
  // Tabs and blanks separate decimal commas too; a point is then no part of a number.
  r = Read("t\tU\n0,5\t1,25\n1,5\t2\n", comma);
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->x, (std::vector<Real>{0.5, 1.5}));
  EXPECT_EQ(r->y, (std::vector<Real>{1.25, 2}));
  // With blanks as separator and the comma mark, "1.5" is no number, so the read is refused.
  EXPECT_FALSE(Read("t U\n0,5 1,25\n1.5 2\n", comma));
}

TEST(ReadColumnFile, TheSeparatorIsChosenOutsideQuotesOnTheFirstDataLine) {
  struct Case {
    const char* text;
    char separator;
    const char* x_name;
  } cases[] = {
      {"\"time; s\",force\n1,2\n3,4\n", ',', "time; s"},
      {"x,y;z\n1,2\n3,4\n", ',', "x"},
      {"time,s\tforce\n1\t2\n3\t4\n", '\t', "time,s"},
      {"title; with a semicolon\nx,y\n1,2\n3,4\n", ',', "x"},
      {"a,b,c\n1,2,note; more\n3,4,\n", ',', "a"},
  };
  for (const Case& c : cases) {
    Outcome<ColumnData> r = Read(c.text);
    ASSERT_TRUE(r) << c.text << " -> " << r.refusal().Text();
    // Only the first data line picks the separator, and only outside quotes: a semicolon in a
    // quoted name, in the header, in a title line or in a text cell does not count.
    EXPECT_EQ(r->separator, c.separator) << c.text;
    EXPECT_EQ(r->names.at(0), c.x_name) << c.text;
    EXPECT_EQ(r->x, (std::vector<Real>{1, 3})) << c.text;
    EXPECT_EQ(r->y, (std::vector<Real>{2, 4})) << c.text;
  }
}

TEST(ReadColumnFile, SkipAndSeparatorOverrideTheGuesses) {
  // Two numbers in a title line make it a data row, unless it is skipped.
  const std::string text = "run 3 of 12\nx y\n1 2\n3 4\n";
  // Without skip, the title's 3 and 12 make it a data row, and the read is refused.
  EXPECT_FALSE(Read(text));
  ColumnChoice skip;
  skip.skip = 1;
  Outcome<ColumnData> r = Read(text, skip);
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->x, (std::vector<Real>{1, 3}));
  EXPECT_EQ(r->names, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(r->lines_before_header, 0);  // the lines asked to skip are not counted

  ColumnChoice semicolon;
  semicolon.separator = ';';
  // Forced to ";", the second cell is "2,5", a decimal comma under the point mark.
  r = Read("x;y,z\n1;2,5\n", semicolon);
  ASSERT_FALSE(r);  // "2,5" is then a cell with a decimal comma
  EXPECT_NE(r.refusal().why.find("--decimal-comma"), std::string::npos) << r.refusal().why;
  r = Read("x;y\n1;2\n", semicolon);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->names, (std::vector<std::string>{"x", "y"}));
}

TEST(ReadColumnFile, MissingSkipLeavesOutRowsWithTextOrEmptyCells) {
  const std::string text =
      "x,y,note\n1,2,a\n2,,b\n3,n/a,\n4,8,\n,,\n5,x,\n6,7,\n7,?,\n8,1,\n9,-,\n10,,\n";
  Outcome<ColumnData> refused = Read(text);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.refusal().where, "line 3");
  EXPECT_NE(refused.refusal().why.find("column 2 (\"y\") is empty"), std::string::npos);
  ColumnChoice skip_missing;
  skip_missing.skip_missing = true;
  Outcome<ColumnData> r = Read(text, skip_missing);
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->x, (std::vector<Real>{1, 4, 6, 8}));
  EXPECT_EQ(r->missing_rows, 6);
  EXPECT_EQ(r->missing_lines, (std::vector<int>{3, 4, 7, 9, 11}));
  EXPECT_EQ(r->empty_rows, 1);
  EXPECT_EQ(SkippedText(*r),
            "1 empty row skipped, 6 rows with text or an empty cell left out (lines 3, 4, 7, 9, "
            "11, ...)");
  // A column not used may hold anything.
  EXPECT_TRUE(Read("x,y,note\n1,2,\n3,4,?\n"));
}

TEST(ReadColumnFile, NumbersAsCsvWritersWriteThem) {
  // Leading and trailing points, signs and both exponent cases: .11019, 760., +1, -.5, 1E+05 and
  // -3.E2.
  Outcome<ColumnData> r = Read("x,y\n.11019,760.\n+1,-.5\n1e5,1E+05\n2.5e-3,-3.E2\n");
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->x, (std::vector<Real>{0.11019, 1, 1e5, 2.5e-3}));
  EXPECT_EQ(r->y, (std::vector<Real>{760, -0.5, 1e5, -300}));
  // Each cell must be refused both by the test and by the reader, a lone blank included.
  for (const char* cell : {".", "+", "-.", "1e", "1e+", "e5", "1.5.", "++1", "0x10", "inf", "nan",
                           "1d5", "1,5", " "}) {
    EXPECT_FALSE(IsColumnNumber(cell, DecimalMark::kPoint)) << cell;
    EXPECT_FALSE(ReadColumnNumber(cell, DecimalMark::kPoint, kDoubleRange)) << cell;
  }
  // Under the comma mark "-,25e1" is -0.25 * 10 = -2.5.
  EXPECT_EQ(ReadColumnNumber("-,25e1", DecimalMark::kComma, kDoubleRange), -2.5);
  EXPECT_FALSE(ReadColumnNumber("1.5", DecimalMark::kComma, kDoubleRange));
  // The six-byte range: beyond 1.7E38 refused, below 2.9E-39 read as 0.
  EXPECT_FALSE(ReadColumnNumber("2E38", DecimalMark::kPoint, kSixByteRange));
  // .1E-40 is 1E-41, below the six-byte range, so it reads as 0.
  EXPECT_EQ(ReadColumnNumber(".1E-40", DecimalMark::kPoint, kSixByteRange), 0.0);
}

TEST(ReadColumnFile, AColumnOfXAloneReadsWithXOnly) {
  ColumnChoice choice;
  choice.x_only = true;
  Outcome<ColumnData> r = Read("Values\n\nx\n1.5\n.25\n\n3e2\n", choice);
  ASSERT_TRUE(r) << r.refusal().Text();
  // The blank line between the values is passed over, leaving three values.
  EXPECT_EQ(r->x, (std::vector<Real>{1.5, 0.25, 300}));
  EXPECT_TRUE(r->y.empty());
  EXPECT_EQ(r->lines_before_header, 1);
  // Several columns: the first numeric, or the one chosen.
  r = Read("id,t,u\na,1,2\nb,3,4\n", choice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, (std::vector<Real>{1, 3}));
  choice.x = "u";
  r = Read("id,t,u\na,1,2\nb,3,4\n", choice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, (std::vector<Real>{2, 4}));
  choice.x.clear();
  // A text cell under X refuses the read, with the line, the value and the column in the message.
  r = Read("x\n1\nz\n", choice);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.refusal().Text(), "line 3: \"z\" in column 1 (\"x\") is not a number");
}

TEST(ReadColumnFile, APointNumberColumnIsNotX) {
  struct Case {
    const char* text;
    int index_column, x_column;
  } cases[] = {
      {"Point,t,U\n1,0.5,2\n2,0.7,3\n3,0.9,5\n", 1, 2},
      {"no.,t,U\n0,0.5,2\n1,0.7,3\n2,0.9,5\n", 1, 2},
      {"#,t,U\n1,0.5,2\n2,0.7,3\n", 1, 2},
      {"label,ID,t,U\nA,1,0.5,2\nB,2,0.7,3\n", 2, 3},
      // Not counting from 0 or 1, not by ones, or not named so: X after all.
      {"Point,t,U\n2,0.5,2\n3,0.7,3\n", 0, 1},
      {"Point,t,U\n1,0.5,2\n3,0.7,3\n", 0, 1},
      {"Depth,t,U\n1,0.5,2\n2,0.7,3\n", 0, 1},
      // Only two numeric columns: they are X and F(X).
      {"Point,U\n1,2\n2,3\n", 0, 1},
  };
  for (const Case& c : cases) {
    Outcome<ColumnData> r = Read(c.text);
    ASSERT_TRUE(r) << c.text << " -> " << r.refusal().Text();
    EXPECT_EQ(r->index_column, c.index_column) << c.text;
    EXPECT_EQ(r->x_column, c.x_column) << c.text;
    // F(X) is the column right after X in every case.
    EXPECT_EQ(r->y_column, c.x_column + 1) << c.text;
  }
  // A chosen column turns the guess off.
  Outcome<ColumnData> r = Read("Point,t,U\n1,0.5,2\n2,0.7,3\n", {"", "U"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->index_column, 0);
  EXPECT_EQ(r->x_column, 1);
  // F(X)'s cell is then checked only when the point numbers count.
  r = Read("Point,t,U\n1,0.5,2\n2,0.7,x\n");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.refusal().where, "line 3");
  EXPECT_TRUE(Read("Point,t,U\n1,0.5,2\n3,0.7,x\n"));
}

TEST(ReadColumnFile, AWeightColumnIsReadWithEachPointAndMustBePositive) {
  ColumnChoice choice;
  choice.weight = "s";
  choice.weight_option = "sigma";
  // Never X or F(X) by default, even first; a point-number column is still passed over.
  Outcome<ColumnData> r = Read("s,x,y\n0.5,1,2\n0.25,2,3\n", choice);
  ASSERT_TRUE(r) << r.refusal().Text();
  EXPECT_EQ(r->weight_column, 1);
  EXPECT_EQ(r->x_column, 2);
  EXPECT_EQ(r->y_column, 3);
  EXPECT_EQ(r->w, (std::vector<Real>{0.5, 0.25}));
  // Point numbers 1, 2, 3 are still taken as the index, leaving x and y for X and F(X).
  r = Read("Point,x,y,s\n1,1,2,3\n2,2,3,4\n3,3,5,5\n", choice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->index_column, 1);
  EXPECT_EQ(r->w, (std::vector<Real>{3, 4, 5}));
  choice.weight = "3";
  // A weight of 0 is refused, and the message names the option from weight_option.
  EXPECT_EQ(
      Read("x,y,s\n1,2,1\n2,3,0\n", choice).refusal(),
      (Refusal{"", "line 3", "\"0\" in column 3 (\"s\") is not a positive number (--sigma)"}));
  choice.skip_missing = true;
  // Even when rows may be left out, a negative weight refuses the read, while an empty weight cell
  // leaves its row out.
  EXPECT_FALSE(Read("x,y,s\n1,2,1\n2,3,-1\n", choice));
  r = Read("x,y,s\n1,2,1\n2,3,\n3,4,2\n", choice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->missing_rows, 1);
  EXPECT_EQ(r->w, (std::vector<Real>{1, 2}));
  choice.weight = "w";
  // A missing weight column is reported under the option's name, sigma.
  EXPECT_EQ(Read("x,y,s\n1,2,1\n", choice).refusal().what, "sigma");
}

}  // namespace
