// A real plot and cursor steps on the terminal display: what each protocol sends.
#include <string>
#include <vector>

#include "plot/plot_test_support.h"
#include "terminal/graphics_display.h"

namespace {

// A clock that shows the picture where the terminal does, before every wait, and lets 100 ms
// pass each time; after each wait on the plot the next key of `steps` is typed (a person's
// pace: every step gets a frame of its own, where keys queued together would be drawn once).
class PresentingClock : public Clock {
 public:
  PresentingClock(GraphicsDisplay*& display, int64_t& now, ScriptedKeyboard& keyboard,
                  std::vector<std::string> steps)
      : display_(display), now_(now), keyboard_(keyboard), steps_(std::move(steps)) {}
  void Sleep(int) override {
    now_ += 100;
    if (display_ && display_->Active()) {
      const std::string bytes = display_->Present(frames.empty());
      if (!bytes.empty()) frames.push_back(bytes.size());
      if (next_ < steps_.size()) keyboard_.Type(steps_[next_++]);
    }
  }
  std::vector<size_t> frames;

 private:
  GraphicsDisplay*& display_;
  int64_t& now_;
  ScriptedKeyboard& keyboard_;
  std::vector<std::string> steps_;
  size_t next_ = 0;
};

TEST(PlotOnTheTerminal, ACursorStepSendsAFewCellsNotThePicture) {
  for (GraphicsProtocol protocol : {GraphicsProtocol::kKitty, GraphicsProtocol::kIterm2,
                                    GraphicsProtocol::kMosaic, GraphicsProtocol::kSixel}) {
    PlotHarness h;
    h.SetPoints({{1, 2}, {2, 5}, {3, 4}, {4, 8}, {5, 7}, {6, 10}});
    h.SetFit({0.2, 0.5, 0.1}, 3.5, 6);
    h.shell.Plot.HorzGrid = h.shell.Plot.VertGrid = true;
    h.shell.Plot.PlotTitle = " ";
    h.shell.Plot.InterpolateOnPlot = true;

    int64_t now = 0;
    DisplayFacts facts;
    facts.protocol = protocol;
    GraphicsDisplay display(h.graphics.Screen, facts, [&] { return now; });
    GraphicsDisplay* shown = &display;
    PresentingClock clock(shown, now, h.keyboard,
                          {"{Right}", "{Right}", "{Right}", "{CtrlRight}", "{CtrlRight}", "{Left}",
                           "{CtrlLeft}", "{Enter}"});
    Console console(h.screen, h.keyboard, clock);
    h.Type("nn");
    h.Play([&] { PlotCommand(console, h.graphics, h.data, h.shell.Plot, true); });

    // The first frame is the whole picture; each step after it one frame.
    ASSERT_EQ(clock.frames.size(), 8u) << ProtocolName(protocol);
    for (size_t i = 1; i < clock.frames.size(); ++i) {
      if (protocol == GraphicsProtocol::kSixel) {
        EXPECT_GT(clock.frames[i], clock.frames[0] / 2) << "sixel sends whole frames";
      } else {
        EXPECT_LE(clock.frames[i], 4096u) << ProtocolName(protocol) << " step " << i;
      }
    }
  }
}

}  // namespace
