// curvada-fit: the batch least-squares polynomial fit from the shell.
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fitcli/curvada_fit.h"
#include "runtime/bounded_write.h"
#include "runtime/exception_reason.h"

namespace {

// Writes all of `text` to `fd`; false when it could not.
bool WriteText(int fd, const std::string& text) {
  int err = 0;
  return WriteAll(fd, text, -1, err);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away is a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::string err;
  int status = 1;
  try {
    // The progress line goes only to a terminal, never into a pipe or a file.
    std::function<void(std::string_view)> terminal;
    if (isatty(2)) terminal = [](std::string_view bytes) { WriteText(2, std::string(bytes)); };
    status = RunCurvadaFit(
        std::vector<std::string>(argv + 1, argv + argc), err,
        [](const std::string& report) { return WriteText(1, report); }, terminal);
  } catch (...) {
    // The run's own steps turn exceptions into refusals; this is the last edge.
    WriteText(2, "curvada-fit: " + CurrentExceptionReason() + "\n");
    return 1;
  }
  if (!err.empty()) WriteText(2, err);
  return status;
}
