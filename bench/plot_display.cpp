// Bytes the terminal receives for a plot and for each step of the interpolation cursor, in
// every display mode, and the time to encode one whole frame.
//
// The plot: six points, a quadratic fit, sparse horizontal and vertical grids, the cursor's
// readout on row 1; then 20 single steps, 10 big steps and 10 steps back. Every step gets a
// frame of its own (the clock lets 100 ms pass at each wait).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/plot_command.h"
#include "runtime/program_end.h"
#include "terminal/graphics_display.h"
#include "testing/scripted_keyboard.h"

namespace {

class PresentingClock : public Clock {
 public:
  PresentingClock(GraphicsDisplay& display, int64_t& now) : display_(display), now_(now) {}
  void Sleep(int) override {
    now_ += 100;
    if (!display_.Active()) return;
    const std::string bytes = display_.Present(frames.empty());
    if (!bytes.empty()) frames.push_back(bytes.size());
  }
  std::vector<size_t> frames;

 private:
  GraphicsDisplay& display_;
  int64_t& now_;
};

void Plot(Graphics& graphics, Console& console, PlotSettings& settings) {
  DataSet data;
  const Real points[][2] = {{1, 2}, {2, 5}, {3, 4}, {4, 8}, {5, 7}, {6, 10}};
  for (int i = 1; i <= 6; ++i) {
    data.XValues[i] = points[i - 1][0];
    data.FValues[i] = points[i - 1][1];
  }
  data.PointCount = 6;
  data.HasData = data.HasFit = true;
  data.CoefficientCount = 3;
  data.Coefficients[1] = 0.2;
  data.Coefficients[2] = 0.5;
  data.Coefficients[3] = 0.1;
  data.Xavg = 3.5;
  data.Favg = 6;
  try {
    PlotCommand(console, graphics, data, settings, true);
  } catch (const ProgramEnd&) {
  }
}

std::string StepKeys() {
  std::string keys = "nn";
  for (int i = 0; i < 20; ++i) keys += "{Right}";
  for (int i = 0; i < 10; ++i) keys += "{CtrlRight}";
  for (int i = 0; i < 10; ++i) keys += "{Left}";
  return keys + "{Enter}";
}

}  // namespace

int main() {
  struct Mode {
    const char* name;
    GraphicsProtocol protocol;
    int cell_width, cell_height;
    MosaicSymbols symbols;
    bool sixel_at_cursor = false;
  };
  const Mode modes[] = {
      {"kitty", GraphicsProtocol::kKitty, 8, 14, MosaicSymbols::kQuadrants},
      {"iterm2", GraphicsProtocol::kIterm2, 8, 14, MosaicSymbols::kQuadrants},
      {"sixel 8x14", GraphicsProtocol::kSixel, 8, 14, MosaicSymbols::kQuadrants},
      {"sixel 10x20", GraphicsProtocol::kSixel, 10, 20, MosaicSymbols::kQuadrants},
      {"xterm 8x14", GraphicsProtocol::kSixel, 8, 14, MosaicSymbols::kQuadrants, true},
      {"xterm 10x20", GraphicsProtocol::kSixel, 10, 20, MosaicSymbols::kQuadrants, true},
      {"quadrants", GraphicsProtocol::kMosaic, 8, 14, MosaicSymbols::kQuadrants},
      {"sextants", GraphicsProtocol::kMosaic, 8, 14, MosaicSymbols::kSextants},
  };
  std::printf("%-12s %12s %14s %14s %16s\n", "mode", "plot bytes", "step bytes avg",
              "step bytes max", "encode ms/frame");
  for (const Mode& mode : modes) {
    TextScreen screen;
    ScriptedKeyboard keyboard(StepKeys());
    Graphics graphics;
    graphics.GraphDriver = kEgaDriver;
    PlotSettings settings;
    settings.HorzGrid = settings.VertGrid = true;
    settings.PlotTitle = " ";
    settings.InterpolateOnPlot = true;
    int64_t now = 0;
    DisplayFacts facts;
    facts.protocol = mode.protocol;
    facts.cell_width = mode.cell_width;
    facts.cell_height = mode.cell_height;
    facts.symbols = mode.symbols;
    facts.sixel_at_cursor = mode.sixel_at_cursor;
    GraphicsDisplay display(graphics.Screen, facts, [&] { return now; });
    PresentingClock clock(display, now);
    Console console(screen, keyboard, clock);
    console.SetTextColour(14);
    Plot(graphics, console, settings);

    size_t sum = 0, max = 0;
    for (size_t i = 1; i < clock.frames.size(); ++i) {
      sum += clock.frames[i];
      max = std::max(max, clock.frames[i]);
    }
    const size_t steps = clock.frames.size() - 1;

    // Encoding a whole frame again and again (a cleared display sends the whole picture).
    constexpr int kFrames = 50;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      display.Clear();
      now += 100;
      display.Present(true);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count() /
        kFrames;
    std::printf("%-12s %12zu %14zu %14zu %16.2f\n", mode.name, clock.frames[0],
                steps ? sum / steps : 0, max, ms);
  }
  return 0;
}
