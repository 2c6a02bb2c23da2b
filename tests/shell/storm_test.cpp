// Random key storms on the whole curve fitter, from the notice screen on: every session ends
// by Quit, by Ctrl-Break, or waiting for a key when its keys run out; no screen, printed page
// or data file ever shows a non-number; the DataSet stays sound at every key; every data file
// in the folder reads back; and the directory listing never leads out of the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dataset/data_file_format.h"
#include "dataset/fitter_formats.h"
#include "dataset/scratch_folder.h"
#include "runtime/block_reader.h"
#include "shell/commands.h"
#include "shell/curvada_version.h"
#include "shell/help_viewer.h"
#include "shell/rescue_file.h"
#include "support/key_storm.h"

namespace {

namespace fs = std::filesystem;

// What the curve fitter asks, from the row the cursor stands in.
Prompt FitterPrompt(const TextScreen& screen, const std::string& commands) {
  struct Rule {
    const char* text;
    Ask ask;
    const char* answers;
  };
  static const Rule kRules[] = {
      {"filename", Ask::kFileName, ""},
      {"CURVADA.HLP", Ask::kFileName, ""},
      {"Enter path name", Ask::kPath, ""},
      {"TITLE:", Ask::kText, ""},
      {"OverWrite, Append", Ask::kAnswer, "OA"},
      {"Manual or Graphical", Ask::kAnswer, "MGQ"},
      {"Smooth X, F(X)", Ask::kAnswer, "XFBN"},
      {"[A]utomatic", Ask::kAnswer, "AMQ"},
      {"[V]iew, [I]nsert", Ask::kAnswer, "VIDM"},
      {"Go=C/R", Ask::kAnswer, "GTHVBNSDQ"},
      {"change?", Ask::kAnswer, "YN"},
      {"Y/N", Ask::kAnswer, "YN"},
      {"N/Y", Ask::kAnswer, "YN"},
      {"- more? -", Ask::kAnswer, "N "},
      {"HIT RETURN FOR COMMAND MENU", Ask::kCommand, nullptr},
      {"KbdInput FileInput", Ask::kCommand, nullptr},
      {"ERROR: You must first", Ask::kCommand, nullptr},
      {"HIT ", Ask::kAnyKey, ""},
      {"F(x) = ", Ask::kCursor, ""},
      {"Order of LsqFit", Ask::kNumber, "1|2|3|5|0"},
      {"X[", Ask::kNumber, ""},
      {"Fx[", Ask::kNumber, ""},
      {"Enter point number", Ask::kNumber, "0|1|2|3|4|5|6"},
      {"Point number", Ask::kNumber, "0|1|2"},
      {"Insert new value", Ask::kNumber, "0|1"},
      {"Interpolate new F(X)", Ask::kNumber, ""},
      {"moving average", Ask::kNumber, "0|3|5"},
      {"Min ", Ask::kNumber, ""},
      {"Max ", Ask::kNumber, ""},
  };
  // A long answer wraps: then the question stands a row or two higher.
  for (int row = screen.CursorRow(); row >= 1 && row > screen.CursorRow() - 3; --row) {
    const std::string text = screen.RowText(row);
    for (const Rule& rule : kRules) {
      if (Holds(text, rule.text)) return {rule.ask, rule.answers ? rule.answers : commands};
    }
  }
  return {Ask::kAnyKey, commands + "YN"};
}

// The DataSet's invariants: a problem, or "". While a command runs, the points it replaces
// may stand beside the fit of the old ones (the command drops the fit when it ends); between
// commands a fit belongs to the points held.
std::string DataSetProblem(const DataSet& d, bool between_commands) {
  auto bad = [](Real v) { return !InRange(v, kFitterRange); };
  if (d.PointCount < 0 || d.PointCount > MaxPoints) {
    return "PointCount " + std::to_string(d.PointCount);
  }
  if (between_commands && d.HasFit && !d.HasData) return "HasFit without HasData";
  for (int i = 1; i <= d.PointCount; ++i) {
    if (bad(d.XValues[i]) || bad(d.FValues[i])) return "point " + std::to_string(i);
  }
  if (!d.HasFit) return {};
  if (d.CoefficientCount < 2 || d.CoefficientCount > MaxCoefficients ||
      (between_commands && d.CoefficientCount > d.PointCount)) {
    return "CoefficientCount " + std::to_string(d.CoefficientCount);
  }
  for (int k = 1; k <= d.CoefficientCount; ++k) {
    if (bad(d.Coefficients[k]) || bad(d.CoefficientErrors[k])) {
      return "coefficient " + std::to_string(k);
    }
  }
  for (int i = 1; i <= d.PointCount; ++i) {
    if (bad(d.CalculatedValues[i]) || bad(d.Residuals[i]))
      return "fit of point " + std::to_string(i);
  }
  if (bad(d.Xavg) || bad(d.Favg) || d.Xavg == 0 || d.Favg == 0 || bad(d.CorrelationCoefficient))
    return "means or correlation";
  return {};
}

// Everything of the held data set a later command can see.
std::string HeldData(const DataSet& d) {
  return FormatDataFile(d) + d.HeaderLine + (d.HasData ? "+" : "-") + (d.HasFit ? "+" : "-");
}

// What is checked whenever the program waits. `held` is the held data set as the last wait
// for a command saw it (kept up to date here); a refused file must leave it as it was.
std::string FitterProblem(const TextScreen& screen, const DataSet& data, bool between_commands,
                          std::string& held) {
  if (std::string row = NonNumberRow(screen); !row.empty()) return "non-number on " + row;
  if (std::string cell = ControlCellRow(screen); !cell.empty()) return "control code on " + cell;
  if (std::string problem = DataSetProblem(data, between_commands); !problem.empty())
    return problem;
  if (!between_commands) return {};
  std::string now = HeldData(data);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    if (RowHolds(screen, row, "no points read") && now != held)
      return "a refused file changed the held points";
  }
  held = std::move(now);
  return {};
}

std::string ScreenDump(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    text += (row < 10 ? " " : "") + std::to_string(row) + "|" + screen.RowText(row) + "\n";
  }
  return text;
}

struct StormFigures {
  int sessions = 0;
  size_t keys = 0;
  int quits = 0;
  int breaks = 0;
  int waiting = 0;
};

class FitterStorm : public ::testing::Test {
 protected:
  FitterStorm() {
    SetHelpFolders({"", SOURCE_DIR "/data"});
    const fs::path strd = fs::path(REFERENCE_DIR) / "strd" / "curvada";
    fs::copy_file(strd / "Norris.dat", folder.Path() / "seed.dat");
    fs::copy_file(strd / "Filip.dat", folder.Path() / "filip.dat");
    WriteBytes(folder.Path() / "broken.txt", "3\r\ntitle\r\n1 1 1\r\n2 x 2\r\n");
    fs::create_directory(folder.Path() / "sub");
    // Names and help text that hold control codes, escape sequences and characters of every
    // width: the listing and the viewer show them, and nothing of them reaches the terminal.
    fs::copy_file(strd / "Wampler1.dat", folder.Path() / "\x1b[2J\x07\tescape.dat");
    fs::copy_file(strd / "Wampler2.dat", folder.Path() / "sub" / "\xe4\xb8\xad\xcc\x81\xff.dat");
    WriteBytes(folder.Path() / "CURVADA.HLP",
               ReadBytes(SOURCE_DIR "/data/CURVADA.HLP") +
                   "\x1b[31mred\x1b[0m \x9b"
                   "2J \xc2\x9b"
                   "2J\tTAB\x08\x07\r\n" +
                   std::string(300, 'w') + "\r\n\xe4\xb8\xad\xe6\x96\x87 wide\r\n\x1a after");
  }
  ~FitterStorm() override {
    SetHelpFolders({});
    std::printf("[ storm    ] %d sessions, %zu keys: %d quit, %d ctrl-break, %d waiting\n",
                figures.sessions, figures.keys, figures.quits, figures.breaks, figures.waiting);
  }

  // Storms with the seeds first .. first + count - 1.
  void Storms(uint32_t first, int count) {
    for (uint32_t seed = first; seed < first + static_cast<uint32_t>(count); ++seed) {
      Session(seed);
      if (HasFailure()) return;  // one storm's story is enough to read
    }
  }

 private:
  void Session(uint32_t seed) {
    fs::current_path(folder.Path());
    const std::string what = std::string(kProgramName) + " storm " + std::to_string(seed);
    KeyStorm storm(seed);
    const size_t budget = 200 + static_cast<size_t>(storm.Below(1800));
    // A third of the sessions may Quit; the others run until their keys are spent.
    const std::string commands =
        std::string("KKFFEELLLGGZSSIIPHD") + (storm.Chance(0.33) ? "Q" : "");
    const bool colour = storm.Chance(0.8);
    StormKeyboard keyboard(storm, budget);
    if (storm.Chance(0.1)) keyboard.break_after = 1 + static_cast<size_t>(storm.Below(budget));

    TextScreen screen;
    ManualClock clock;
    Console console(screen, keyboard, clock);
    DataSet data;
    ShellState shell;
    Printer printer((folder.Path() / "LPT1.TXT").string());
    Graphics graphics;
    CurveFitter fitter{console, data, shell, printer, graphics};
    shell.StartDirectory = folder.Path().string();
    keyboard.prompt = [&] { return FitterPrompt(screen, commands); };
    std::string held = HeldData(data);
    keyboard.check = [&] {
      return FitterProblem(screen, data, FitterPrompt(screen, commands).ask == Ask::kCommand, held);
    };

    ::Run() = RunState{};
    std::optional<ProgramEnd> end;
    std::string exception;
    {
      StormWatchdog watchdog(what, std::chrono::seconds(60));
      try {
        CommandLoop(fitter, colour);
      } catch (const ProgramEnd& e) {
        end = e;
      } catch (const std::exception& e) {
        exception = e.what();
      }
      // How the program ends: after a halt the end-of-run report (and after Ctrl-Break the
      // rescue file); when the terminal goes away, the rescue file alone.
      if (end && keyboard.Problem().empty()) {
        const std::map<fs::path, std::string> before = Files();
        if (end->kind == EndKind::kHalt) {
          try {
            RunExitProcedures();
          } catch (const ProgramEnd&) {
          }
        } else {
          WriteRescueFile(data, IncomingPoints(shell), shell.StartDirectory);
        }
        CheckNothingReplaced(before, what);
      }
    }
    ++figures.sessions;
    figures.keys += keyboard.Typed();

    const std::string story = what + " after " + std::to_string(keyboard.Typed()) +
                              " keys, the last: " + keyboard.LastKeys() + "\n" + ScreenDump(screen);
    ASSERT_EQ(exception, "") << story;
    ASSERT_EQ(keyboard.Problem(), "") << story;
    ASSERT_TRUE(end.has_value()) << story;
    if (end->kind == EndKind::kHalt) {
      EXPECT_TRUE(end->code == 0 || end->code == 255) << "exit code " << end->code << "\n" << story;
      (end->code == 0 ? figures.quits : figures.breaks)++;
    } else {
      EXPECT_EQ(end->kind, EndKind::kEndOfInput) << story;
      ++figures.waiting;
    }
    EXPECT_EQ(NonNumberRow(screen), "") << story;
    EXPECT_EQ(DataSetProblem(data, false), "") << story;

    const fs::path here = fs::current_path();
    EXPECT_EQ(here.string().rfind(folder.Path().string(), 0), 0u)
        << "the listing changed to " << here << "\n"
        << story;
    fs::current_path(folder.Path());
    CheckFiles(story);
  }

  std::map<fs::path, std::string> Files() const {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
      if (entry.is_regular_file()) files[entry.path()] = ReadBytes(entry.path());
    }
    return files;
  }

  // The end of the program adds at most a rescue file and changes no file that was there.
  void CheckNothingReplaced(const std::map<fs::path, std::string>& before,
                            const std::string& what) {
    const std::map<fs::path, std::string> after = Files();
    for (const auto& [path, bytes] : after) {
      if (auto it = before.find(path); it != before.end()) {
        EXPECT_EQ(bytes, it->second) << what << ": the end of the program changed " << path;
      } else {
        EXPECT_TRUE(path.filename().string().starts_with("CURVADA-RESCUE") &&
                    path.parent_path() == folder.Path())
            << what << ": the end of the program made " << path;
      }
    }
  }

  // Every data file in the folder reads back; the printer's pages show no non-number.
  void CheckFiles(const std::string& story) {
    std::vector<fs::path> checked;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
      if (!entry.is_regular_file()) continue;
      const fs::path& path = entry.path();
      const Outcome<FileText> read = ReadTextFile(path.string());
      ASSERT_TRUE(read) << path << read.refusal().Text();
      const std::string& text = read->bytes;
      if (path.extension() == ".dat") {
        EXPECT_EQ(ParseDataFile(text).error, "") << path << story;
      }
      const std::string name = path.filename().string();
      if (name == "LPT1.TXT") {
        EXPECT_FALSE(HoldsNonNumberWord(text)) << story;
        checked.push_back(path);  // the next session's pages start a new file
      }
      // Rescue files are checked once; the first stays, as a name the next rescue must avoid.
      if (name.starts_with("CURVADA-RESCUE-")) checked.push_back(path);
    }
    for (const fs::path& path : checked) fs::remove(path);
  }

  ScratchFolder folder;
  StormFigures figures;
};

// A storm that passes has looked: what the checks look for stops a storm and is reported.
TEST(StormChecks, NonNumbersAndBrokenDataSetsAreSeen) {
  TextScreen screen;
  DataSet data;
  std::string held = HeldData(data);
  EXPECT_EQ(FitterProblem(screen, data, true, held), "");
  screen.Write(std::string_view("Further information: F(X) =  1.0E+00 (Infinity not shown)"));
  EXPECT_EQ(FitterProblem(screen, data, true, held), "non-number on row 1: " + screen.RowText(1));
  screen.ClearWindow();
  data.HasData = true;
  data.PointCount = 2;
  EXPECT_EQ(FitterProblem(screen, data, true, held), "");  // points read
  screen.Write(std::string_view("ERROR in line 3: \"x\" is not a number; no points read"));
  EXPECT_EQ(FitterProblem(screen, data, true, held), "");  // and kept after a refused file
  data.PointCount = 0;
  EXPECT_EQ(FitterProblem(screen, data, true, held), "a refused file changed the held points");
  data.PointCount = 2;
  screen.ClearWindow();
  data.HasFit = true;
  data.CoefficientCount = 2;
  data.Xavg = data.Favg = 1;
  EXPECT_EQ(FitterProblem(screen, data, true, held), "");
  data.Coefficients[2] = std::numeric_limits<Real>::quiet_NaN();
  EXPECT_EQ(FitterProblem(screen, data, true, held), "coefficient 2");
  data.PointCount = 301;
  EXPECT_EQ(FitterProblem(screen, data, false, held), "PointCount 301");
}

TEST(StormChecks, AProblemEndsTheStormAtTheNextWait) {
  KeyStorm storm(7);
  StormKeyboard keyboard(storm, 1000);
  TextScreen screen;
  ManualClock clock;
  Console console(screen, keyboard, clock);
  keyboard.check = [&] { return NonNumberRow(screen); };
  int keys = 0;
  EXPECT_THROW(
      for (;;) {
        console.ReadKey();
        if (++keys == 5) console.Write("F(X) = -nan");
      },
      ProgramEnd);
  EXPECT_EQ(keys, 5);
  EXPECT_EQ(keyboard.Typed(), 5u);
  EXPECT_EQ(keyboard.Problem(), "row 1: F(X) = -nan");
}

// Seeds in blocks, so that the blocks run side by side; the sanitizer build, several times
// slower, plays the first sessions of each block.
#ifdef CURVADA_SANITIZED
constexpr int kSessions = 25;
#else
constexpr int kSessions = 75;
#endif
TEST_F(FitterStorm, SeedsFrom1) {
  Storms(1, kSessions);
}
TEST_F(FitterStorm, SeedsFrom1001) {
  Storms(1001, kSessions);
}
TEST_F(FitterStorm, SeedsFrom2001) {
  Storms(2001, kSessions);
}
TEST_F(FitterStorm, SeedsFrom3001) {
  Storms(3001, kSessions);
}

}  // namespace
