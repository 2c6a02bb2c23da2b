/*
 * Tests line input, the typed-answer readers and key scripts on a ScreenHarness: Type queues keys,
 * then Play runs the code until it returns or the program ends, and gives back that end, if any,
 * with its kind and code.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/typed_answers.h"
#include "support/screen_test.h"

namespace {

TEST(ConsoleLineInput, EditingKeys) {
  ScreenHarness h;
  // Bksp drops c, Esc clears "abd", then xy; the expected "xyz" shows Left and F1 leave the text
  // alone, so z still lands after y.
  h.Type("abc{Bksp}d{Esc}xy{Left}{F1}z{Enter}");
  std::string line;
  EXPECT_FALSE(h.Play([&] { line = h.console.ReadLine(); }));
  EXPECT_EQ(line, "xyz");
  EXPECT_EQ(h.Row(1), "xyz");
  // Enter moves the cursor to the next row of the window.
  EXPECT_EQ(h.console.RowInWindow(), 2);
}

TEST(ConsoleLineInput, AtMost126Characters) {
  ScreenHarness h;
  h.Type(std::string(130, '7') + "{Enter}");
  std::string line;
  h.Play([&] { line = h.console.ReadLine(); });
  EXPECT_EQ(line, std::string(126, '7'));
}

// A line that wrapped onto the next row is erased there too, so the screen shows the answer.
TEST(ConsoleLineInput, EditingAcrossAWrappedRow) {
  const struct {
    std::string keys;
    std::string line;
  } cases[] = {
      {std::string(70, 'a') + "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}b{Enter}",
       std::string(62, 'a') + "b"},
      {std::string(70, 'a') + "{Esc}zz{Enter}", "zz"},
  };
  for (const auto& c : cases) {
    ScreenHarness h;
    h.console.Write("Enter path name :");
    h.Type(c.keys);
    std::string line;
    h.Play([&] { line = h.console.ReadLine(); });
    EXPECT_EQ(line, c.line);
    EXPECT_ROWS(h, 1, "Enter path name :" + c.line);
  }
}

TEST(ConsoleLineInput, CtrlCIsCtrlBreakWhenChecked) {
  ScreenHarness h;
  h.console.SetCheckBreak(true);
  h.Type("12{CtrlC}");
  auto end = h.Play([&] { h.console.ReadLine(); });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, EndKind::kHalt);
  EXPECT_EQ(end->code, 255);
}

TEST(TypedAnswers, EmptyLinesAreSkippedAndTheRestDiscarded) {
  ScreenHarness h;
  // The first reader skips both blank lines and takes 42 from "42 junk"; the second gets "abc",
  // which is not a number, so it gives nullopt; the third reads 1.5e2 as 150.
  h.Type("{Enter}   {Enter}  42 junk{Enter}abc{Enter}1.5e2{Enter}");
  std::optional<int16_t> first;
  std::optional<int16_t> second;
  std::optional<Real> third;
  h.Play([&] {
    first = ReadIntegerAnswer(h.console);
    second = ReadIntegerAnswer(h.console);
    third = ReadRealAnswer(h.console, kSixByteRange);
  });
  EXPECT_EQ(first, 42);
  EXPECT_EQ(second, std::nullopt);
  EXPECT_EQ(third, 150.0);
}

TEST(TypedAnswers, TextIsCutToItsField) {
  ScreenHarness h;
  h.Type("a title that is longer than twenty{Enter}");
  std::string text;
  h.Play([&] { text = ReadTextAnswer(h.console, 20); });
  EXPECT_EQ(text, "a title that is long");
}

TEST(ScriptedKeyboard, ARunOutScriptEndsInsteadOfHanging) {
  ScreenHarness h;
  auto end = h.Play([&] {
    // This loop never returns; only the run-out script ends it, as kEndOfInput.
    for (;;) h.console.Delay(h.console.KeyWaiting() ? 0 : 10);
  });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->kind, EndKind::kEndOfInput);
}

TEST(KeyScript, NamesAndExtendedKeys) {
  // An extended key is 0 followed by its scan code, and "{{" types a single '{'.
  EXPECT_EQ(KeyScript("a{Enter}{PgDn}{{"), (std::vector<int>{'a', 13, 0, 81, '{'}));
  EXPECT_EQ(KeyScript("{F10}{CtrlRight}"), (std::vector<int>{0, 68, 0, 116}));
}

}  // namespace
