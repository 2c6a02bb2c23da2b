// The printer "LPT1": the text file LPT1.TXT in the directory where the program started. It
// is never truncated; every print job is appended whole, form feeds included. When it is a pipe
// or a device, nothing it does (no reader, a reader that stops reading) holds the program; a
// terminal is refused.
#pragma once

#include <string>

#include "numbers/refusal.h"

#include "runtime/bounded_write.h"

class Printer {
 public:
  // `path`: where the printer's file lives (fixed at start-up). `wait_ms`: how long a pipe or
  // device that takes nothing is waited for.
  explicit Printer(std::string path, int wait_ms = kWriteWaitMs)
      : path_(std::move(path)), wait_ms_(wait_ms) {}
  const std::string& Path() const { return path_; }
  // Appends one print job; refused (the printer's file and the reason) when it could not be
  // written whole.
  Outcome<> Print(const std::string& job);

 private:
  std::string path_;
  int wait_ms_;
};
