// The graphics system: start-up, its messages, and the moves between text and graphics mode.
#include "dialogs/graphics.h"

#include "plot/plot_test_support.h"

namespace {

TEST(InitGraphics, TheAdapterIsTheEgaInItsHighResolutionMode) {
  Graphics graphics;
  std::string message;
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
  h.console.SetTextColour(14);
  EnterGraphicsMode(h.graphics, h.console);
  EXPECT_TRUE(h.graphics.Screen.Shown());
  EXPECT_EQ(h.graphics.Screen.Colour(), 15);
  EXPECT_ROWS(h, 1);
  h.console.MoveCursor(5, 3);
  h.console.Write("Hi");
  EXPECT_EQ(h.graphics.Screen.TextAt(5, 3).ch, U'H');
  EXPECT_EQ(h.graphics.Screen.TextAt(6, 3).colour, 14);

  h.console.Window(1, 25, 30, 25);
  ReturnToTextMode(h.graphics, h.console);
  EXPECT_FALSE(h.graphics.Screen.Shown());
  EXPECT_ROWS(h, 1);
  EXPECT_EQ(h.screen.WindowTop(), 25);
  EXPECT_EQ(h.screen.WindowRight(), 30);
  EXPECT_EQ(h.screen.Foreground(), 14);

  // Closing for good: also when no plot is on the screen, and twice.
  CloseGraphics(h.graphics, h.console);
  CloseGraphics(h.graphics, h.console);
  EXPECT_FALSE(h.graphics.Initialised);
}

}  // namespace
