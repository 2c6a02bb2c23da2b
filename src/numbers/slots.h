// Fixed-capacity arrays indexed from 1, as the records of both programs are.
#pragma once

#include <array>
#include <cassert>

template <class T, int N>
class Slots {
 public:
  static constexpr int kCapacity = N;
  T& operator[](int i) {
    assert(i >= 1 && i <= N);
    return values_[i - 1];
  }
  const T& operator[](int i) const {
    assert(i >= 1 && i <= N);
    return values_[i - 1];
  }
  void Fill(const T& value) { values_.fill(value); }
  bool operator==(const Slots&) const = default;

 private:
  std::array<T, N> values_{};
};
