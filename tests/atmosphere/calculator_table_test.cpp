// Tables and the command line without a screen: rows in, rows out, refused rows in their
// place, the exit statuses and the one-line messages.
#include "atmosphere/calculator_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <sstream>

#include <cmath>
#include <nlohmann/json.hpp>

#include "atmosphere/batch_command_line.h"
#include "atmosphere/calculator_options.h"
#include "support/text_lines.h"
#include "text/safe_text.h"

namespace {

// A file in memory for the functions that take FILE*.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& text = "") : file_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::rewind(file_);
  }
  ~MemoryFile() { std::fclose(file_); }
  std::FILE* get() { return file_; }
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  std::FILE* file_;
};

struct Table {
  explicit Table(const std::string& input, OutputFormat format = OutputFormat::kCsv,
                 UnitSystem units = UnitSystem::kImperial, bool steps = false)
      : in(input) {
    Outcome<BlockReader> reader =
        BlockReader::OfDescriptor(fileno(in.get()), FileKinds::kAny, "table");
    EXPECT_TRUE(reader);
    outcome = RunTable(*reader, out.get(), TableSettings{format, units, steps, {}, 0});
    text = out.Text();
  }
  MemoryFile in;
  MemoryFile out;
  TableOutcome outcome;
  std::string text;
};

// The figures of one flight condition given as options, as the table must show them.
std::string CsvValuesOf(std::vector<std::pair<const char*, const char*>> steps) {
  AtmosphereState s = StartState();
  for (const auto& [name, value] : steps) {
    const CalculatorOption& option = *FindCalculatorOption(name);
    EXPECT_TRUE(ApplyOption(s, option, value, option.default_unit));
  }
  std::string values;
  AppendCsvValues(values, s, UnitSystem::kImperial);
  return values;
}

std::string Empty(size_t commas) {
  return std::string(commas, ',');
}

TEST(CalculatorTable, RowsStartFromTheStartUpStateAndKeepTheirPlace) {
  Table t(
      "hc[ft],vc[kt],oat[C],ve-mach[kt]\r\n"
      "10000,250,,\r\n"
      "\"3,048\",,,\r\n"  // quoted: the comma is no separator
      ",250,,\r\n"        // a fresh start: no altitude from the row before
      "3048m,-1,,\r\n"
      ",,20,\r\n"
      ",,,300 0.8\r\n");
  EXPECT_EQ(t.outcome.rows, 6);
  EXPECT_EQ(t.outcome.refused, 2);
  EXPECT_EQ(t.outcome.problem, "");
  std::string header;
  AppendCsvHeader(header, UnitSystem::kImperial);
  const std::string blanks = Empty(18);
  EXPECT_EQ(Lines(t.text),
            (std::vector<std::string>{
                "hc[ft],vc[kt],oat[C],ve-mach[kt]," + header + ",error",
                "10000,250,,," + CsvValuesOf({{"hc", "10000"}, {"vc", "250kt"}}) + ",",
                "\"3,048\",,,," + blanks +
                    ",\"hc[ft] \"\"3,048\"\": a comma in a number (write 5000, or 120.5 with a "
                    "point)\"",
                ",250,,," + CsvValuesOf({{"vc", "250kt"}}) + ",",
                "3048m,-1,,," + blanks + ",\"vc[kt] \"\"-1\"\": must be 0 or more\"",
                ",,20,," + CsvValuesOf({{"oat", "20C"}}) + ",",
                ",,,300 0.8," + CsvValuesOf({{"ve-mach", "300kt,0.8"}}) + ",",
            }));
}

TEST(CalculatorTable, HeaderUnitsApplyToBareNumbers) {
  Table feet("hc\n10000\n");
  Table metres("hc[m]\n3048\n");
  Table fps("vc[fps],dtemp[F]\n421.95,27\n");
  EXPECT_EQ(Lines(feet.text)[1], "10000," + CsvValuesOf({{"hc", "10000"}}) + ",");
  EXPECT_EQ(Lines(metres.text)[1], "3048," + CsvValuesOf({{"hc", "3048m"}}) + ",");
  EXPECT_EQ(Lines(fps.text)[1],
            "421.95,27," + CsvValuesOf({{"vc", "421.95fps"}, {"dtemp", "27F"}}) + ",");
}

// A table longer than a batch: rows computed on two threads come out in their order, each as
// it would alone, and the refusals of every batch are counted.
TEST(CalculatorTable, LongTablesKeepTheirOrder) {
  std::string input = "hc,vc\n";
  const long rows = 20000;
  for (long i = 1; i <= rows; ++i) {
    input += std::to_string((i * 37) % 40000) + "," +
             (i % 5000 == 0 ? std::string("-1") : std::to_string(50 + i % 350)) + "\n";
  }
  const Table t(input);
  EXPECT_EQ(t.outcome.rows, rows);
  EXPECT_EQ(t.outcome.refused, rows / 5000);
  const std::vector<std::string> lines = Lines(t.text);
  ASSERT_EQ(lines.size(), static_cast<size_t>(rows) + 1);
  for (long i : {1L, 4096L, 4097L, 8192L, 8193L, 12289L, 16384L, 16385L, 19999L, 20000L}) {
    const std::string hc = std::to_string((i * 37) % 40000);
    const std::string vc = i % 5000 == 0 ? "-1" : std::to_string(50 + i % 350);
    const Table alone("hc,vc\n" + hc + "," + vc + "\n");
    EXPECT_EQ(lines[static_cast<size_t>(i)], Lines(alone.text)[1]) << "row " << i;
  }
}

TEST(CalculatorTable, WithStepsCellsApplyLeftToRight) {
  // theta sets the standard day: a deviation before it is lost, one after it is kept.
  Table t("dtemp,theta,dtemp,reset\n10,0.9,,\n,0.9,10,\n", OutputFormat::kCsv,
          UnitSystem::kImperial, true);
  const std::vector<std::string> lines = Lines(t.text);
  EXPECT_EQ(lines[1], "10,0.9,,," + CsvValuesOf({{"dtemp", "10"}, {"theta", "0.9"}}) + ",");
  EXPECT_EQ(lines[2], ",0.9,10,," + CsvValuesOf({{"theta", "0.9"}, {"dtemp", "10"}}) + ",");
  EXPECT_NE(lines[1].substr(9), lines[2].substr(9));
}

TEST(CalculatorTable, CellsAreFactsOfOneCondition) {
  // The same condition in two column orders; two temperatures refused, naming both cells.
  Table a("oat,hc,vc\n30,8000,120\n");
  Table b("vc,hc,oat\n120,8000,30\n");
  EXPECT_EQ(Lines(a.text)[1].substr(11), Lines(b.text)[1].substr(11));
  Table refused("dtemp,theta\n10,0.9\n");
  EXPECT_EQ(refused.outcome.refused, 1);
  EXPECT_TRUE(Lines(refused.text)[1].ends_with(
      ",\"dtemp \"\"10\"\", theta \"\"0.9\"\": are two facts of one kind (a temperature)\""))
      << refused.text;
  Table reset("hc,reset\n1,1\n");
  EXPECT_EQ(reset.outcome.problem, "column 2 \"reset\": replays with --steps only");
}

TEST(CalculatorTable, TooManyCellsRefuseTheRow) {
  Table t("hc\n1000,2000\n3000\n");
  EXPECT_EQ(t.outcome.refused, 1);
  EXPECT_TRUE(Lines(t.text)[1].ends_with(",\"2 cells, the header names 1\"")) << t.text;
}

TEST(CalculatorTable, ProblemsThatStopTheTable) {
  struct Case {
    const char* input;
    const char* problem;
  };
  for (const Case& c : {
           Case{"", "no header line"},
           Case{"hc,speed[kt]\n1,2\n", "column 2 \"speed[kt]\": no such option"},
           Case{"hc[yd]\n1\n", "column 1 \"hc[yd]\": unknown unit (ft, m, km)"},
           Case{"mach[kt]\n1\n", "column 1 \"mach[kt]\": unknown unit (none)"},
           Case{"hc[ft\n1\n", "column 1 \"hc[ft\": a unit is written in brackets, as hc[ft]"},
           Case{"hc\n1\n\"2\n",
                "broken CSV after row 1 (error parsing data while strict checking enabled)"},
           Case{"hc\n\"1\"x\n",
                "broken CSV after row 0 (error parsing data while strict checking enabled)"},
       }) {
    Table t(c.input);
    EXPECT_EQ(t.outcome.problem, c.problem) << c.input;
  }
}

// A line is refused once it grows past 65536 bytes, as it is read, and a message quotes only
// a short excerpt of a cell, however long the cell.
TEST(CalculatorTable, LongLinesStopTheTableAndMessagesQuoteAnExcerpt) {
  struct Case {
    std::string input;
    std::string problem;
  };
  for (const Case& c : {
           Case{std::string(200000, '1'), "line 1 is longer than 65536 characters"},
           Case{"hc\n1000\n" + std::string(65537, '1') + "\n2000\n",
                "line 3 is longer than 65536 characters"},
           Case{"hc," + std::string(60000, 'x') + "[ft]\n1\n",
                "column 2 \"" + std::string(21, 'x') + "...\": no such option"},
           Case{"hc[" + std::string(60000, 'f') + "]\n1\n",
                "column 1 \"hc[" + std::string(18, 'f') + "...\": unknown unit (ft, m, km)"},
       }) {
    Table t(c.input);
    EXPECT_EQ(t.outcome.problem, c.problem) << c.input.substr(0, 40);
  }
}

// Cells that hold terminal commands (a title change, a screen clear) reach text output only
// through the safe rendering; CSV keeps them as data in a file and renders them safely on a
// terminal, as ls shows names.
TEST(CalculatorTable, HostStringsNeverReachATerminalAsCommands) {
  const std::string title = "\x1b]0;PWNED\x07";
  const std::string clear = "\x1b[2J";
  // A note column passes through; the hc cells are refused and quoted in the error.
  const std::string input =
      "note,hc\n" + title + ",1000" + title + "\n" + clear + "," + clear + "\n";
  const auto holds_control = [](const std::string& text) {
    return text.find_first_of("\x1b\x07") != std::string::npos;
  };
  const auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const Table text(input, OutputFormat::kText);
  EXPECT_FALSE(holds_control(text.text)) << text.text;
  EXPECT_TRUE(text.text.find("\n" + SafeText(title) + " ") != std::string::npos) << text.text;
  EXPECT_TRUE(text.text.find("\n" + SafeText(clear) + " ") != std::string::npos) << text.text;

  const Table csv(input, OutputFormat::kCsv);
  EXPECT_NE(csv.text.find("\n" + title + ",1000" + title + ","), std::string::npos)
      << "a file keeps the bytes";
  // The error column is a message: it quotes the cell (and the unit read from it) safely, so
  // the raw bytes stand only in the note and hc cells.
  EXPECT_EQ(count(csv.text, title), 2u) << csv.text;

  // The same table with standard output on a terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::FILE* terminal = std::fopen(ptsname(master), "w");
  ASSERT_NE(terminal, nullptr);
  MemoryFile in(input);
  Outcome<BlockReader> reader = BlockReader::OfDescriptor(fileno(in.get()), FileKinds::kAny, "t");
  ASSERT_TRUE(reader);
  (void)RunTable(*reader, terminal,
                 TableSettings{.format = OutputFormat::kCsv, .units = UnitSystem::kImperial});
  std::fclose(terminal);
  std::string shown;
  char buffer[4096];
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  close(master);
  EXPECT_NE(shown.find("1000" + SafeText(title)), std::string::npos) << shown;
  EXPECT_FALSE(holds_control(shown)) << shown;
}

TEST(CalculatorTable, ByteOrderMarkAndBlankLines) {
  Table t("\xEF\xBB\xBFhc\n\n1000\n\n");
  EXPECT_EQ(t.outcome.problem, "");
  EXPECT_EQ(t.outcome.rows, 1);
  EXPECT_TRUE(t.text.starts_with("hc,Hc[ft],")) << t.text;
}

TEST(CalculatorTable, JsonListWithErrorsInPlace) {
  Table t("hc[ft],vc\n10000,250\nabc,\n", OutputFormat::kJson, UnitSystem::kBoth);
  const nlohmann::json json = nlohmann::json::parse(t.text);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0]["row"], 1);
  EXPECT_EQ(json[0]["input"]["hc[ft]"], "10000");
  EXPECT_EQ(json[0]["Hc"].get<double>(), 10000);
  EXPECT_EQ(json[0]["si"]["Hc"].get<double>(), 3048);
  EXPECT_FALSE(json[0].contains("error"));
  EXPECT_EQ(json[1]["error"], "hc[ft] \"abc\": not a number");
  EXPECT_FALSE(json[1].contains("Hc"));
  Table empty("hc\n", OutputFormat::kJson);
  EXPECT_EQ(nlohmann::json::parse(empty.text), nlohmann::json::array());
  // A table that breaks after its first row still leaves a list, of the row before the break.
  Table broken("hc\n1000\n\"2\n", OutputFormat::kJson);
  EXPECT_NE(broken.outcome.problem, "");
  EXPECT_EQ(nlohmann::json::parse(broken.text).size(), 1u) << broken.text;
}

// Arbitrary bytes under a valid header: the table is read to its end or stopped with a
// reason, every row read has its output row, and nothing printed is NaN or infinite.
TEST(CalculatorTable, ArbitraryCellsNeverBreakIt) {
  const std::string alphabet = "0123456789.,+-eE \"\r\nktmCFK/x\x1b\xff";
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int run = 0; run < 300; ++run) {
    std::string input = "hc,vc[kt],oat[F],ve-mach,dtemp\n";
    const size_t length = next() % 200;
    for (size_t i = 0; i < length; ++i) input += alphabet[(next() >> 8) % alphabet.size()];
    for (OutputFormat format : {OutputFormat::kCsv, OutputFormat::kJson}) {
      Table t(input, format, UnitSystem::kBoth);
      EXPECT_LE(t.outcome.refused, t.outcome.rows) << input;
      for (const char* bad : {"nan", "inf"}) {
        EXPECT_EQ(t.text.find(bad), std::string::npos) << input << "\n" << t.text;
      }
      if (format == OutputFormat::kJson) {  // readable also where the table broke
        const nlohmann::json json = nlohmann::json::parse(t.text);
        EXPECT_EQ(static_cast<long>(json.size()), t.outcome.rows) << input;
      }
    }
  }
}

// The command line in process: output, messages and statuses.
struct CommandLine {
  explicit CommandLine(std::vector<const char*> args, const std::string& input = "") : in(input) {
    args.insert(args.begin(), "baromix");
    status =
        RunCommandLine(static_cast<int>(args.size()), args.data(), in.get(), out.get(), err.get());
    output = out.Text();
    message = err.Text();
  }
  MemoryFile in;
  MemoryFile out;
  MemoryFile err;
  std::optional<int> status;
  std::string output;
  std::string message;
};

TEST(BaromixCommandLine, NoArgumentsRunsTheScreen) {
  EXPECT_EQ(CommandLine({}).status, std::nullopt);
}

TEST(BaromixCommandLine, StatusesAndOneLineMessages) {
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"--hc", "10000", "--vc", "250"}, 0, ""},
      {{"--hc=-1000"}, 0, ""},
      {{"--hc", "-1000"}, 0, ""},
      {{"--units", "si"}, 0, ""},
      {{"--hc", "2x"}, 1, "baromix: --hc \"2x\": unknown unit \"x\" (ft, m, km)\n"},
      {{"--vc", "inf"}, 1, "baromix: --vc \"inf\": not a number\n"},
      {{"--hc", "1000", "--trf", "2"},
       1,
       "baromix: --trf \"2\": must be more than 0 and at most 1\n"},
      {{"--delta", "0"},
       1,
       "baromix: --delta \"0\": give no pressure altitude from -5 km to 86 km\n"},
      {{"--reset"}, 2, nullptr},
      {{"--hc", "1", "--hc", "2"},
       1,
       "baromix: --hc \"1\", --hc \"2\": are two facts of one kind (a pressure level)\n"},
      {{"--hc", "\x1b[2J"}, 1, "baromix: --hc \"\u2190[2J\": not a number\n"},
      {{"--speed", "1"}, 2, nullptr},
      {{"--hc"}, 2, nullptr},
      {{"--units", "metric"}, 2, nullptr},
      {{"--format", "xml"}, 2, nullptr},
      {{"--table", "-", "--hc", "1"}, 2, nullptr},
      {{"--hc", "1", "2"}, 2, nullptr},
      {{"--model", "isa", "--hc", "90km"},
       1,
       "baromix: --hc \"90km\": give no pressure altitude from -5 km to 86 km (geometric)\n"},
      {{"--model", "isa", "--hc", "1", "--pa", "1000"},
       1,
       "baromix: --hc \"1\", --pa \"1000\": are two facts of one kind (a pressure level)\n"},
      {{"--model", "isa", "--hc", "20km", "--format", "csv"}, 0, ""},
      {{"--geometric", "--hc", "1"}, 2, nullptr},
      {{"--model", "isa", "--steps", "--table", "-"}, 2, nullptr},
      {{"--model", "icao"}, 2, nullptr},
  };
  for (const Case& c : cases) {
    CommandLine run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    if (c.message != nullptr) {
      EXPECT_EQ(run.message, c.message) << c.args[0];
    } else {
      EXPECT_EQ(Lines(run.message).size(), 1u) << run.message;
      EXPECT_TRUE(run.message.starts_with("baromix: ")) << run.message;
    }
    if (c.status != 0) {
      EXPECT_EQ(run.output, "") << c.args[0];
    }
  }
}

TEST(BaromixCommandLine, WithStepsOptionsApplyInTheOrderGiven) {
  // A standard-day temperature moves the altitude; a later altitude wins over it, an earlier
  // one does not.
  CommandLine late({"--steps", "--std-temp", "0", "--hc", "1000", "--format", "json"});
  CommandLine early({"--steps", "--hc", "1000", "--std-temp", "0", "--format", "json"});
  EXPECT_EQ(nlohmann::json::parse(late.output)["Hc"], 1000);
  EXPECT_NEAR(nlohmann::json::parse(early.output)["Hc"].get<double>(), 7576, 1);
  // The same option twice: each in its place.
  CommandLine twice({"--steps", "--hc", "1000", "--hc", "2000", "--format", "json"});
  EXPECT_EQ(nlohmann::json::parse(twice.output)["Hc"], 2000);
}

TEST(BaromixCommandLine, OptionsAreFactsInAnyOrder) {
  // The order the engineer types does not change the condition; the given ones are marked.
  const std::vector<std::vector<const char*>> orders = {
      {"--oat", "30", "--hc", "8000", "--vc", "120"},
      {"--hc", "8000", "--oat", "30", "--vc", "120"},
      {"--vc", "120", "--oat", "30", "--hc", "8000"}};
  CommandLine first(orders[0]);
  // Exactly the three given lines are marked: Hc, the static temperature and Vc.
  std::vector<std::string> marked;
  for (const std::string& line : Lines(first.output)) {
    if (line.ends_with(" *")) marked.push_back(line.substr(0, 2));
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"A:", "B:", "I:"})) << first.output;
  for (const auto& order : orders) {
    EXPECT_EQ(CommandLine(order).output, first.output);
  }
  std::vector<const char*> json = orders[1];
  json.insert(json.end(), {"--format", "json"});
  const nlohmann::json parsed = nlohmann::json::parse(CommandLine(json).output);
  EXPECT_EQ(parsed["given"], nlohmann::json({"hc", "oat", "vc"}));
  EXPECT_NEAR(parsed["Hd"].get<double>(), 11421.47, 0.01);
}

// What pilots type: QNH with the field elevation, flight levels, unit spellings, SI in capitals.
TEST(BaromixCommandLine, PilotsSpellings) {
  auto json = [](std::vector<const char*> args) {
    args.insert(args.end(), {"--format", "json"});
    CommandLine run(args);
    EXPECT_EQ(run.status, 0) << run.message;
    return nlohmann::json::parse(run.output.empty() ? "{}" : run.output);
  };
  // The two-layer law with QNH as the sea-level pressure, written here.
  const double qnh = 1020 * 100 / 47.880258980335840;
  const double p = qnh * std::pow(1 - 6.87558E-6 * 1500, 5.25591);
  const double hc = (1 - std::pow(p / 2116.22, 1 / 5.25591)) / 6.87558E-6;
  for (const char* setting : {"1020", "1020 hPa", "1020mb", "1020 HPA"}) {
    const nlohmann::json j = json({"--qnh", setting, "--elevation", "1500"});
    EXPECT_NEAR(j["Pa"].get<double>(), p, 1e-9) << setting;
    EXPECT_NEAR(j["Hc"].get<double>(), hc, 1e-6) << setting;
    EXPECT_EQ(j["given"], nlohmann::json({"qnh", "elevation"}));
  }
  const double in_hg = 29.92 * 70.72629963;
  EXPECT_NEAR(json({"--qnh", "29.92", "--elevation", "0"})["Pa"].get<double>(), in_hg, 1e-9);
  EXPECT_NEAR(json({"--hc", "FL180"})["Hc"].get<double>(), 18000, 0);
  EXPECT_NEAR(json({"--vc", "110kts"})["Vc"].get<double>(), 110 * 1.6878, 1e-12);
  EXPECT_NEAR(json({"--vc", "110 Knots"})["Vc"].get<double>(), 110 * 1.6878, 1e-12);
  EXPECT_NEAR(json({"--oat", "15 degC"})["SAT"].get<double>(), 288.15, 1e-12);
  EXPECT_NEAR(json({"--hc", "1000", "--units", "SI"})["si"]["Hc"].get<double>(), 304.8, 1e-12);
  // 1976: QNH at a geometric elevation.
  const double z = 300, h = 6356766.0 * z / (6356766 + z);
  const double isa = 102000 * std::pow(1 - 0.0065 * h / 288.15, 9.80665 / (287.05287 * 0.0065));
  const nlohmann::json isa_json = json(
      {"--model", "isa", "--geometric", "--qnh", "1020", "--elevation", "300m", "--units", "si"});
  EXPECT_NEAR(isa_json["si"]["Pa"].get<double>(), isa, 1e-6);

  struct Refused {
    std::vector<const char*> args;
    int status;
    const char* message;
  } refused[] = {
      {{"--qnh", "1013"}, 1, "baromix: --qnh \"1013\": needs --elevation\n"},
      {{"--elevation", "100"}, 1, "baromix: --elevation \"100\": needs --qnh\n"},
      {{"--qnh", "500", "--elevation", "0"},
       1,
       "baromix: --qnh \"500\": a bare number is hPa above 800 or inHg below 35\n"},
      {{"--qnh", "1013", "--elevation", "0", "--hc", "100"},
       1,
       "baromix: --hc \"100\", --qnh \"1013\", --elevation \"0\": are two facts of one kind (a "
       "pressure level)\n"},
      {{"--qnh", "1013", "--elevation", "0", "--steps"}, 2, nullptr},
  };
  for (const Refused& r : refused) {
    CommandLine run(r.args);
    EXPECT_EQ(run.status, r.status) << r.args[0];
    if (r.message) {
      EXPECT_EQ(run.message, r.message);
    }
  }
  // Above the two-layer model's isothermal layer: computed, with a warning.
  CommandLine high({"--hc", "70000"});
  EXPECT_EQ(high.status, 0);
  EXPECT_NE(high.message.find("warning: above 65,617 ft"), std::string::npos) << high.message;
  EXPECT_NE(high.message.find("--model isa"), std::string::npos);
  EXPECT_EQ(CommandLine({"--hc", "65000"}).message, "");
}

// QNH with the elevation and the humidity as columns: the same condition as the options give.
TEST(BaromixCommandLine, QnhAndHumidityColumns) {
  const char* columns = "hc[ft],hd[ft],vt[kt]";
  CommandLine options({"--qnh", "1020", "--elevation", "1500", "--oat", "30", "--dewpoint", "20",
                       "--vc", "100", "--columns", columns, "--format", "csv"});
  CommandLine table({"--table", "-", "--columns", columns},
                    "point,QNH [hPa],elevation,oat,dewpoint,vc\n1,1020,1500,30,20,100\n"
                    "2,1013,,15,,\n3,1013,0,10,15,\n");
  const std::vector<std::string> lines = Lines(table.output);
  ASSERT_EQ(lines.size(), 4u) << table.output;
  EXPECT_EQ(lines[1], "1,1020,1500,30,20,100," + Lines(options.output)[1] + ",");
  EXPECT_TRUE(lines[2].ends_with("\"QNH [hPa] \"\"1013\"\": needs elevation\"")) << lines[2];
  EXPECT_TRUE(lines[3].ends_with("give a dewpoint above the static temperature\"")) << lines[3];
  EXPECT_EQ(table.status, 1);
  EXPECT_EQ(CommandLine({"--table", "-", "--steps"}, "qnh,elevation\n1013,0\n").status, 1);
}

// One condition in the columns chosen, on either model, and with significant digits.
TEST(BaromixCommandLine, ColumnsAndDigitsOfOneCondition) {
  CommandLine card({"--hc", "8000", "--oat", "30", "--vc", "120", "--columns", "vt[kt],hd[ft]",
                    "--format", "csv", "--digits", "5"});
  EXPECT_EQ(card.output, "Vt[kt],Hd[ft]\n142.61,11421\n");
  CommandLine isa(
      {"--model", "isa", "--hc", "20km", "--columns", "sat[c],pa[hpa]", "--format", "csv"});
  EXPECT_EQ(Lines(isa.output)[0], "SAT[C],Pa[hPa]");
  EXPECT_TRUE(Lines(isa.output)[1].starts_with("-56.5")) << isa.output;
  CommandLine digits({"--hc", "8000", "--format", "csv", "--digits", "3"});
  EXPECT_TRUE(Lines(digits.output)[1].starts_with("8e+03,")) << digits.output;
  // Text without --columns takes the digits too: the default quantities, one line each.
  CommandLine text({"--hc", "8000", "--oat", "30", "--vc", "120", "--digits", "5"});
  const std::vector<std::string> lines = Lines(text.output);
  ASSERT_GT(lines.size(), 3u) << text.output;
  EXPECT_EQ(lines[0], "Hc[ft] = 8000");
  EXPECT_EQ(lines[1], "Hd[ft] = 11421");
  EXPECT_EQ(lines[2], "Vc[ft/s] = 202.54");
}

// --model isa takes what classic takes: a table row gives the figures the same options give,
// the total temperature, the standard temperature, Ve with Mach and humidity included, and its
// rows carry the 1976 columns.
TEST(BaromixCommandLine, IsaTablesAndEveryOption) {
  CommandLine options({"--model", "isa", "--geometric", "--qnh", "1020", "--elevation", "300m",
                       "--tat", "30", "--mach", "0.5", "--dewpoint", "10", "--format", "csv"});
  ASSERT_EQ(options.status, 0) << options.message;
  CommandLine table({"--model", "isa", "--geometric", "--table", "-"},
                    "point,qnh,elevation[m],tat,mach,dewpoint\nA,1020,300,30,0.5,10\n"
                    "B,,,,,\n");
  ASSERT_EQ(table.status, 0) << table.message;
  const std::vector<std::string> rows = Lines(table.output);
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string> header = Lines(options.output);
  // The options' CSV adds the humid figures before the 1976 ones; the table's rows have the
  // quantities and the 1976 columns.
  const std::string first = "A,1020,300,30,0.5,10,";
  ASSERT_TRUE(rows[1].starts_with(first)) << rows[1];
  const std::string values = header[1];
  EXPECT_EQ(rows[1].substr(first.size(), 60), values.substr(0, 60));
  EXPECT_NE(rows[0].find(",MeanFreePath[ft]"), std::string::npos) << rows[0];
  EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), ','),
            std::count(rows[2].begin(), rows[2].end(), ','));
  for (std::vector<const char*> args : {
           std::vector<const char*>{"--model", "isa", "--std-temp", "250K"},
           {"--model", "isa", "--ve-mach", "200kt,0.8"},
           {"--model", "isa", "--hc", "30000", "--oat", "-40", "--tat", "-10"},
           {"--model", "isa", "--hc", "5000", "--rh", "80", "--oat", "25"},
       }) {
    CommandLine run(args);
    EXPECT_EQ(run.status, 0) << args[2] << ": " << run.message;
    EXPECT_NE(run.output.find("Mean Free Path"), std::string::npos) << args[2];
  }
  // The screen's commands are the two-layer model's: no replay on isa, and the message says
  // what to give instead.
  CommandLine steps({"--model", "isa", "--steps", "--hc", "1"});
  EXPECT_EQ(steps.status, 2);
  EXPECT_NE(steps.message.find("without --steps"), std::string::npos) << steps.message;
}

TEST(BaromixCommandLine, TableFromStandardInputDefaultsToCsv) {
  CommandLine run({"--table", "-"}, "hc\n1000\nx\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.output).size(), 3u);
  EXPECT_EQ(run.message, "baromix: standard input: 1 of 2 rows refused (see their error column)\n");
  CommandLine text({"--table", "-", "--format", "text"}, "hc\n1000\n");
  EXPECT_EQ(text.status, 0);
  // One aligned row per condition under one header.
  EXPECT_EQ(Lines(text.output),
            (std::vector<std::string>{"      Hc[ft]        Hd[ft]        Vc[kt]        Vt[kt]      "
                                      "  Ve[kt]          Mach        SAT[C]        TAT[C]  error",
                                      "    1000.000      1000.000         0.000         0.000      "
                                      "   0.000       0.00000        13.029        13.029"}));
}

// A text table's card follows --units: metres and m/s with si (8000 ft = 2438.4 m exactly,
// 120 kt = 120 x 1852 / 3600 m/s), each altitude and speed in both with both.
TEST(BaromixCommandLine, TextTableInTheUnitsAsked) {
  CommandLine si({"--table", "-", "--format", "text", "--units", "si"}, "hc,vc\n8000,120\n");
  ASSERT_EQ(si.status, 0) << si.message;
  const std::vector<std::string> lines = Lines(si.output);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("       Hc[m]         Hd[m]       Vc[m/s]")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("    2438.400      2438.400        61.733")) << lines[1];
  CommandLine both({"--table", "-", "--format", "text", "--units", "both"}, "hc,vc\n8000,120\n");
  EXPECT_TRUE(Lines(both.output)[0].starts_with("      Hc[ft]         Hc[m]        Hd[ft]"))
      << both.output;
}

// A test card as an engineer writes it: comments, a point and a note passed through in their
// place and named once on stderr, headers in any case with blanks around the unit, --columns.
TEST(BaromixCommandLine, TestCardTable) {
  const std::string card =
      "# card 7\npoint,HC [ft],Vc [KTS],oat[C],note\n1,8000,120,30,base\n# later\n2,FL180,250,"
      "-20,\"a, b\"\n";
  CommandLine run({"--table", "-", "--columns", "hc[m],VC[kt],vt[kt],mach,sat[C]"}, card);
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(run.message,
            "baromix: standard input: columns passed through unchanged (no option): point, note\n");
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 3u) << run.output;
  EXPECT_EQ(lines[0], "point,HC [ft],Vc [KTS],oat[C],note,Hc[m],Vc[kt],Vt[kt],Mach,SAT[C],error");
  EXPECT_TRUE(lines[1].starts_with("1,8000,120,30,base,2438.4,120,142.61")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("2,FL180,250,-20,\"a, b\",5486.4000000000")) << lines[2];
  // The same facts in another column order give the same figures.
  CommandLine other({"--table", "-", "--columns", "hc[m],VC[kt],vt[kt],mach,sat[C]"},
                    "oat[C],Vc [KTS],HC [ft]\n30,120,8000\n");
  EXPECT_EQ(Lines(other.output)[1].substr(12), lines[1].substr(19));
  // --digits: that many significant digits.
  CommandLine digits({"--table", "-", "--columns", "vt[kt]", "--digits", "4"}, card);
  EXPECT_EQ(Lines(digits.output)[1], "1,8000,120,30,base,142.6,");
  // A unit on a name that is no option stops the table; a bad column list is a usage error.
  EXPECT_EQ(CommandLine({"--table", "-"}, "point[ft]\n1\n").status, 1);
  EXPECT_EQ(CommandLine({"--table", "-", "--columns", "vc[furlong]"}, card).status, 2);
  EXPECT_EQ(CommandLine({"--table", "-", "--columns", "speed"}, card).status, 2);
}

// A card saved by a spreadsheet: a byte order mark, CRLF, a quoted header, blank rows written as
// empty cells (skipped as blank lines are), a number formatted with a thousands separator
// (refused saying so), and a file whose separator is no comma (refused, not read as rows of
// the start-up state).
TEST(BaromixCommandLine, SpreadsheetExport) {
  CommandLine run({"--table", "-", "--columns", "hc[ft],vt[kt]"},
                  "\xEF\xBB\xBFpoint,\"HC [ft]\",vc\r\n1,8000,120\r\n,,\r\n2,\"5,000\",150\r\n"
                  "3,,\r\n,,\r\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.output),
            (std::vector<std::string>{
                "point,HC [ft],vc,Hc[ft],Vt[kt],error", "1,8000,120,8000,135.1621366759497,",
                "2,\"5,000\",150,,,\"HC [ft] \"\"5,000\"\": a comma in a number (write 5000, or "
                "120.5 with a point)\"",
                "3,,,0,0,"}));
  EXPECT_NE(run.message.find("1 of 3 rows refused"), std::string::npos) << run.message;
  // The byte order mark before a comment line.
  CommandLine comment({"--table", "-", "--columns", "hc"},
                      "\xEF\xBB\xBF# card 7\r\nhc,vc\r\n1000,100\r\n");
  EXPECT_EQ(comment.output, "hc,vc,Hc[ft],error\n1000,100,1000,\n") << comment.message;
  // A unit in parentheses after an option's name; other names with parentheses pass through.
  CommandLine parentheses({"--table", "-", "--columns", "hc[m],vc[kt]"},
                          "HC (ft),Vc (kts),note (pilot)\n8000,120,ok\n");
  EXPECT_EQ(Lines(parentheses.output)[1], "8000,120,ok,2438.4,120,") << parentheses.output;
  EXPECT_NE(parentheses.message.find("(no option): note (pilot)"), std::string::npos);
  CommandLine semicolons({"--table", "-"}, "hc;vc\n8000;120\n");
  EXPECT_EQ(semicolons.status, 1);
  EXPECT_EQ(semicolons.output, "");
  EXPECT_NE(semicolons.message.find("the header names no option"), std::string::npos);
  const std::string utf16("\xFF\xFEh\0c\0,\0v\0c\0\n\0", 14);
  CommandLine unicode({"--table", "-"}, utf16);
  EXPECT_EQ(unicode.status, 1);
  EXPECT_NE(unicode.message.find("UTF-16"), std::string::npos) << unicode.message;
}

// A text table is one aligned block: a column passed through is as wide as its widest name or
// cell (a cell longer than 40 characters is cut to an excerpt), counted in characters shown.
TEST(BaromixCommandLine, TextTablePassThroughWidths) {
  const std::string note(50, 'n');
  CommandLine run({"--table", "-", "--format", "text", "--columns", "hc[ft]"},
                  "point,hc,note\n1,1000,short\n2,2000,approach \xC3\xBC\n3,3000," + note + "\n");
  ASSERT_EQ(run.status, 0) << run.message;
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 4u);
  const std::string gap(2, ' ');
  EXPECT_EQ(lines[0], "point  note" + std::string(36, ' ') + gap + "      Hc[ft]  error");
  EXPECT_EQ(lines[1], "1      short" + std::string(35, ' ') + gap + "    1000.000");
  EXPECT_EQ(lines[2], "2      approach \xC3\xBC" + std::string(30, ' ') + gap + "    2000.000");
  EXPECT_EQ(lines[3], "3      " + std::string(37, 'n') + "..." + gap + "    3000.000");
}

// The humid air's figures as columns: e, Tv, Dewpoint and RH, from the humid-air formulas
// (es = 6.1094 exp(17.625 t / (t + 243.04)) hPa, Tv = T / (1 - e / p (1 - 0.621980))); dry air
// has no dewpoint (an empty cell) and its virtual temperature is its static one.
TEST(BaromixCommandLine, HumidColumns) {
  CommandLine run({"--table", "-", "--columns", "pa[hPa],e[hPa],tv[K],dewpoint[C],rh"},
                  "hc,oat,dewpoint\n0,30,20\n0,30,\n");
  ASSERT_EQ(run.status, 0) << run.message;
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "hc,oat,dewpoint,Pa[hPa],e[hPa],Tv[K],Dewpoint[C],RH,error");
  std::vector<double> humid;
  std::stringstream cells(lines[1].substr(std::string("0,30,20,").size()));
  for (std::string cell; std::getline(cells, cell, ',');) humid.push_back(std::stod(cell));
  ASSERT_EQ(humid.size(), 5u);
  const double e = 6.1094 * std::exp(17.625 * 20 / (20 + 243.04));
  EXPECT_NEAR(humid[1], e, 1e-9 * e);
  EXPECT_NEAR(humid[2], 303.15 / (1 - e / humid[0] * (1 - 18.01528 / 28.9644)), 1e-9);
  EXPECT_NEAR(humid[3], 20, 1e-9);
  EXPECT_NEAR(humid[4], 100 * e / (6.1094 * std::exp(17.625 * 30 / (30 + 243.04))), 1e-9);
  EXPECT_TRUE(lines[2].ends_with(",0,303.15,,0,")) << lines[2];
}

// A table with a dewpoint or rh column writes the humid air's figures in its default rows, as
// the options do for one condition (e = RH es(T) by the same formula); a dry row there is dry
// air's (no vapour, Tv the static temperature, no dewpoint), and a dry table has none of them.
TEST(BaromixCommandLine, HumidFiguresJoinTheDefaultRows) {
  CommandLine options({"--hc", "2000", "--oat", "25", "--rh", "60", "--format", "csv"});
  CommandLine table({"--table", "-"}, "hc,oat,rh\n2000,25,60\n2000,25,\n");
  ASSERT_EQ(table.status, 0) << table.message;
  const std::vector<std::string> lines = Lines(table.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "hc,oat,rh," + Lines(options.output)[0] + ",error");
  EXPECT_EQ(lines[1], "2000,25,60," + Lines(options.output)[1] + ",");
  EXPECT_TRUE(lines[0].ends_with(",ReynoldsPerFoot[1/ft],e[Pa],Tv[K],Dewpoint[K],RH[%],error"));
  std::vector<std::string> cells;
  std::stringstream row(lines[1]);
  for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
  ASSERT_GE(cells.size(), 4u);
  const double e = 0.6 * 610.94 * std::exp(17.625 * 25 / (25 + 243.04));
  EXPECT_NEAR(std::stod(cells[cells.size() - 4]), e, 1e-9 * e);
  EXPECT_EQ(cells.back(), "60");
  EXPECT_TRUE(lines[2].ends_with(",0,298.15,,0,")) << lines[2];
  const nlohmann::json json = nlohmann::json::parse(
      CommandLine({"--table", "-", "--format", "json"}, "hc,oat,rh\n2000,25,60\n2000,25,\n")
          .output);
  EXPECT_EQ(json[0]["humid"]["RH"], 60);
  EXPECT_TRUE(json[1]["humid"]["Dewpoint"].is_null());
  EXPECT_EQ(json[1]["humid"]["Tv"], 298.15);
  CommandLine dry({"--table", "-"}, "hc,oat\n2000,25\n");
  EXPECT_EQ(Lines(dry.output)[0].find("e[Pa]"), std::string::npos);
  // With --digits too, for a table and for one condition.
  CommandLine digits({"--table", "-", "--digits", "4"}, "hc,oat,rh\n2000,25,60\n2000,25,\n");
  const std::vector<std::string> short_lines = Lines(digits.output);
  ASSERT_EQ(short_lines.size(), 3u) << digits.output;
  EXPECT_TRUE(short_lines[0].ends_with(",e[Pa],Tv[K],Dewpoint[K],RH,error")) << short_lines[0];
  EXPECT_TRUE(short_lines[1].ends_with(",60,")) << short_lines[1];
  EXPECT_TRUE(short_lines[2].ends_with(",0,298.1,,0,")) << short_lines[2];
  CommandLine one(
      {"--hc", "2000", "--oat", "25", "--rh", "60", "--digits", "4", "--format", "csv"});
  EXPECT_TRUE(Lines(one.output)[0].ends_with(",e[Pa],Tv[K],Dewpoint[K],RH")) << one.output;
}

// A named table is a regular file, as the other programs' named inputs are; a pipe comes
// through "-", and an endless line there ends the table at its limit with status 1.
TEST(BaromixCommandLine, ANamedTableIsARegularFileAndAnEndlessLineIsRefused) {
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    CommandLine run({"--table", device});
    EXPECT_EQ(run.status, 1) << device;
    EXPECT_EQ(run.message, "baromix: " + std::string(device) +
                               ": cannot be opened (it is not a regular file)\n");
  }
  CommandLine endless({"--table", "-"}, std::string(1 << 20, '1'));
  EXPECT_EQ(endless.status, 1);
  EXPECT_EQ(endless.message, "baromix: standard input: line 1 is longer than 65536 characters\n");
}

TEST(BaromixCommandLine, FileNamesInMessagesArePrintable) {
  CommandLine run({"--table", "/nonexistent/\x1b]0;x\x07.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.message,
            "baromix: /nonexistent/\u2190]0;x\u2022.csv: cannot be opened (No such file or "
            "directory)\n");
}

// Messages show host strings through SafeText.
TEST(BaromixCommandLine, MessagesKeepUtf8AndPassNoControlByte) {
  EXPECT_EQ(SafeText("10\xC2\xB0"
                     "C"),
            "10\xC2\xB0"
            "C");                                               // degree sign
  EXPECT_EQ(SafeText("\xF0\x9F\x9B\xA9"), "\xF0\x9F\x9B\xA9");  // a plane
  for (const char* hostile : {"a\tb\x7F",
                              "\xC2\x9B"
                              "31m",
                              "\xFF\xE2\x82", "\xE0\x80\x9B", "\xED\xA0\x80", "\x1B]0;x\x07"}) {
    const std::string shown = SafeText(hostile);
    EXPECT_EQ(shown.find_first_of("\x07\x09\x1B\x7F"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
  }
}

TEST(BaromixCommandLine, HelpNamesDefaultUnitsAndTheFactRule) {
  CommandLine run({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const CalculatorOption& option : CalculatorOptions()) {
    const std::string name = "--" + std::string(option.name);
    const size_t at = run.output.find("  " + name + " ");
    ASSERT_NE(at, std::string::npos) << name;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    if (!option.default_unit.empty()) {
      EXPECT_TRUE(line.ends_with("[" + std::string(option.default_unit) + "]")) << line;
    }
  }
  EXPECT_NE(run.output.find("facts about one flight condition, in any order"), std::string::npos);
  EXPECT_NE(run.output.find("--steps"), std::string::npos);
  for (const std::string& line : Lines(run.output)) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
