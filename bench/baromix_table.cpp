// Time of baromix's table: a CSV of a million flight conditions read, computed and written
// as CSV, the way `baromix --table FILE` does it. Files go to a temporary folder.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "atmosphere/calculator_table.h"

namespace {

// Altitudes up to 40000 ft, airspeeds up to 400 kt, a spread of temperature deviations.
void WriteInput(const std::string& path, long rows) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("hc[ft],vc[kt],dtemp[C]\n", f);
  for (long i = 0; i < rows; ++i) {
    std::fprintf(f, "%ld,%ld,%ld\n", (i * 37) % 40000, 50 + (i * 13) % 350, (i % 41) - 20);
  }
  std::fclose(f);
}

struct Times {
  double wall;
  double cpu;  // user and system time of the process: the figure a busy machine does not inflate
};

Times Seconds(OutputFormat format, UnitSystem units, const std::string& in_path,
              const std::string& out_path, TableOutcome& outcome) {
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  Outcome<BlockReader> in = BlockReader::Open(in_path, FileKinds::kAny);
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  if (in) outcome = RunTable(*in, out, TableSettings{format, units, false, {}, 0});
  std::fclose(out);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC};
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  // TMPDIR chooses the file system: a busy disk measures the disk, not the table.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/baromix-bench-XXXXXX";
  char* folder = mkdtemp(pattern.data());
  if (folder == nullptr) return 1;
  const std::string in_path = std::string(folder) + "/table.csv";
  const std::string out_path = std::string(folder) + "/out";
  WriteInput(in_path, rows);
  struct Case {
    const char* name;
    OutputFormat format;
    UnitSystem units;
  };
  const Case cases[] = {{"csv, imperial", OutputFormat::kCsv, UnitSystem::kImperial},
                        {"csv, both", OutputFormat::kCsv, UnitSystem::kBoth},
                        {"json, both", OutputFormat::kJson, UnitSystem::kBoth}};
  std::printf("%ld rows\n", rows);
  const std::string only = argc > 2 ? argv[2] : "";
  for (const Case& c : cases) {
    if (!only.empty() && only != c.name) continue;
    TableOutcome outcome;
    const Times t = Seconds(c.format, c.units, in_path, out_path, outcome);
    std::printf("%-14s wall %5.2f s, cpu %5.2f s  (%ld rows, %ld refused%s%s)\n", c.name, t.wall,
                t.cpu, outcome.rows, outcome.refused, outcome.problem.empty() ? "" : ", ",
                outcome.problem.c_str());
  }
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  rmdir(folder);
  return 0;
}
