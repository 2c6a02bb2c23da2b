// The point store: rows appended in memory, then, past the memory limit, written to the spill
// in blocks (point_store.h gives the layout) and read back one block at a time into a buffer of
// one block, so that the memory a pass takes never grows with the number of points.
#include "dataset/point_store.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

PointStore::PointStore(int fields, size_t memory_points, SpillMaker make_spill)
    : fields_(std::clamp(fields, 1, kMaxPointFields)),
      memory_points_(std::max<size_t>(memory_points, 1)),
      make_spill_(std::move(make_spill)) {}

void PointStore::Append(std::span<const double> row) {
  // The spill starts before the first row beyond the limit is added, so that no vector grows
  // past the limit (a vector that doubled would hold twice the memory for a moment).
  if (!spill_ && make_spill_ && size_ == memory_points_) {
    spill_ = make_spill_();
    Flush();
    // The memory of the first rows goes back to the system; a block's worth is kept.
    for (int f = 0; f < fields_; ++f) {
      std::vector<double> block(memory_[f]);
      block.reserve(kBlockPoints);
      memory_[f].swap(block);
    }
  }
  for (int f = 0; f < fields_; ++f) memory_[f].push_back(row[f]);
  ++size_;
  if (spill_ && memory_[0].size() == kBlockPoints) Flush();
}

void PointStore::Flush() {
  const size_t rows = memory_[0].size();
  const size_t whole = rows - rows % kBlockPoints;
  for (size_t start = 0; start < whole; start += kBlockPoints) {
    const size_t n = std::min(kBlockPoints, whole - start);
    for (int f = 0; f < fields_; ++f)
      spill_->Write(reinterpret_cast<const char*>(memory_[f].data() + start), n * sizeof(double));
  }
  for (int f = 0; f < fields_; ++f)
    memory_[f].erase(memory_[f].begin(), memory_[f].begin() + static_cast<long>(whole));
  spilled_ += whole;
}

void PointStore::ForEachBlock(const std::function<bool(const PointBlock&)>& take) const {
  PointBlock block;
  if (!spill_) {
    for (size_t start = 0; start < size_; start += kBlockPoints) {
      block.first = start;
      block.size = std::min(kBlockPoints, size_ - start);
      for (int f = 0; f < fields_; ++f) block.fields[f] = memory_[f].data() + start;
      if (!take(block)) return;
    }
    return;
  }
  std::vector<double> buffer(kBlockPoints * fields_);
  for (size_t start = 0; start < spilled_; start += kBlockPoints) {
    block.first = start;
    block.size = std::min(kBlockPoints, spilled_ - start);
    const uint64_t offset = static_cast<uint64_t>(start) * fields_ * sizeof(double);
    spill_->ReadAt(offset, reinterpret_cast<char*>(buffer.data()),
                   block.size * fields_ * sizeof(double));
    for (int f = 0; f < fields_; ++f) block.fields[f] = buffer.data() + f * block.size;
    if (!take(block)) return;
  }
  // The rows not yet written: fewer than a block.
  if (size_ > spilled_) {
    block.first = spilled_;
    block.size = size_ - spilled_;
    for (int f = 0; f < fields_; ++f) block.fields[f] = memory_[f].data();
    take(block);
  }
}

PointStore PointStore::Selected(std::span<const int> fields) const {
  const int count = static_cast<int>(fields.size());
  PointStore out(count, memory_points_, make_spill_);
  std::array<double, kMaxPointFields> row{};
  ForEachBlock([&](const PointBlock& block) {
    for (size_t i = 0; i < block.size; ++i) {
      bool numbers = true;
      for (int f = 0; f < count; ++f) {
        row[f] = block.fields[fields[f]][i];
        numbers = numbers && !std::isnan(row[f]);
      }
      if (numbers) out.Append(std::span<const double>(row.data(), count));
    }
    return true;
  });
  return out;
}
