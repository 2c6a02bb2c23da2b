// NO_COLOR: the screens without colour, highlighted rows in reverse video, and everything that
// goes with a colour display kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/pty_session.h"

namespace {

const std::string kCurvada = std::string(BUILD_DIR) + "/curvada";
const std::string kMenu =
    "KbdInput FileInput Edit LsqFit Graph Zap Save Interpolate Print Help Dir Quit";

PtyOptions WithNoColour(const std::string& value) {
  PtyOptions options;
  options.cwd = std::filesystem::temp_directory_path();
  options.env = {"NO_COLOR=" + value};
  return options;
}

// The SGR sequences among `out` that set a colour or blinking.
std::vector<std::string> ColourSgrs(const std::string& out) {
  std::vector<std::string> found;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < out.size() &&
           (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == ';'))
      ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    const std::string sgr = out.substr(at, end - at + 1);
    if (sgr != "\x1b[0m" && sgr != "\x1b[0;7m" && sgr != "\x1b[m") found.push_back(sgr);
  }
  return found;
}

TEST(NoColour, TheMenuLineShowsInReverseVideoAndNoColourIsSent) {
  PtySession session(kCurvada, WithNoColour("1"));
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("{Enter}");
  ASSERT_TRUE(session.WaitForText(kMenu));
  for (int column : {1, 40, 77}) {
    EXPECT_TRUE(session.Reverse(column, 1)) << column;  // the menu words on blue
    EXPECT_EQ(session.Foreground(column, 1), -1) << column;
    EXPECT_EQ(session.Background(column, 1), -1) << column;
  }
  EXPECT_FALSE(session.Reverse(1, 10));  // text on black stays plain

  // The colour display stays: the Interpolate command still offers the plot.
  session.Type("k{Enter}1{Enter}2{Enter}y2{Enter}5{Enter}y4{Enter}3{Enter}n");
  ASSERT_TRUE(session.WaitForText("Total points entered"));
  session.Type("l1{Enter}");
  ASSERT_TRUE(session.WaitForText("Display original and calculated data?"));
  session.Type("n");
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("i");
  EXPECT_TRUE(session.WaitForText("Manual or Graphical Interpolation?")) << session.ScreenText();
  session.Type("m");
  ASSERT_TRUE(session.WaitForText("X ="));
  for (int row = 1; row <= 25; ++row) EXPECT_FALSE(session.Blink(1, row)) << row;
  EXPECT_EQ(ColourSgrs(session.Output()), std::vector<std::string>{});
}

TEST(NoColour, AnEmptyValueKeepsTheColours) {
  PtySession session(kCurvada, WithNoColour(""));
  ASSERT_TRUE(session.WaitForText("HIT RETURN FOR COMMAND MENU"));
  session.Type("{Enter}");
  ASSERT_TRUE(session.WaitForText(kMenu));
  EXPECT_EQ(session.Background(1, 1), 4);
  EXPECT_FALSE(session.Reverse(1, 1));
}

}  // namespace
