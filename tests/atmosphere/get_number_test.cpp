// Number entry of the calculator, key by key on the screen model.
#include "atmosphere/get_number.h"

#include <gtest/gtest.h>

#include "support/param_names.h"
#include "support/screen_test.h"

namespace {

constexpr char kPrompt[] = "Enter Hc (ft) : ";

struct EntryCase {
  const char* keys;
  Real value;
  int bells;
  const char* row;  // the prompt row when the entry returns
};

class GetNumberTable : public testing::TestWithParam<EntryCase> {};

TEST_P(GetNumberTable, ReturnsOnlyAValidNumber) {
  const EntryCase& c = GetParam();
  ScreenHarness h;
  h.Type(c.keys);
  Real value = -999;
  EXPECT_FALSE(h.Play([&] { value = GetNumber(h.console, 1, 24, kPrompt); }));
  EXPECT_EQ(value, c.value) << c.keys;
  EXPECT_EQ(h.Bells(), c.bells) << c.keys;
  EXPECT_EQ(h.Row(24), c.row) << c.keys;
  // The cursor stands right behind the typed text, and no line feed was written.
  EXPECT_EQ(h.screen.CursorRow(), 24);
  EXPECT_EQ(h.screen.CursorColumn(), static_cast<int>(std::string(c.row).size()) + 1);
  EXPECT_TRUE(h.keyboard.Empty()) << "keys left over";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GetNumberTable,
    testing::Values(
        // Accepted at once.
        EntryCase{"12.5{Enter}", 12.5, 0, "Enter Hc (ft) : 12.5"},
        EntryCase{"-3{Enter}", -3, 0, "Enter Hc (ft) : -3"},
        EntryCase{"+7{Enter}", 7, 0, "Enter Hc (ft) : +7"},
        EntryCase{"1E5{Enter}", 1e5, 0, "Enter Hc (ft) : 1E5"},
        EntryCase{"2.5e-3{Enter}", 2.5e-3, 0, "Enter Hc (ft) : 2.5e-3"},
        EntryCase{"0{Enter}", 0, 0, "Enter Hc (ft) : 0"},
        EntryCase{"42{Esc}", 42, 0, "Enter Hc (ft) : 42"},
        EntryCase{"1.7E38{Enter}", 1.7e38, 0, "Enter Hc (ft) : 1.7E38"},
        // Refused texts: one bell, the typed text erased, the prompt kept.
        EntryCase{".5{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"5.{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"1E{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"1e+{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"--1{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"1-2{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"E5{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        EntryCase{"{Enter}{Esc}9{Enter}", 9, 2, "Enter Hc (ft) : 9"},
        EntryCase{"1.8E38{Enter}9{Enter}", 9, 1, "Enter Hc (ft) : 9"},
        // Other keys ring at once and are not echoed; an extended key is one key.
        EntryCase{"1x, 2{Enter}", 12, 3, "Enter Hc (ft) : 12"},
        EntryCase{"{Up}{F1}5{Enter}", 5, 2, "Enter Hc (ft) : 5"},
        // Backspace.
        EntryCase{"{Bksp}5{Enter}", 5, 0, "Enter Hc (ft) : 5"},
        EntryCase{"12{Bksp}{Enter}", 1, 0, "Enter Hc (ft) : 1"},
        EntryCase{"1.5{Bksp}{Bksp}{Bksp}{Bksp}7{Enter}", 7, 0, "Enter Hc (ft) : 7"},
        // The 25th character ends the entry without Enter.
        EntryCase{"1234567890123456789012345", 1234567890123456789012345.0, 0,
                  "Enter Hc (ft) : 1234567890123456789012345"}),
    PARAM_NAME_FROM(keys));

TEST(GetNumber, TheTwentyFifthCharacterEndsTheEntryAtOnce) {
  ScreenHarness h;
  h.Type("000000000000000000000000-7{Enter}");
  Real value = -999;
  h.Play([&] { value = GetNumber(h.console, 1, 24, kPrompt); });
  // "000...0-" is no number: refused at the 25th character; "7" then starts a new entry.
  EXPECT_EQ(value, 7);
  EXPECT_EQ(h.Bells(), 1);
  EXPECT_EQ(h.Row(24), "Enter Hc (ft) : 7");
}

TEST(GetNumber, WritesThePromptWhereAsked) {
  ScreenHarness h;
  h.Type("3{Enter}");
  h.Play([&] { GetNumber(h.console, 5, 10, "x = "); });
  EXPECT_EQ(h.Row(10), "    x = 3");
}

}  // namespace
