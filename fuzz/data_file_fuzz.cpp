// Any bytes as a data file, in the build's number range (CURVADA87 for the wider one).
//
// The reader either reads the file whole or names the line that broke it; every value it
// takes lies in the range; FileInput leaves HasData false after a refusal; and what was read
// is written by Save and reads back to the same points, also with any fit results beside them.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "common/console.h"
#include "common/program_end.h"
#include "common/scripted_keyboard.h"
#include "dataset/data_files.h"
#include "dataset/fitter_formats.h"
#include "fuzz_check.h"

namespace {

std::string g_file;  // where FileInput finds the bytes

// Characters of UTF-8 text: every byte that does not continue a character.
size_t Characters(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

bool RangeValue(Real v) {
  return InRange(v, kFitterRange) && (v == 0 || std::fabs(v) >= kFitterRange.min_magnitude);
}

// The points as a file holds them: the value of the digits written, which is the value
// itself to the field's last digit. (That the digits are the same the file's second writing
// shows: it must equal the first.)
bool SamePoint(Real written, Real read) {
  constexpr int kDecimals = kFieldWidth - 5 - kFitterSci.exponent_digits;
  return std::fabs(read - written) <= std::pow(10.0, -kDecimals) * std::fabs(written);
}

// Fit results of any kind, not-a-number and infinity included, taken from the input's bytes.
Real AnyValue(const uint8_t* data, size_t size, size_t i) {
  if (size < sizeof(Real)) return 0;
  Real v;
  std::memcpy(&v, data + (i * sizeof(Real)) % (size - sizeof(Real) + 1), sizeof v);
  return v;
}

void CheckContents(const DataFileContents& contents) {
  FUZZ_CHECK(contents.PointCount >= 0 && contents.PointCount <= MaxPoints);
  FUZZ_CHECK(Characters(contents.HeaderLine) <= kHeaderLineLength);
  for (const DataFileLine& line : contents.lines) {
    FUZZ_CHECK(line.number >= 1 && line.number <= MaxPoints);
    FUZZ_CHECK(RangeValue(line.x) && RangeValue(line.f));
    // Every value read can be shown: its field holds digits, never "*" or a non-number.
    const std::string shown = Sci(line.x) + Sci(line.f);
    FUZZ_CHECK(shown.find('*') == std::string::npos && !HoldsNonNumber(shown));
  }
  if (contents.error.empty() && contents.PointCount > 0) {
    FUZZ_CHECK(!contents.lines.empty() && contents.lines.back().number == contents.PointCount);
  }
}

// Save writes the points read; FileInput reads them back unchanged.
void CheckRoundTrip(const DataFileContents& contents, const uint8_t* data, size_t size) {
  DataSet first;
  first.ClearPoints();
  StoreDataFile(contents, first);
  const std::string file = FormatDataFile(first);
  FUZZ_CHECK(!HoldsNonNumber(file));
  const DataFileContents back = ParseDataFile(file);
  FUZZ_CHECK(back.error.empty());
  FUZZ_CHECK(back.PointCount == first.PointCount);
  DataSet second;
  second.ClearPoints();
  StoreDataFile(back, second);
  for (int i = 1; i <= first.PointCount; ++i) {
    FUZZ_CHECK(SamePoint(first.XValues[i], second.XValues[i]));
    FUZZ_CHECK(SamePoint(first.FValues[i], second.FValues[i]));
  }
  FUZZ_CHECK(FormatDataFile(second) == file);  // a saved file saves again to itself

  // With a fit held the lines grow and a fit block follows; the points read back the same,
  // and whatever the fit holds, no non-number is written.
  first.HasFit = true;
  size_t k = 0;
  first.CoefficientCount = static_cast<int16_t>(AnyValue(data, size, k++) > 0 ? 15 : 3);
  for (int i = 1; i <= MaxPoints; ++i) {
    first.CalculatedValues[i] = AnyValue(data, size, k++);
    first.Residuals[i] = AnyValue(data, size, k++);
  }
  for (int i = 1; i <= MaxCoefficients; ++i) {
    first.Coefficients[i] = AnyValue(data, size, k++);
    first.CoefficientErrors[i] = AnyValue(data, size, k++);
  }
  first.Xavg = AnyValue(data, size, k++);
  first.Favg = AnyValue(data, size, k++);
  first.CorrelationCoefficient = AnyValue(data, size, k++);
  const std::string with_fit = FormatDataFile(first);
  FUZZ_CHECK(!HoldsNonNumber(with_fit));
  const DataFileContents fit_back = ParseDataFile(with_fit);
  FUZZ_CHECK(fit_back.error.empty() && fit_back.PointCount == first.PointCount);
  DataSet third;
  third.ClearPoints();
  StoreDataFile(fit_back, third);
  FUZZ_CHECK(third.XValues == second.XValues && third.FValues == second.FValues);
}

// FileInput on the bytes, the listing asked for or not: a refused file leaves no data.
void CheckFileInput(const DataFileContents& contents, bool listing) {
  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  Console console(screen, keyboard, clock);
  std::vector<int> keys(g_file.begin(), g_file.end());
  keys.push_back(key::kEnter);
  keys.push_back(listing ? 'Y' : 'N');
  keyboard.TypeCodes(keys);
  DataSet data;
  data.HasData = true;  // what an earlier file left
  data.PointCount = 7;
  data.ClearPoints();
  try {
    ReadDataFile(console, data);
  } catch (const ProgramEnd&) {
    FUZZ_CHECK(!"FileInput asked for more keys than a name and an answer");
  }
  FUZZ_CHECK(keyboard.Empty());
  if (contents.error.empty()) {
    FUZZ_CHECK(data.HasData && data.PointCount == contents.PointCount);
  } else {
    FUZZ_CHECK(!data.HasData && data.PointCount == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_file = std::string(folder) + "/curvada-fuzz-" + std::to_string(getpid()) + ".dat";
  std::atexit([] { unlink(g_file.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DataFileContents contents = ParseDataFile(text);
  CheckContents(contents);
  if (contents.error.empty()) CheckRoundTrip(contents, data, size);

  std::ofstream(g_file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
  CheckFileInput(contents, size > 0 && data[size - 1] % 2 == 0);
  return 0;
}
