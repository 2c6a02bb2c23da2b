// What every fuzz target shares: a check that stops the run with the failed condition, and the
// tests for text that shows a non-number.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A failed invariant ends the run; libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// True when `text` holds "nan" or "inf" in any case: what a formatter lets through when it
// writes a non-number as the C library would.
inline bool HoldsNonNumber(std::string_view text) {
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    char a = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
    if ((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f')) return true;
  }
  return false;
}
