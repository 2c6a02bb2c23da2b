// The printer "LPT1": the text file LPT1.TXT in the directory where the program started. It
// is never truncated; every print job is appended whole, form feeds included.
#pragma once

#include <string>

class Printer {
 public:
  // `path`: where the printer's file lives (fixed at start-up).
  explicit Printer(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // Appends one print job. False (and a one-line reason in `error`) when it could not be
  // written whole.
  bool Print(const std::string& job, std::string& error);

 private:
  std::string path_;
};
