// Random key storms on the whole calculator, from the notice on: every session ends by Q,
// Enter or Esc, by Ctrl-Break, or waiting for a key when its keys run out; no screen shows a
// non-number; and whenever the command prompt waits, the screen above it is exactly the
// screen of the quantities held, every one of them a number the screen can show.
#include <gtest/gtest.h>

#include "atmosphere/calculator_loop.h"
#include "atmosphere/get_number.h"
#include "atmosphere/screen_rows.h"
#include "support/key_storm.h"

namespace {

constexpr char kCommandPrompt[] = "Enter Variable to Change [A..S]";

// What the calculator asks, from the row the cursor stands in.
Prompt CalculatorPrompt(const TextScreen& screen, bool may_quit) {
  const std::string row = CursorRowText(screen);
  if (Holds(row, kCommandPrompt)) {
    // Q, Enter and Esc end the program: rare, so that most storms run to their last key.
    return {Ask::kAnswer, std::string("ABCDEFGHIJKLMNOPRSZ") + (may_quit ? "Q" : ""),
            may_quit ? 0.02 : 0.0};
  }
  struct Rule {
    const char* text;
    const char* answers;
  };
  static const Rule kUnits[] = {{"kts or ft/sec", "KF"},
                                {"C or F", "CF"},
                                {"ps[i] or ps[f]", "IF"},
                                {"Hg ?", "IFH"},
                                {"nonstandard", "SN"}};
  for (const Rule& rule : kUnits) {
    if (Holds(row, rule.text)) return {Ask::kAnswer, rule.answers};
  }
  if (row.starts_with("Enter ")) return {Ask::kNumber, "0|1|100|0.5", 0.2, kMaxNumberLength};
  return {Ask::kAnyKey, "ABQ"};
}

std::string ScreenDump(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    text += (row < 10 ? " " : "") + std::to_string(row) + "|" + screen.RowText(row) + "\n";
  }
  return text;
}

// At the command prompt: the quantities can all be shown, and they are, row by row.
std::string CommandPromptProblem(const TextScreen& screen, const Calculator& calc) {
  if (!ScreenCanShow(calc.state)) return "the state holds a quantity the screen cannot show";
  const std::vector<std::string> rows = ScreenRows(calc.state);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string expected = rows[i];
    expected.erase(expected.find_last_not_of(' ') + 1);
    const int row = calc.TopRow + static_cast<int>(i);
    if (screen.RowText(row) != expected)
      return "row " + std::to_string(row) + " is not " + expected;
  }
  return {};
}

class CalculatorStorm : public ::testing::Test {
 protected:
  ~CalculatorStorm() override {
    std::printf("[ storm    ] %d sessions, %zu keys: %d quit, %d ctrl-break, %d waiting\n",
                sessions_, keys_, quits_, breaks_, waiting_);
  }

  void Storms(uint32_t first, int count) {
    for (uint32_t seed = first; seed < first + static_cast<uint32_t>(count); ++seed) {
      Session(seed);
      if (HasFailure()) return;
    }
  }

 private:
  void Session(uint32_t seed) {
    const std::string what = "baromix storm " + std::to_string(seed);
    KeyStorm storm(seed);
    const size_t budget = 200 + static_cast<size_t>(storm.Below(1800));
    const bool may_quit = storm.Chance(0.33);
    StormKeyboard keyboard(storm, budget);
    if (storm.Chance(0.1)) keyboard.break_after = 1 + static_cast<size_t>(storm.Below(budget));
    TextScreen screen;
    ManualClock clock;
    Console console(screen, keyboard, clock);
    AtmosphereState state;
    Calculator calc{console, state, 1, 24, {}};
    keyboard.prompt = [&] { return CalculatorPrompt(screen, may_quit); };
    keyboard.check = [&]() -> std::string {
      if (std::string row = NonNumberRow(screen); !row.empty()) return "non-number on " + row;
      if (std::string cell = ControlCellRow(screen); !cell.empty())
        return "control code on " + cell;
      if (Holds(CursorRowText(screen), kCommandPrompt)) return CommandPromptProblem(screen, calc);
      return {};
    };

    ::Run() = RunState{};
    std::optional<ProgramEnd> end;
    std::string exception;
    {
      StormWatchdog watchdog(what, std::chrono::seconds(60));
      try {
        StartCalculator(calc);
      } catch (const ProgramEnd& e) {
        end = e;
      } catch (const std::exception& e) {
        exception = e.what();
      }
      if (end && end->kind == EndKind::kHalt && keyboard.Problem().empty()) {
        try {
          RunExitProcedures();
        } catch (const ProgramEnd&) {
        }
      }
    }
    ++sessions_;
    keys_ += keyboard.Typed();

    const std::string story = what + " after " + std::to_string(keyboard.Typed()) +
                              " keys, the last: " + keyboard.LastKeys() + "\n" + ScreenDump(screen);
    ASSERT_EQ(exception, "") << story;
    ASSERT_EQ(keyboard.Problem(), "") << story;
    ASSERT_TRUE(end.has_value()) << story;
    if (end->kind == EndKind::kHalt) {
      EXPECT_TRUE(end->code == 0 || end->code == 255) << "exit code " << end->code << "\n" << story;
      (end->code == 0 ? quits_ : breaks_)++;
    } else {
      EXPECT_EQ(end->kind, EndKind::kEndOfInput) << story;
      ++waiting_;
    }
    EXPECT_EQ(NonNumberRow(screen), "") << story;
    EXPECT_TRUE(ScreenCanShow(state)) << story;
  }

  int sessions_ = 0;
  size_t keys_ = 0;
  int quits_ = 0;
  int breaks_ = 0;
  int waiting_ = 0;
};

// Seeds in blocks, so that the blocks run side by side; the sanitizer build, several times
// slower, plays the first sessions of each block.
#ifdef CURVADA_SANITIZED
constexpr int kSessions = 20;
#else
constexpr int kSessions = 50;
#endif
TEST_F(CalculatorStorm, SeedsFrom1) {
  Storms(1, kSessions);
}
TEST_F(CalculatorStorm, SeedsFrom1001) {
  Storms(1001, kSessions);
}

}  // namespace
