// curvada-fit's input: the file's kind decides its reader.
#include "fitcli/fit_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dataset/data_file_format.h"
#include "text/message_text.h"

namespace {

std::string ColumnName(const ColumnData& data, int column) {
  std::string s = "column " + std::to_string(column);
  if (column <= static_cast<int>(data.names.size())) s += " " + Quoted(data.names[column - 1]);
  return s;
}

FitInputResult DataFilePoints(std::string_view text) {
  FitInputResult out;
  DataFileContents contents = ParseDataFile(text);
  if (!contents.error.empty()) {
    out.error = contents.error;
    return out;
  }
  FitInput input;
  input.x.assign(contents.PointCount, 0.0);
  input.y.assign(contents.PointCount, 0.0);
  // As F stores them: each point in the slot its number names.
  for (const DataFileLine& line : contents.lines) {
    if (line.number > contents.PointCount) continue;
    input.x[line.number - 1] = line.x;
    input.y[line.number - 1] = line.f;
  }
  input.description = "a curvada data file";
  input.header = contents.HeaderLine;
  out.input = std::move(input);
  return out;
}

}  // namespace

FitInputResult PointsOfText(std::string_view text, const ColumnChoice& choice) {
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > kMaxInputLineBytes) {
      FitInputResult out;
      out.error = "line " + std::to_string(line) + " is longer than " +
                  std::to_string(kMaxInputLineBytes) + " characters";
      return out;
    }
    start = end + 1;
  }
  if (DetectFileKind(text) == FileKind::kDataFile) {
    // Its X and F(X) are fixed by the format: a column asked for would be silently ignored.
    if (!choice.x.empty() || !choice.y.empty()) {
      FitInputResult out;
      out.error = std::string(choice.x.empty() ? "--y" : "--x") +
                  ": a curvada data file has no columns to choose";
      return out;
    }
    return DataFilePoints(text);
  }
  FitInputResult out;
  ColumnFileResult columns = ReadColumnFile(text, choice, kDoubleRange);
  if (!columns.data) {
    const ColumnFileError& e = columns.error;
    if (!e.option.empty()) out.error = "--" + e.option + ": ";
    if (e.line > 0) out.error += "line " + std::to_string(e.line) + ": ";
    out.error += e.what;
    return out;
  }
  ColumnData& data = *columns.data;
  FitInput input;
  input.description =
      "X: " + ColumnName(data, data.x_column) + ", F(X): " + ColumnName(data, data.y_column);
  input.header = data.header_line;
  input.x = std::move(data.x);
  input.y = std::move(data.y);
  out.input = std::move(input);
  return out;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  const bool standard_input = path == "-";
  int fd = standard_input ? dup(0) : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    close(fd);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    error = "is a folder";
    return std::nullopt;
  }
  if (!standard_input && !S_ISREG(st.st_mode)) {
    close(fd);
    error = "it is not a regular file";
    return std::nullopt;
  }
  // A pipe opened without blocking (so that opening it cannot hang) is read blocking.
  if (!standard_input) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      close(fd);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}
