// The rescue file. Its name is found by creating files exclusively, so an existing file is
// never touched; the same routine serves the fault handler, so it uses only open, write and
// close on buffers prepared in advance.
#include "shell/rescue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dataset/data_file_format.h"
#include "text/safe_text.h"

namespace {

constexpr int kMaxRescueNames = 999;
constexpr size_t kPathCapacity = 4200;

// Where the rescue goes: the start-up directory, or the home directory when that one cannot
// take it (removed, read-only, full).
char g_directory[kPathCapacity] = "";
char g_home[kPathCapacity] = "";
// The fault handler's copy of the data file, and whether one is held.
char* g_copy = nullptr;
// The size is what the handler trusts: 0 while the copy is being replaced, and no write of the
// copy may move across its stores (a fault may land in the middle of the update).
std::atomic<size_t> g_copy_size{0};
static_assert(std::atomic<size_t>::is_always_lock_free);
size_t g_copy_capacity = 0;
unsigned long long g_copy_hash = 0;
char g_report_line[kPathCapacity + 64];

void Append(char*& p, const char* end, const char* text) {
  while (*text && p < end) *p++ = *text++;
}

// Builds `directory`/CURVADA-RESCUE[-n].dat into `path` (NUL-terminated).
void RescueName(char* path, const char* directory, int n) {
  char* p = path;
  const char* end = path + kPathCapacity - 1;
  Append(p, end, directory);
  if (p > path && p[-1] != '/') Append(p, end, "/");
  Append(p, end, "CURVADA-RESCUE");
  if (n > 1) {
    char digits[8];
    int k = 0;
    for (; n > 0; n /= 10) digits[k++] = static_cast<char>('0' + n % 10);
    Append(p, end, "-");
    while (k > 0 && p < end) *p++ = digits[--k];
  }
  Append(p, end, ".dat");
  *p = 0;
}

// Creates the first free rescue name in `directory` and writes `content` whole into it.
// Async-signal-safe.
bool WriteNewRescueIn(const char* directory, const char* content, size_t size, char* path) {
  for (int n = 1; n <= kMaxRescueNames; ++n) {
    RescueName(path, directory, n);
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    size_t done = 0;
    while (done < size) {
      ssize_t w = write(fd, content + done, size - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    const bool whole = done == size && close(fd) == 0;
    if (!whole) unlink(path);  // half a rescue would pass for the points
    return whole;
  }
  return false;
}

// The same in the start-up directory, or else in the home directory. Async-signal-safe.
bool WriteNewRescue(const char* directory, const char* home, const char* content, size_t size,
                    char* path) {
  if (directory[0] != 0 && WriteNewRescueIn(directory, content, size, path)) return true;
  return home != nullptr && home[0] != 0 && WriteNewRescueIn(home, content, size, path);
}

// "Your data were saved in: PATH" or "Your data could NOT be saved in: DIRECTORY", the host's
// name in its safe rendering (the fault handler writes this line straight to the terminal).
void ReportLine(char* line, const char* end, bool saved, const char* where) {
  char* p = line;
  Append(p, end, saved ? "Your data were saved in: " : "Your data could NOT be saved in: ");
  p = AppendSafeText(p, end, where);
  *p = 0;
}

// FNV-1a over what the rescue file shows of one data set, mixed into `h`.
unsigned long long HashOf(const DataSet& data, unsigned long long h) {
  auto mix = [&h](const void* bytes, size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  mix(&data.PointCount, sizeof data.PointCount);
  mix(&data.HasData, sizeof data.HasData);
  mix(&data.HasFit, sizeof data.HasFit);
  for (int i = 1; i <= data.PointCount && i <= MaxPoints; ++i) {
    mix(&data.XValues[i], sizeof(Real));
    mix(&data.FValues[i], sizeof(Real));
  }
  if (data.HasFit) {
    mix(&data.CoefficientCount, sizeof data.CoefficientCount);
    mix(&data.Coefficients, sizeof data.Coefficients);
    mix(&data.CoefficientErrors, sizeof data.CoefficientErrors);
    mix(&data.CalculatedValues, sizeof data.CalculatedValues);
    mix(&data.Residuals, sizeof data.Residuals);
    mix(&data.Xavg, sizeof(Real) * 1);
    mix(&data.Favg, sizeof(Real) * 1);
    mix(&data.CorrelationCoefficient, sizeof(Real));
  }
  return h;
}

unsigned long long HashOf(const DataSet& held, const DataSet* incoming) {
  const unsigned long long h = HashOf(held, 1469598103934665603ull);
  return incoming ? HashOf(*incoming, h * 31 + 1) : h;
}

// One data set in the data file format, with the points counted so far, even mid-entry.
std::string Formatted(const DataSet& data) {
  DataSet held = data;
  held.PointCount =
      static_cast<int16_t>(std::min<int>(std::max<int>(data.PointCount, 0), MaxPoints));
  return FormatDataFile(held);
}

// The rescue file's text: the held data set first, which is what a reader takes; while K or F
// runs, the points collected so far follow as a second data set. "" when nothing is held.
std::string RescueContent(const DataSet& held, const DataSet* incoming) {
  std::string content;
  if (HoldsPoints(held)) content = Formatted(held);
  // Keyboard entry counts a point only once it is typed whole.
  if (incoming && incoming->PointCount > 0) content += Formatted(*incoming);
  return content;
}

}  // namespace

bool HoldsPoints(const DataSet& data) {
  if (data.PointCount <= 0) return false;
  if (data.HasData) return true;
  // Points entered before HasData is set again (the editor's Insert dialog after every point
  // was deleted) count.
  for (int i = 1; i <= data.PointCount && i <= MaxPoints; ++i) {
    if (data.XValues[i] != 0 || data.FValues[i] != 0) return true;
  }
  return false;
}

std::string WriteRescueFile(const DataSet& data, const DataSet* incoming,
                            const std::string& start_directory) {
  const std::string content = RescueContent(data, incoming);
  if (content.empty()) return "";
  char path[kPathCapacity];
  if (!WriteNewRescue(start_directory.c_str(), std::getenv("HOME"), content.data(), content.size(),
                      path))
    return "";
  return path;
}

std::string RescueReportLine(const DataSet& data, const DataSet* incoming,
                             const std::string& start_directory) {
  if (RescueContent(data, incoming).empty()) return "";
  const std::string path = WriteRescueFile(data, incoming, start_directory);
  char line[kPathCapacity + 64];
  ReportLine(line, line + sizeof line - 1, !path.empty(),
             path.empty() ? start_directory.c_str() : path.c_str());
  return line;
}

void PrepareFaultRescue(const std::string& start_directory) {
  std::strncpy(g_directory, start_directory.c_str(), sizeof g_directory - 1);
  if (const char* home = std::getenv("HOME")) std::strncpy(g_home, home, sizeof g_home - 1);
}

void KeepFaultRescueCopy(const DataSet& data, const DataSet* incoming) {
  const unsigned long long hash = HashOf(data, incoming);
  if (hash == g_copy_hash && g_copy_size > 0) return;
  const std::string content = RescueContent(data, incoming);
  if (content.empty()) {
    g_copy_size = 0;
    g_copy_hash = 0;
    return;
  }
  if (content.size() > g_copy_capacity) {
    // The handler only reads g_copy: set the size to 0 while the buffer is replaced.
    g_copy_size = 0;
    delete[] g_copy;
    g_copy_capacity = content.size() * 2;
    g_copy = new char[g_copy_capacity];
  }
  g_copy_size = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(g_copy, content.data(), content.size());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_copy_size = content.size();
  g_copy_hash = hash;
}

const char* RescueFromFault() {
  const size_t size = g_copy_size;
  if (size == 0) return nullptr;
  char path[kPathCapacity];
  const bool saved = WriteNewRescue(g_directory, g_home, g_copy, size, path);
  char* end = g_report_line + sizeof g_report_line - 2;
  ReportLine(g_report_line, end, saved, saved ? path : g_directory);
  char* p = g_report_line + std::strlen(g_report_line);
  *p++ = '\n';
  *p = 0;
  return g_report_line;
}
