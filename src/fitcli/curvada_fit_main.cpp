// curvada-fit: the batch least-squares polynomial fit from the shell.
#include <csignal>
#include <string>
#include <vector>

#include "fitcli/curvada_fit.h"
#include "runtime/bounded_write.h"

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
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status = RunCurvadaFit(args, out, err);
  if (!out.empty() && !WriteText(1, out)) {
    WriteText(2, "curvada-fit: standard output cannot be written\n");
    return 1;
  }
  if (!err.empty()) WriteText(2, err);
  return status;
}
