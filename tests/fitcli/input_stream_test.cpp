// Inputs of any length: the point store across its memory limit, the column reader fed in
// pieces, a fit over spooled points giving the digits of the same fit in memory, the spool file
// gone however the program ends, and the progress line only on a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dataset/column_file.h"
#include "dataset/point_store.h"
#include "fitcli/curvada_fit.h"
#include "fitcli/fit_run_fixture.h"
#include "fitcli/progress_line.h"

namespace {

namespace fs = std::filesystem;

// A spill in memory; each one made keeps its own bytes, and `written` counts them all.
class MemorySpill : public PointSpill {
 public:
  // The counter belongs to the caller and is shared by every spill the factory makes, so it must
  // outlive them all; the spill keeps only the pointer.
  explicit MemorySpill(size_t* written) : written_(written) {}
  // Bytes are appended in the order they come, so an offset given to ReadAt counts from the first
  // byte this spill was ever given.
  void Write(const char* bytes, size_t n) override {
    bytes_.insert(bytes_.end(), bytes, bytes + n);
    *written_ += n;
  }
  void ReadAt(uint64_t offset, char* bytes, size_t n) const override {
    // A read past the bytes written throws instead of handing back stale memory, so a store that
    // asks for a block it never spilled fails the test loudly.
    if (offset + n > bytes_.size()) throw std::runtime_error("read beyond the end");
    std::memcpy(bytes, bytes_.data() + offset, n);
  }

 private:
  std::vector<char> bytes_;
  size_t* written_;
};

// The rows of a store, as a pass sees them.
std::vector<std::vector<double>> Rows(const PointStore& store) {
  std::vector<std::vector<double>> rows;
  // The callback returns true to go on; a false return ends the pass (see APassMayStopEarly). Each
  // block's `first` must equal the rows gathered so far, which proves blocks come in order with no
  // gap or overlap.
  store.ForEachBlock([&](const PointBlock& block) {
    EXPECT_EQ(block.first, rows.size());
    for (size_t i = 0; i < block.size; ++i) {
      std::vector<double> row;
      // Field(f) is one column of the block, indexed by position within the block, so the row is
      // rebuilt from the i-th entry of every field.
      for (int f = 0; f < store.Fields(); ++f) row.push_back(block.Field(f)[i]);
      rows.push_back(row);
    }
    return true;
  });
  return rows;
}

TEST(PointStore, RowsBeyondTheMemoryLimitGoToTheSpillAndComeBackInOrder) {
  const double nan = std::nan("");
  // The counts are no rows at all, exactly the memory limit of 5, one past it, one whole block
  // spilled plus 7 left over, and whole blocks only.
  for (size_t count : {size_t{0}, size_t{5}, size_t{6}, kBlockPoints + 7, 3 * kBlockPoints}) {
    size_t spilled = 0;
    // Three fields with a memory limit of 5 points; every spill made reports into `spilled`.
    PointStore store(3, 5, [&spilled] { return std::make_unique<MemorySpill>(&spilled); });
    std::vector<std::vector<double>> expected;
    for (size_t i = 0; i < count; ++i) {
      // Field 1 is NaN on every third row, row 0 included, so Selected below has rows to drop;
      // fields 0 and 2 are never NaN.
      const std::vector<double> row = {double(i), i % 3 == 0 ? nan : -double(i), 0.5 * i};
      store.Append(row);
      expected.push_back(row);
    }
    EXPECT_EQ(store.Size(), count);
    // The store is in memory only while the count stays within the limit of 5.
    EXPECT_EQ(store.InMemory(), count <= 5) << count;
    // The spill holds whole blocks of the three fields; the rest waits in memory.
    EXPECT_EQ(spilled, count <= 5 ? 0 : count / kBlockPoints * kBlockPoints * 24) << count;
    const std::vector<std::vector<double>> rows = Rows(store);
    ASSERT_EQ(rows.size(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(rows[i][0], expected[i][0]);
      // NaN never compares equal to itself, so field 1 is checked for NaN first and by value only
      // when it holds a number.
      EXPECT_EQ(std::isnan(rows[i][1]), std::isnan(expected[i][1]));
      if (!std::isnan(expected[i][1])) {
        EXPECT_EQ(rows[i][1], expected[i][1]);
      }
      EXPECT_EQ(rows[i][2], expected[i][2]);
    }
    // Fields 1 and 2 of the rows without a NaN there.
    const std::vector<std::vector<double>> kept = Rows(store.Selected(std::vector<int>{1, 2}));
    std::vector<std::vector<double>> wanted;
    for (const auto& row : expected)
      if (!std::isnan(row[1])) wanted.push_back({row[1], row[2]});
    EXPECT_EQ(kept, wanted) << count;
  }
}

TEST(PointStore, APassMayStopEarly) {
  // A limit of 3 * kBlockPoints holds every point, so this store is given no spill factory.
  PointStore store(1, 3 * kBlockPoints);
  for (size_t i = 0; i < 3 * kBlockPoints; ++i) store.Append(std::vector<double>{double(i)});
  int blocks = 0;
  // The second call makes `blocks` 2 and `2 < 2` is false; there are more points than two blocks
  // hold, so a count of exactly 2 shows the false return ended the pass.
  store.ForEachBlock([&](const PointBlock&) { return ++blocks < 2; });
  EXPECT_EQ(blocks, 2);
}

// Every fact and point of a reading, for comparing two.
std::string Described(const Outcome<ColumnData>& r) {
  // A refusal is described by its text, so a refusal in pieces must carry the very message the
  // whole text gives.
  if (!r) return "refused: " + r.refusal().Text();
  // Every fact goes into one string so a single ASSERT_EQ compares them all and a mismatch prints
  // both readings in full.
  std::string s = "sep " + std::string(1, r->separator) + " x " + std::to_string(r->x_column) +
                  " y " + std::to_string(r->y_column) + " index " +
                  std::to_string(r->index_column) + " header [" + r->header_line + "] skipped " +
                  SkippedText(*r) + " zeros " + std::to_string(r->values_read_as_zero) + ":";
  for (const std::string& name : r->names) s += " <" + name + ">";
  for (size_t i = 0; i < r->x.size(); ++i)
    s += " (" + std::to_string(r->x[i]) + "," + (r->y.empty() ? "" : std::to_string(r->y[i])) + ")";
  return s;
}

// The texts mix line endings, quoted cells holding separators, doubled quotes and line breaks,
// comment lines, a cell that is no number, a value too small for a double, a semicolon separator
// with a decimal comma, a quote left open at the end and a last line with no line break.
TEST(ColumnFileReader, BytesInAnyPiecesReadAsTheWholeText) {
  const std::string texts[] = {
      "\xEF\xBB\xBFtitle\r\n\"time, s\",\"say "
      "\"\"hi\"\"\",\"force\nN\"\r\n1,x,2\r\n\r\n3,y,4e-400\r\n"
      "# note\r\n5,z,6\x1A"
      "7,w,8\n",
      "# run 3\nNo. X F\n1 0.5 7\n2 1.5 8\n3 2.5 oops\n4 3.5 10",
      "n;a;b\n0;1,5;2\n1;x;3\n2;4;5\n",
      "x,y\n1,2\n3,\"4\n",
      "a b\n1 2\n3 4,5\n",
  };
  for (const std::string& text : texts)
    for (bool skip_missing : {false, true})
      for (DecimalMark mark : {DecimalMark::kPoint, DecimalMark::kComma}) {
        ColumnChoice choice;
        choice.skip_missing = skip_missing;
        choice.mark = mark;
        // The reference is the one-shot reader given the whole text at once.
        const std::string whole = Described(ReadColumnFile(text, choice, kDoubleRange));
        // Every cut from 0 to the full length is tried, so either piece may be empty and a cut may
        // fall inside a quoted cell or between a carriage return and its line feed.
        for (size_t cut = 0; cut <= text.size(); ++cut)
          for (size_t memory : {size_t{1}, kMemoryPoints}) {
            size_t spilled = 0;
            ColumnFileReader reader(choice, kDoubleRange, 0, memory,
                                    [&spilled] { return std::make_unique<MemorySpill>(&spilled); });
            // Take returns false once the reader refuses; the second piece is fed only after an
            // accepted first piece, and Finish then reports the refusal.
            if (reader.Take(text.substr(0, cut))) reader.Take(text.substr(cut));
            Outcome<ColumnPoints> read = reader.Finish();
            Outcome<ColumnData> data = Refusal{};
            if (!read) {
              data = read.refusal();
            } else {
              ColumnData d;
              // Assigning through the base-class reference copies only the facts into `d`; x and y
              // are then filled from the store's rows.
              static_cast<ColumnFacts&>(d) = read->facts;
              for (const std::vector<double>& row : Rows(read->points)) {
                d.x.push_back(row[0]);
                // A row of one field gives X alone, which matches the empty y that Described
                // prints for a one-column reading.
                if (row.size() > 1) d.y.push_back(row[1]);
              }
              data = d;
            }
            // ASSERT stops the test at the first mismatch, so a failure reports one text and one
            // cut instead of hundreds.
            ASSERT_EQ(Described(data), whole) << text << " cut at " << cut;
          }
      }
}

class SpooledFit : public FitRunFixture {
 protected:
  // The tmp folder becomes TMPDIR for RunProgram, so SpoolFolderEmpty can see any spool file left
  // behind.
  void SetUp() override {
    FitRunFixture::SetUp();
    fs::create_directories(dir_ / "tmp");
  }
  void TearDown() override {
    // Run sets this variable in the test process itself, so it is removed here to keep a limit
    // from reaching later tests.
    unsetenv("CURVADA_FIT_MEMORY_POINTS");
    FitRunFixture::TearDown();
  }

  // The run's standard output and error, its points held in memory or spooled beyond
  // `memory_points` (0: the default limit).
  std::string Run(const std::vector<std::string>& args, size_t memory_points) {
    // A limit of 0 leaves the variable unset, so the program falls back on its own default.
    if (memory_points > 0)
      setenv("CURVADA_FIT_MEMORY_POINTS", std::to_string(memory_points).c_str(), 1);
    else
      unsetenv("CURVADA_FIT_MEMORY_POINTS");
    std::string out, err;
    const int status = RunCurvadaFit(args, out, err);
    // Putting the status on the first line means comparing two runs compares their exit statuses
    // too; a good run starts with "0\n".
    return std::to_string(status) + "\n" + out + err;
  }

  // The program run with TMPDIR in the test's folder; its exit status.
  int RunProgram(const std::string& args, size_t memory_points) {
    // The variables are set for this one shell command only; output and error go to files in the
    // test's folder, to be read afterwards.
    const std::string command = "TMPDIR=" + (dir_ / "tmp").string() +
                                " CURVADA_FIT_MEMORY_POINTS=" + std::to_string(memory_points) +
                                " " + BUILD_DIR + "/curvada-fit " + args + " > " +
                                (dir_ / "out.txt").string() + " 2> " + (dir_ / "err.txt").string();
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, which matches no exit status a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool SpoolFolderEmpty() const { return fs::is_empty(dir_ / "tmp"); }
};

// Points on a curve of order 5 with a deterministic wobble, as a CSV with a point-number column
// and some rows with a missing F(X).
std::string WobblyPoints(int n) {
  std::string text = "n,t,p\n";
  // 96 bytes hold the point number and two %.17g numbers with their commas.
  char row[96];
  for (int i = 0; i < n; ++i) {
    // X runs from -1.5 up to just below 2.5 in steps of 4 / n.
    const double x = -1.5 + 4.0 * i / n;
    // The wobble is at most 1e-3 and comes from the point number alone, so every run reads the
    // same digits.
    const double y = 3 - x + 0.25 * std::pow(x, 5) + 1e-3 * std::sin(977.0 * i);
    // For n = 30000 the rows i = 5 + 997k with k from 0 to 30 lose F(X), 31 rows, leaving 29969;
    // for n = 3000 it is k from 0 to 3, leaving 2996.
    if (i % 997 == 5)
      std::snprintf(row, sizeof row, "%d,%.17g,\n", i + 1, x);
    else
      std::snprintf(row, sizeof row, "%d,%.17g,%.17g\n", i + 1, x, y);
    text += row;
  }
  return text;
}

TEST_F(SpooledFit, TheFitOverSpooledPointsHasEveryDigitOfTheFitInMemory) {
  const std::string input = File("points.csv", WobblyPoints(30000));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--format", "json", "--missing", "skip", input},
        std::vector<std::string>{"--order", "6", "--at", "0.25", "--solve", "2", "--covariance",
                                 "--missing", "skip", input},
        std::vector<std::string>{"--order", "3", "--through", "0,3", "--format", "csv",
                                 "--csv-table", "summary", "--missing", "skip", input}}) {
    // The default limit keeps 30000 points in memory; a limit of 1000 forces spooling, and the two
    // outputs must agree byte for byte, status included.
    const std::string in_memory = Run(args, 0);
    ASSERT_EQ(in_memory.substr(0, 2), "0\n") << in_memory;
    EXPECT_NE(in_memory.find("29969"), std::string::npos) << in_memory;  // the points kept
    EXPECT_EQ(Run(args, 1000), in_memory);
  }
  // Weights come from the store too; a point-number column stands before them.
  std::string weighted = "n,t,p,sigma\n";
  // 20000 rows whose sigma repeats 0.01, 1.01 and so on up to 6.01 every seven rows.
  for (int i = 0; i < 20000; ++i)
    weighted += std::to_string(i + 1) + "," + std::to_string(0.001 * i) + "," +
                std::to_string(std::cos(0.001 * i)) + "," + std::to_string(0.01 + i % 7) + "\n";
  const std::string weighted_input = File("weighted.csv", weighted);
  for (const char* option : {"--weights", "--sigma"}) {
    const std::vector<std::string> args = {"--order", "4",     "--format",    "json",
                                           option,    "sigma", weighted_input};
    const std::string in_memory = Run(args, 0);
    ASSERT_EQ(in_memory.substr(0, 2), "0\n") << in_memory;
    EXPECT_EQ(Run(args, 1000), in_memory) << option;
  }
  // Standard input spools alike.
  std::string piped[2];
  for (int i = 0; i < 2; ++i) {
    // The first run spools beyond 1000 points and the second, at 2^30, keeps all in memory; both
    // read the file as standard input through "-".
    ASSERT_EQ(RunProgram("--format json --missing skip - < " + input, i == 0 ? 1000 : 1 << 30), 0);
    std::ifstream out(dir_ / "out.txt");
    piped[i].assign(std::istreambuf_iterator<char>(out), {});
  }
  EXPECT_NE(piped[0].find("\"coefficients\""), std::string::npos) << piped[0];
  EXPECT_EQ(piped[0], piped[1]);
  // Neither piped run left a spool file in the TMPDIR folder.
  EXPECT_TRUE(SpoolFolderEmpty());
}

TEST_F(SpooledFit, OptionsThatListEveryPointKeepTheMemoryLimit) {
  const std::string input = File("points.csv", WobblyPoints(3000));
  // With a limit of 1000, --points is refused: the 2996 points kept are more than it can list.
  const std::string run = Run({"--order", "2", "--points", "--missing", "skip", input}, 1000);
  EXPECT_EQ(run,
            "1\ncurvada-fit: --points: takes at most 1000 points and the input has 2996 "
            "(the fit and its report take any number)\n");
}

TEST_F(SpooledFit, TheSpoolFileIsGoneAfterANormalEndARefusalAndSigterm) {
  const std::string good = File("good.csv", WobblyPoints(20000));
  std::string bad_text = WobblyPoints(20000);
  // A cell that is no number, which --missing skip does not cover, so this run is refused with
  // status 1.
  bad_text += "20001,2.5,oops\n";
  const std::string bad = File("bad.csv", bad_text);
  EXPECT_EQ(RunProgram("--order 2 --missing skip " + good, 1000), 0);
  EXPECT_TRUE(SpoolFolderEmpty());
  EXPECT_EQ(RunProgram("--order 2 " + bad, 1000), 1);
  EXPECT_TRUE(SpoolFolderEmpty());

  // Standard input that stops coming: the program waits with its spool file open.
  int feed[2];
  // The child reads feed[0] as its standard input; the parent keeps feed[1] open, so the program
  // never sees the end of its input and keeps waiting.
  ASSERT_EQ(pipe(feed), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Both original ends are closed in the child after dup2, so the parent holds the only write
    // end; a write end left open in the child would keep the pipe from ever reaching its end.
    dup2(feed[0], 0);
    close(feed[0]);
    close(feed[1]);
    // These variables are set after fork, so they reach only the child and the program it runs.
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    setenv("CURVADA_FIT_MEMORY_POINTS", "1000", 1);
    const std::string program = std::string(BUILD_DIR) + "/curvada-fit";
    execl(program.c_str(), program.c_str(), "--missing", "skip", "-", static_cast<char*>(nullptr));
    // _exit leaves the copied test process at once, without running its exit handlers, when execl
    // fails.
    _exit(127);
  }
  close(feed[0]);
  const std::string rows = WobblyPoints(20000);
  // 20000 rows exceed the limit of 1000, so by the time the program has taken them in it must be
  // spooling.
  ASSERT_EQ(write(feed[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
  // The spool file is open in the folder (nameless, or its name already removed).
  bool spooling = false;
  // Up to 500 tries of 10 ms each, about five seconds, for the spool file to show up.
  for (int wait = 0; wait < 500 && !spooling; ++wait) {
    std::error_code ec;
    // On Linux /proc/PID/fd lists the process's open descriptors as symbolic links; the error_code
    // overloads keep an entry that vanishes from throwing.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      // Linux marks the target of an open file that has no name left with "(deleted)"; the path
      // prefix limits the match to files in the test's folder.
      spooling = spooling || (target.rfind((dir_ / "tmp").string(), 0) == 0 &&
                              target.find("(deleted)") != std::string::npos);
    }
    if (!spooling) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(spooling);
  // While the file is still open, the folder already holds no name for it.
  EXPECT_TRUE(SpoolFolderEmpty());
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(feed[1]);
  // The program must end by SIGTERM itself, and the folder is still expected to be empty
  // afterwards.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(SpoolFolderEmpty());
}

TEST(ProgressLine, AppearsAfterASecondUpdatesAndIsErased) {
  using Clock = ProgressLine::Clock;
  // All times are given explicitly from the clock's epoch, so the test never depends on real time.
  const Clock::time_point start{};
  std::string written;
  {
    ProgressLine line([&](std::string_view bytes) { written += bytes; }, start);
    // 900 ms is under a second, so nothing is shown yet.
    line.Read(1000, start + std::chrono::milliseconds(900));
    EXPECT_EQ(written, "");
    // 2000000 points in 2 s gives 1.0 million a second.
    line.Read(2000000, start + std::chrono::seconds(2));
    EXPECT_EQ(written, "\r\x1b[Kcurvada-fit: 2000000 points read, 1.0 million a second");
    written.clear();
    // This is 100 ms after the last line was drawn, too soon for a redraw.
    line.Read(2100000, start + std::chrono::milliseconds(2100));  // within a quarter second
    EXPECT_EQ(written, "");
    line.Fitting(3000000, start + std::chrono::seconds(3));
    // 3000000 points in 3 s is again 1.0 million a second, followed by the fitting note.
    EXPECT_EQ(written, "\r\x1b[Kcurvada-fit: 3000000 points read, 1.0 million a second; fitting");
    written.clear();
    line.Clear();
    EXPECT_EQ(written, "\r\x1b[K");
    written.clear();
  }
  // The destructor writes nothing because Clear already erased the line.
  EXPECT_EQ(written, "");  // erased once only
  // A run that ends within the second shows nothing, and nothing is written without a writer.
  ProgressLine quick([&](std::string_view bytes) { written += bytes; }, start);
  // At 500 ms the line has never appeared, so Clear has nothing to erase.
  quick.Fitting(10, start + std::chrono::milliseconds(500));
  quick.Clear();
  // An empty writer: updates are accepted, and nothing is written anywhere.
  ProgressLine none({}, start);
  none.Read(10, start + std::chrono::seconds(5));
  EXPECT_EQ(written, "");
}

TEST_F(SpooledFit, NoProgressLineGoesIntoAPipeOrAFile) {
  // Rows that come for more than a second, standard error a file.
  const std::string command = "(printf 'x,y\\n1,2\\n2,3\\n'; sleep 1.5; printf '3,5\\n4,4\\n') | " +
                              std::string(BUILD_DIR) + "/curvada-fit --order 1 - > " +
                              (dir_ / "out.txt").string() + " 2> " + (dir_ / "err.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(fs::file_size(dir_ / "err.txt"), 0u);
}

}  // namespace
