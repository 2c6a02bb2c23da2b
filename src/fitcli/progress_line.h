// The progress line: for an input that takes more than about a second, one line on a terminal's
// standard error with the points read and the rate ("curvada-fit: 12345678 points read, 3.1
// million a second"), rewritten in place (carriage return, erase to the end of the line) at most
// four times a second, then "fitting" once the input is read, and erased before the result is
// written. The caller gives a writer only when standard error is a terminal: in a pipe or a file
// nothing is written at all.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `write` sends bytes to the terminal; empty: no line, ever.
  explicit ProgressLine(std::function<void(std::string_view)> write,
                        Clock::time_point start = Clock::now());
  ~ProgressLine();

  // `rows` points read by `now`.
  void Read(size_t rows, Clock::time_point now = Clock::now());
  // The input is read (`rows` points): the line, if shown, says the fit is under way.
  void Fitting(size_t rows, Clock::time_point now = Clock::now());
  // Erases the line if it was shown.
  void Clear();

 private:
  void Show(const std::string& text);

  std::function<void(std::string_view)> write_;
  Clock::time_point start_, last_;
  bool shown_ = false;
};

// The line's text for `rows` points read in `seconds`.
std::string ProgressText(size_t rows, double seconds, bool fitting);
