// Any bytes as a data file, in the build's number range (CURVADA87 for the wider one).
//
// The reader either reads the file whole or names the line that broke it; every value it
// takes lies in the range; a fresh data set takes what was read, unnamed slots at (0, 0) and
// counted; the same bytes cut short are refused as too large or read the same; and what was
// read is written by Save and reads back to the same points, also with any fit results.
#include <cmath>
#include <cstring>
#include <string>

#include "dataset/data_file_format.h"
#include "dataset/fitter_formats.h"
#include "fuzz_check.h"

namespace {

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

// What FileInput stores of a file read whole into its fresh data set: PointCount as declared,
// and the slots no line names, as many as the caution counts, read (0, 0).
void CheckStore(const DataFileContents& contents) {
  DataSet fresh;
  fresh.ClearPoints();
  StoreDataFile(contents, fresh);
  FUZZ_CHECK(fresh.HasData && fresh.PointCount == contents.PointCount);
  int empty = 0;
  for (int i = 1; i <= fresh.PointCount; ++i) {
    bool named = false;
    for (const DataFileLine& line : contents.lines) named = named || line.number == i;
    if (!named) {
      FUZZ_CHECK(fresh.XValues[i] == 0 && fresh.FValues[i] == 0);
      ++empty;
    }
  }
  FUZZ_CHECK(UnnamedPoints(contents) == empty);
}

// The same bytes cut at a size limit: the file is refused as too large, or refused for a
// fault before the cut, or read to the same points; no value is taken from a cut token.
void CheckCut(std::string_view text, const DataFileContents& whole, const uint8_t* data,
              size_t size) {
  if (text.empty()) return;
  const size_t at = (size > 2 ? data[0] * 256u + data[1] : 0) % text.size();
  const DataFileContents cut = ParseDataFile(text.substr(0, at), true);
  if (cut.too_large) return;
  FUZZ_CHECK(cut.error == whole.error);
  FUZZ_CHECK(cut.PointCount == whole.PointCount && cut.HeaderLine == whole.HeaderLine);
  FUZZ_CHECK(cut.lines.size() == whole.lines.size());
  for (size_t i = 0; i < cut.lines.size(); ++i) {
    FUZZ_CHECK(cut.lines[i].number == whole.lines[i].number);
    FUZZ_CHECK(cut.lines[i].x == whole.lines[i].x && cut.lines[i].f == whole.lines[i].f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DataFileContents contents = ParseDataFile(text);
  CheckContents(contents);
  if (contents.error.empty()) {
    CheckRoundTrip(contents, data, size);
    CheckStore(contents);
  }
  CheckCut(text, contents, data, size);
  return 0;
}
