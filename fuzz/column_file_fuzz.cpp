// Any bytes as a column file, with the default columns and with columns chosen by name and by
// number, in both number ranges and with the interactive point limit, and as a column of X.
//
// The reader either gives points or one error: points come in X and F(X) pairs inside the
// range, no more than the limit, from columns that exist; an error is one line that names a
// line of the file (or an option) and carries no control character. The line limit that readers
// apply while reading (runtime/block_reader.h), fed the same bytes in blocks cut where the input
// says, refuses exactly the first line longer than the limit, whatever the cuts; and the column
// reader fed those blocks, its points spilled beyond two, reads what it reads of the whole text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/column_file.h"
#include "fuzz_check.h"
#include "runtime/block_reader.h"

namespace {

void Check(std::string_view text, const ColumnChoice& choice, const RealRange& range,
           size_t limit) {
  const Outcome<ColumnData> r = ReadColumnFile(text, choice, range, limit);
  if (r) {
    const ColumnData& d = *r;
    FUZZ_CHECK(!d.x.empty() && (choice.x_only ? d.y.empty() : d.x.size() == d.y.size()));
    FUZZ_CHECK(limit == 0 || d.x.size() <= limit);
    FUZZ_CHECK(d.x_column >= 1 && (choice.x_only || d.y_column >= 1));
    for (size_t i = 0; i < d.x.size(); ++i)
      FUZZ_CHECK(InRange(d.x[i], range) && (choice.x_only || InRange(d.y[i], range)));
    return;
  }
  const Refusal& refusal = r.refusal();
  FUZZ_CHECK(!refusal.why.empty());
  FUZZ_CHECK(refusal.where.empty() || refusal.where.starts_with("line "));
  FUZZ_CHECK(refusal.what.empty() || refusal.what == "x" || refusal.what == "y");
  for (char c : refusal.why) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127);
}

// The first line (1-based) longer than `limit` bytes, counted directly; 0 when there is none.
size_t FirstLongLine(std::string_view text, size_t limit) {
  size_t line = 1;
  for (size_t start = 0;; ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > limit) return line;
    if (end == text.size()) return 0;
    start = end + 1;
  }
}

void CheckLineLimit(std::string_view text) {
  constexpr size_t kLimit = 64;
  LineLimit limit(kLimit);
  Outcome<> taken = Accepted();
  // Block sizes from the input's own bytes, 1 to 256.
  for (size_t at = 0, i = 0; at < text.size() && taken; ++i) {
    const size_t size = 1 + static_cast<unsigned char>(text[i % text.size()]);
    taken = limit.Take(text.substr(at, size));
    at += size;
  }
  const size_t expected = FirstLongLine(text, kLimit);
  FUZZ_CHECK(bool(taken) == (expected == 0));
  if (!taken) FUZZ_CHECK(taken.refusal().where == "line " + std::to_string(expected));
}

// A spill in memory, each one its own.
class MemorySpill : public PointSpill {
 public:
  void Write(const char* bytes, size_t n) override {
    bytes_.insert(bytes_.end(), bytes, bytes + n);
  }
  void ReadAt(uint64_t offset, char* bytes, size_t n) const override {
    FUZZ_CHECK(offset + n <= bytes_.size());
    std::memcpy(bytes, bytes_.data() + offset, n);
  }

 private:
  std::vector<char> bytes_;
};

// The reader fed blocks of 1 to 256 bytes (sizes from the input), spilling beyond two points,
// gives the whole text's result: the same refusal, or the same points and columns.
void CheckPieces(std::string_view text, const ColumnChoice& choice) {
  const Outcome<ColumnData> whole = ReadColumnFile(text, choice, kDoubleRange);
  ColumnFileReader reader(choice, kDoubleRange, 0, 2,
                          [] { return std::make_unique<MemorySpill>(); });
  for (size_t at = 0, i = 0; at < text.size(); ++i) {
    const size_t size = 1 + static_cast<unsigned char>(text[(i * 7) % text.size()]);
    if (!reader.Take(text.substr(at, size))) break;
    at += size;
  }
  const Outcome<ColumnPoints> pieces = reader.Finish();
  FUZZ_CHECK(bool(whole) == bool(pieces));
  if (!whole) {
    FUZZ_CHECK(whole.refusal() == pieces.refusal());
    return;
  }
  FUZZ_CHECK(whole->x_column == pieces->facts.x_column &&
             whole->y_column == pieces->facts.y_column);
  FUZZ_CHECK(whole->SkippedLines() == pieces->facts.SkippedLines());
  size_t row = 0;
  pieces->points.ForEachBlock([&](const PointBlock& block) {
    for (size_t i = 0; i < block.size; ++i, ++row) {
      FUZZ_CHECK(row < whole->x.size() && block.Field(0)[i] == whole->x[row]);
      if (!choice.x_only) FUZZ_CHECK(block.Field(1)[i] == whole->y[row]);
    }
    return true;
  });
  FUZZ_CHECK(row == whole->x.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)DetectFileKind(text);
  CheckLineLimit(text);
  Check(text, {}, kDoubleRange, 0);
  Check(text, {}, kSixByteRange, 300);
  Check(text, {"2", "1"}, kDoubleRange, 0);
  ColumnChoice european;
  european.mark = DecimalMark::kComma;
  european.skip_missing = true;
  european.skip = 1;
  Check(text, european, kDoubleRange, 0);
  ColumnChoice x_only;  // an --at-file
  x_only.x_only = true;
  Check(text, x_only, kDoubleRange, 0);
  // A name taken from the input's first line, as a user would type a header name.
  std::string_view first = text.substr(0, text.find_first_of(",;\t \n"));
  Check(text, {"", std::string(first.substr(0, 40))}, kDoubleRange, 0);
  CheckPieces(text, {});
  CheckPieces(text, european);
  return 0;
}
