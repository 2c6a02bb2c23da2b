// Shared by the plot tests: the curve fitter's harness with a fit set by hand, and plots
// compared with reference images.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "dialogs/plot_command.h"
#include "support/fitter_test.h"
#include "support/screen_png.h"
#include "text/cp437.h"

class PlotHarness : public FitterHarness {
 public:
  PlotHarness() {
    graphics.GraphDriver = kEgaDriver;
    graphics.GraphMode = kEgaHiMode;
    graphics.Initialised = true;
    console.SetTextColour(14);  // as the command screen leaves it
  }

  // A fit F(X) = Favg * sum A[k] (X / Xavg)^(k-1), marked present.
  void SetFit(std::initializer_list<Real> coefficients, Real xavg, Real favg) {
    int k = 0;
    for (Real a : coefficients) data.Coefficients[++k] = a;
    data.CoefficientCount = static_cast<int16_t>(k);
    data.Xavg = xavg;
    data.Favg = favg;
    data.HasFit = true;
  }

  // The plot as the Graph command starts it, answering its questions with `keys`.
  std::optional<ProgramEnd> Plot(std::string_view keys) {
    Type(keys);
    return Play([&] { PlotCommand(console, graphics, data, shell.Plot, data.HasFit); });
  }

  const Framebuffer& Screen() const { return graphics.Screen; }
  // The characters drawn into the text cells of one graphics row, without trailing blanks.
  std::string GraphicsRow(int row) const { return TextCellsOf(graphics.Screen, row); }

  static std::string TextCellsOf(const Framebuffer& screen, int row) {
    std::u32string text;
    for (int column = 1; column <= Framebuffer::kTextColumns; ++column) {
      const char32_t ch = screen.TextAt(column, row).ch;
      text.push_back(ch == 0 ? U' ' : ch);
    }
    text.erase(text.find_last_not_of(U' ') + 1);
    return ToUtf8(text);
  }
};

// Compares the screen with tests/plot/images/<name>.png (<name>-87.png in curvada87, whose
// labels are wider). A mismatch leaves the screen beside it as <name>.png.actual for a look;
// with UPDATE_PLOT_IMAGES=1 in the environment the reference is (re)written instead.
inline void ExpectScreenImage(const Framebuffer& screen, std::string name) {
#ifdef CURVADA87
  name += "-87";
#endif
  const std::filesystem::path dir = std::filesystem::path(SOURCE_DIR) / "tests/plot/images";
  const std::string reference = (dir / (name + ".png")).string();
  const char* update = std::getenv("UPDATE_PLOT_IMAGES");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(WritePng(reference, screen)) << reference;
    return;
  }
  std::optional<std::vector<uint8_t>> expected = ReadScreenPng(reference);
  ASSERT_TRUE(expected.has_value()) << "cannot read " << reference;
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if ((*expected)[y * kScreenWidth + x] != screen.At(x, y) && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  if (differing > 0) WritePng(reference + ".actual", screen);
  EXPECT_EQ(differing, 0) << name << ": first difference at (" << first_x << ", " << first_y
                          << "); see " << reference << ".actual";
}
