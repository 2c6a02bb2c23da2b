// The points of a file as they are read, in bounded memory: rows of up to four numbers (X, F(X)
// and what else a reader keeps), held in memory up to a limit and, beyond it, all of them in a
// spill (byte storage the caller supplies, a temporary file in practice) written once in blocks
// and read back block by block, so that a pass over 10^8 points costs one block of memory.
// Pure: the spill is an interface; its failures are exceptions (std::runtime_error), because
// they can only be the machine's (a full disk), never the data's.
//
// Spill layout: block b holds rows b * kBlockPoints onward, each field's values together
// (field 0 of every row of the block, then field 1, ...), at byte offset b * kBlockPoints *
// fields * 8; only the last block may be short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// Points held in memory before the store spills: 2^21 rows of X and F(X) are 32 MiB.
inline constexpr size_t kMemoryPoints = size_t{1} << 21;
// Rows in a block of the spill, and in a block a pass is given.
inline constexpr size_t kBlockPoints = 8192;
inline constexpr int kMaxPointFields = 4;

// Storage written once, from the start, and read back at any offset already written.
class PointSpill {
 public:
  virtual ~PointSpill() = default;
  // Appends n bytes; throws std::runtime_error when they cannot be written.
  virtual void Write(const char* bytes, size_t n) = 0;
  // Reads n bytes from `offset`; throws std::runtime_error when they cannot be read.
  virtual void ReadAt(uint64_t offset, char* bytes, size_t n) const = 0;
};

// Consecutive rows: size rows from row `first`, each field's values together.
struct PointBlock {
  size_t first = 0;
  size_t size = 0;
  std::array<const double*, kMaxPointFields> fields{};
  std::span<const double> Field(int f) const { return {fields[f], size}; }
};

class PointStore {
 public:
  using SpillMaker = std::function<std::unique_ptr<PointSpill>()>;

  // A store of rows of `fields` numbers (1..kMaxPointFields). Beyond `memory_points` rows it
  // spills through `make_spill`; without one it keeps every row in memory.
  explicit PointStore(int fields, size_t memory_points = kMemoryPoints, SpillMaker make_spill = {});
  PointStore(PointStore&&) = default;
  PointStore& operator=(PointStore&&) = default;

  // Appends one row of Fields() numbers.
  void Append(std::span<const double> row);

  size_t Size() const { return size_; }
  int Fields() const { return fields_; }
  // True while every row is in memory (Field() is then valid).
  bool InMemory() const { return !spill_; }
  // Every row's value of field f; only while InMemory().
  std::span<const double> Field(int f) const { return memory_[f]; }

  // Hands the rows to `take`, block by block, in order, while it returns true. The block lives
  // until `take` returns.
  void ForEachBlock(const std::function<bool(const PointBlock&)>& take) const;

  // The store of the fields listed, in that order, of the rows whose values there are all
  // numbers (a NaN marks a value that is missing), with the same memory limit and spill.
  PointStore Selected(std::span<const int> fields) const;

 private:
  // Writes the whole blocks of the rows kept in memory_ to the spill and keeps the rest.
  void Flush();

  int fields_;
  size_t memory_points_;
  SpillMaker make_spill_;
  std::unique_ptr<PointSpill> spill_;
  // Every row while in memory; once spilled, the rows not yet written (less than a block).
  std::array<std::vector<double>, kMaxPointFields> memory_;
  size_t size_ = 0;
  size_t spilled_ = 0;  // rows written to the spill
};
