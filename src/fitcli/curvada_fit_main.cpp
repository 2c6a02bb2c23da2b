// curvada-fit: the batch least-squares polynomial fit from the shell.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "fitcli/curvada_fit.h"

namespace {

// Writes all of `text` to `fd`; false when it could not.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away is a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int status = RunCurvadaFit(args, out, err);
  if (!out.empty() && !WriteAll(1, out)) {
    WriteAll(2, "curvada-fit: standard output cannot be written\n");
    return 1;
  }
  if (!err.empty()) WriteAll(2, err);
  return status;
}
