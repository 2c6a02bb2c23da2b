// Bytes the terminal receives for the curve fitter's screens: the first frame, one key that
// redraws the menu screen, and keys that change a single row. The renderer must send only
// what changed.
#include <cstdio>
#include <string>

#include "runtime/program_end.h"
#include "shell/commands.h"
#include "terminal/screen_renderer.h"
#include "testing/scripted_keyboard.h"

namespace {

// Renders after every key the loop reads, recording the bytes of each frame.
class MeasuredKeys : public Keyboard {
 public:
  MeasuredKeys(const TextScreen& screen, std::vector<std::string> steps)
      : screen_(screen), steps_(std::move(steps)) {}
  bool KeyAvailable() override { return next_ < steps_.size(); }
  void WaitForKey() override { Frame(); }
  int ReadKey() override {
    Frame();
    if (pending_.empty()) {
      if (next_ >= steps_.size()) throw ProgramEnd{EndKind::kEndOfInput, 0};
      label_ = "key " + steps_[next_];
      printed_ = false;
      std::vector<int> codes = KeyScript(steps_[next_++]);
      pending_.assign(codes.begin(), codes.end());
    }
    int code = pending_.front();
    pending_.erase(pending_.begin());
    return code;
  }
  void Frame() {
    if (printed_) return;
    printed_ = true;
    std::string bytes = renderer_.Render(screen_);
    std::printf("%-34s %6zu bytes\n", label_.c_str(), bytes.size());
  }

 private:
  const TextScreen& screen_;
  std::vector<std::string> steps_;
  size_t next_ = 0;
  std::vector<int> pending_;
  std::string label_ = "first frame (notice screen)";
  bool printed_ = false;
  ScreenRenderer renderer_;
};

}  // namespace

int main() {
  TextScreen screen;
  // Enter redraws the menu screen; E without data changes row 1; G without data likewise.
  MeasuredKeys keys(screen, {"{Enter}", "e", "{Enter}", "g", "{Enter}"});
  ManualClock clock;
  Console console(screen, keys, clock);
  DataSet data;
  ShellState shell;
  Printer printer("/dev/null");
  Graphics graphics;
  CurveFitter fitter{console, data, shell, printer, graphics};
  std::printf("%-34s %12s\n", "after the key", "sent");
  try {
    CommandLoop(fitter, true);
  } catch (const ProgramEnd&) {
  }
  return 0;
}
