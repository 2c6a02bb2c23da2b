// The progress line: shown from the first update after a second, updated every quarter second.
#include "fitcli/progress_line.h"

#include <cmath>
#include <cstdio>

namespace {

// A quick input shows no line at all. After the first second, Read rewrites the line at most every
// 250 ms.
constexpr auto kFirstShown = std::chrono::seconds(1);
constexpr auto kUpdateEvery = std::chrono::milliseconds(250);
// Carriage return, then erase to the end of the line.
constexpr std::string_view kErase = "\r\x1b[K";

}  // namespace

std::string ProgressText(size_t rows, double seconds, bool fitting) {
  std::string text = "curvada-fit: " + std::to_string(rows) + " points read";
  if (seconds > 0) {
    char rate[32];
    // Millions of rows a second, to one decimal: 12,345,678 rows in 4 s gives "3.1". The seconds >
    // 0 check keeps a zero time from dividing.
    std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(rows) / seconds / 1e6);
    text += std::string(", ") + rate + " million a second";
  }
  if (fitting) text += "; fitting";
  return text;
}

ProgressLine::ProgressLine(std::function<void(std::string_view)> write, Clock::time_point start)
    : write_(std::move(write)), start_(start), last_(start) {}

// Erasing on destruction means that leaving early never leaves a stale line above the output.
ProgressLine::~ProgressLine() {
  Clear();
}

void ProgressLine::Read(size_t rows, Clock::time_point now) {
  // last_ moves only when the line is drawn, so the 250 ms spacing is measured between updates
  // actually shown.
  if (!write_ || now - start_ < kFirstShown || (shown_ && now - last_ < kUpdateEvery)) return;
  last_ = now;
  Show(ProgressText(rows, std::chrono::duration<double>(now - start_).count(), false));
}

// The quarter-second limit is not applied here, so "fitting" always appears once the first second
// has passed, even just after a Read.
void ProgressLine::Fitting(size_t rows, Clock::time_point now) {
  if (!write_ || now - start_ < kFirstShown) return;
  Show(ProgressText(rows, std::chrono::duration<double>(now - start_).count(), true));
}

void ProgressLine::Clear() {
  // shown_ becomes true only through Show, which runs only with a writer. So Clear never calls an
  // empty write_ and writes nothing if no line was drawn.
  if (!shown_) return;
  write_(kErase);
  shown_ = false;
}

void ProgressLine::Show(const std::string& text) {
  // Each write starts with the erase, so a shorter text leaves nothing of a longer one behind.
  write_(std::string(kErase) + text);
  shown_ = true;
}
