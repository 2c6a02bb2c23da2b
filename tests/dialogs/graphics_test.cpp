// The graphics system: start-up, its messages, and the moves between text and graphics mode.
#include "dialogs/graphics.h"

#include "plot/plot_test_support.h"

namespace {

TEST(GraphErrorMessage, EveryResultCodeHasItsText) {
  const std::pair<int, const char*> cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-14, "Invalid font number"},
      {-15, "Invalid device number"},
      {-18, "Graphics error (-18)"},
      {7, "Graphics error (7)"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(GraphErrorMessage(code), text) << code;
  for (int code : {-3, -4}) EXPECT_TRUE(GraphErrorMessage(code).ends_with(")")) << code;
  EXPECT_TRUE(GraphErrorMessage(-3).starts_with("Device driver file not found ("));
  EXPECT_TRUE(GraphErrorMessage(-13).starts_with("Invalid font file ("));
}

TEST(InitGraphics, TheAdapterIsTheEgaInItsHighResolutionMode) {
  Graphics graphics;
  std::string message;
  EXPECT_TRUE(RegisterDrivers(graphics, message));
  EXPECT_TRUE(InitGraphics(graphics, message));
  EXPECT_EQ(graphics.GraphDriver, 3);
  EXPECT_EQ(graphics.GraphMode, 1);
  EXPECT_TRUE(ColourGroup(graphics));
  EXPECT_FALSE(graphics.Screen.Shown());  // back in text mode

  Graphics none;
  none.HardwarePresent = false;
  EXPECT_FALSE(InitGraphics(none, message));
  EXPECT_EQ(message, "Graphics hardware not detected");
  EXPECT_EQ(none.GraphDriver, -2);
}

TEST(GraphicsModes, EachModeChangeBlanksTheTextScreenAndKeepsWindowAndColours) {
  PlotHarness h;
  h.console.Window(1, 1, 80, 25);
  h.console.Write("text before the plot");
  h.console.TextColor(14);
  SetGraphMode(h.graphics, h.console);
  EXPECT_TRUE(h.graphics.Screen.Shown());
  EXPECT_EQ(h.graphics.Screen.Colour(), 15);
  EXPECT_ROWS(h, 1);
  h.console.GotoXY(5, 3);
  h.console.Write("Hi");
  EXPECT_EQ(h.graphics.Screen.TextAt(5, 3).ch, U'H');
  EXPECT_EQ(h.graphics.Screen.TextAt(6, 3).colour, 14);

  h.console.Window(1, 25, 30, 25);
  RestoreCrtMode(h.graphics, h.console);
  EXPECT_FALSE(h.graphics.Screen.Shown());
  EXPECT_ROWS(h, 1);
  EXPECT_EQ(h.screen.WindowTop(), 25);
  EXPECT_EQ(h.screen.WindowRight(), 30);
  EXPECT_EQ(h.screen.Foreground(), 14);

  // Closing for good: also when no plot is on the screen, and twice.
  CloseGraph(h.graphics, h.console);
  CloseGraph(h.graphics, h.console);
  EXPECT_FALSE(h.graphics.Initialised);
}

}  // namespace
