// The curve fitter on the screen harness: its records, a printer file in a scratch folder, and
// the command loop or single commands run against scripted keys.
#pragma once

#include <filesystem>

#include "shell/commands.h"
#include "shell/shell_state.h"
#include "support/screen_test.h"

// Puts points (x, f) into `data` as if typed: the other slots cleared, HasData set.
inline void FillPoints(DataSet& data, std::initializer_list<std::pair<Real, Real>> points) {
  data.ClearPoints();
  int i = 0;
  for (auto [x, f] : points) {
    ++i;
    data.XValues[i] = x;
    data.FValues[i] = f;
  }
  data.PointCount = static_cast<int16_t>(i);
  data.HasData = true;
}

class FitterHarness : public ScreenHarness {
 public:
  FitterHarness()
      : printer((std::filesystem::temp_directory_path() / "curvada-test-LPT1.TXT").string()),
        fitter{console, data, shell, printer, graphics} {}

  DataSet data;
  ShellState shell;
  Printer printer;
  Graphics graphics;
  CurveFitter fitter;

  // Start-up and the loop with colour (as a colour terminal reports it).
  std::optional<ProgramEnd> PlayLoop(bool colour = true) {
    return Play([&] { CommandLoop(fitter, colour); });
  }
  std::optional<ProgramEnd> PlayCommand(int key) {
    return Play([&] { RunCommand(fitter, key); });
  }
  // Points (x, f) as if typed, HasData set.
  void SetPoints(std::initializer_list<std::pair<Real, Real>> points) { FillPoints(data, points); }
};
