// baromix with options, as a script runs it: the built program with files for its standard
// input, output and error, and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

// Declared so that posix_spawn can hand the child the test's own environment unchanged.
extern char** environ;

namespace {

// BUILD_DIR comes from outside this file, so every test runs the program from the build folder and
// not one found on the PATH.
const std::string kBaromix = std::string(BUILD_DIR) + "/baromix";

// A status of -1 survives only when the spawn failed, so any test that expects 0, 1 or 2 fails
// instead of passing on a program that never ran.
struct Result {
  // The exit code on a normal exit, or 128 plus the signal number when a signal ended the child.
  int status = -1;
  std::string out;
  std::string err;
};

// A file that could not be opened gives an empty string, because the stream copy then yields no
// characters.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs baromix with `args`, `input` on its standard input.
Result RunBaromix(const std::vector<std::string>& args, const std::string& input = "") {
  // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array and
  // not a string literal.
  char folder[] = "/tmp/baromix-batch-XXXXXX";
  // A failed mkdtemp is recorded as a test failure, but the function carries on.
  EXPECT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  // The temporary stream is closed at the end of this statement, so the input is on disk before
  // the child opens it.
  std::ofstream(dir + "/in", std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child before exec and put the three files on descriptors 0, 1 and 2,
  // so the program sees plain files and no terminal, as it would under a script.
  posix_spawn_file_actions_addopen(&actions, 0, (dir + "/in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir + "/out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (dir + "/err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the program path. The const_casts only satisfy posix_spawn's char* const[]
  // parameter, and the strings in args outlive the call.
  std::vector<char*> argv = {const_cast<char*>(kBaromix.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawn needs the argument list to end with a null pointer.
  argv.push_back(nullptr);
  Result result;
  pid_t pid = 0;
  if (posix_spawn(&pid, kBaromix.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // For example, a child killed by SIGTERM (15) reports 143, the same number a shell would give.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The files are read only after waitpid, when the child can no longer write to them.
  result.out = ReadFile(dir + "/out");
  result.err = ReadFile(dir + "/err");
  // The files go first because rmdir removes only an empty folder.
  for (const char* name : {"/in", "/out", "/err"}) std::remove((dir + name).c_str());
  rmdir(folder);
  return result;
}

TEST(BaromixBatch, TrueAirspeedAndMachOfACalibratedAirspeed) {
  // 250 KCAS is 250 × 1.6878 = 421.950 ft/sec. Mach is Vt / a = 288.703 / 638.335 ≈ 0.45227. The
  // whole report is compared byte for byte, so any change to a digit, a space or a label fails.
  const Result r = RunBaromix({"--hc", "10000", "--vc", "250"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "A: Pressure Altitude (Hc)   = 10000.000 ft     Z: REINITIALIZE *\n"
            "   Density  Altitude (Hd)   = 10000.000 ft     R: Hc = f(Ve,Mach)\n"
            "B: Calibrated Airspeed (Vc) =  421.950 ft/sec    250.000 KCAS *\n"
            "C: True Airspeed (Vt)       =  487.272 ft/sec    288.703 KTAS\n"
            "D: Equivalent Airpeed (Ve)  =  418.736 ft/sec    248.096 KEAS\n"
            "E: Local Speed of Sound (a) = 1077.381 ft/sec    638.335 KTAS\n"
            "F: Static  Pressure (Pa)    = 1455.331 lb/ft**2   20.577 in Hg\n"
            "G: Dynamic Pressure (q)     =  208.383 lb/ft**2    2.946 in Hg\n"
            "H: Impact  Pressure (Qc)    =  219.259 lb/ft**2    3.100 in Hg\n"
            "I: Static Temperature (TAS) =   -4.803 deg C     268.347 deg K\n"
            "J: Total  Temperature (TAT) =    6.176 deg C     279.326 deg K\n"
            "K: Pressure Ratio (delta)   =  0.68770\n"
            "L: Density  Ratio (sigma)   =  0.73848\n"
            "M: Temperature Ratio (theta)=  0.93124\n"
            "N: Mach Number (M)          =  0.45227\n"
            "O: Air Density (rho)        =  0.0017553 slug/ft**3\n"
            "P: Ram Air Temp Recovery    =    1.000\n"
            "S: Std Atmosphere Temp Diff =    0.000 deg C\n"
            "   Reynolds Number/length   =  2.4200381E+06 per foot\n");
}

// A 15 degree warmer day at the same Hc and Vc raises the true airspeed but leaves Mach unchanged,
// because Mach follows from impact and static pressure alone.
TEST(BaromixBatch, WarmerDayAsJson) {
  const Result r = RunBaromix(
      {"--hc", "10000", "--vc", "250kt", "--dtemp", "15", "--format", "json", "--units", "si"});
  EXPECT_EQ(r.status, 0);
  const nlohmann::json json = nlohmann::json::parse(r.out);
  // Dividing by 1.6878 turns ft/sec into knots, as the first test's 421.950 / 250 shows.
  EXPECT_NEAR(json["Vt"].get<double>() / 1.6878, 296.662, 0.001);
  EXPECT_NEAR(json["Mach"].get<double>(), 0.45227, 0.000005);
  // 296.662 kt × 0.514444 ≈ 152.615 m/s.
  EXPECT_NEAR(json["si"]["Vt"].get<double>(), 152.615, 0.001);
}

TEST(BaromixBatch, TableOnStandardInputWithARefusedRow) {
  // The table name "-" reads standard input. The second row's airspeed is negative, so that row is
  // refused.
  const Result r = RunBaromix({"--table", "-"}, "hc[ft],vc[kt]\n10000,250\n10000,-5\n");
  // One refused row makes the exit status 1, yet every row still appears in the output.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "baromix: standard input: 1 of 2 rows refused (see their error column)\n");
  std::istringstream lines(r.out);
  std::string header, first, second, more;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_TRUE(header.starts_with("hc[ft],vc[kt],Hc[ft],")) << header;
  EXPECT_TRUE(header.ends_with(",error")) << header;
  EXPECT_TRUE(first.starts_with("10000,250,10000,")) << first;
  // A trailing comma means an empty error field for the accepted row.
  EXPECT_TRUE(first.ends_with(",")) << first;
  // The error field is quoted as CSV, with each inner quote doubled.
  EXPECT_TRUE(second.ends_with(",\"vc[kt] \"\"-5\"\": must be 0 or more\"")) << second;
  // Exactly a header and two rows, with nothing after them.
  EXPECT_FALSE(std::getline(lines, more));
}

// The statuses checked here are 0 for success, 1 for a refused value or an unreadable table, and 2
// for an unknown option, which gets a one-line message.
TEST(BaromixBatch, ExitStatuses) {
  EXPECT_EQ(RunBaromix({"--mach", "0.8", "--units", "both"}).status, 0);
  const Result refused = RunBaromix({"--oat", "250C"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "baromix: --oat \"250C\": must be from -100 to 200 degrees C\n");
  EXPECT_EQ(refused.out, "");
  const Result usage = RunBaromix({"--altitude", "1"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(std::count(usage.err.begin(), usage.err.end(), '\n'), 1) << usage.err;
  const Result missing = RunBaromix({"--table", "/nonexistent/table.csv"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
