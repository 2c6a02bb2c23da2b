// curvada-plot: draws the curve fitter's plot of a table of points into a PNG file, for looking
// at plots without a terminal that shows pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/png_writer.h"
#include "common/program_end.h"
#include "common/safe_text.h"
#include "common/scripted_keyboard.h"
#include "dataset/fitter_formats.h"
#include "numerics/least_squares.h"
#include "plot/plot_command.h"

namespace {

const char kUsage[] =
    "Usage: curvada-plot [options] POINTS OUTPUT.png\n"
    "\n"
    "Draws the plot of the curve fitter (640 x 350, 16 colours) for the points in POINTS,\n"
    "a text file of X and F(X) pairs separated by blanks or line ends.\n"
    "\n"
    "  --order N                fit a polynomial of order N (1..14) and draw the curve\n"
    "  --title TEXT             title above the plot (at most 60 characters)\n"
    "  --grid none|horz|vert|both   grid lines at the axis and every fourth tick\n"
    "  --dense                  grid lines at every tick\n"
    "  --scales MINX MAXX MINY MAXY   the ranges shown (default: from the points)\n";

bool ParseNumber(const char* text, Real& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == 0 && InRange(value, kFitterRange);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "curvada-plot: %s\n", message.c_str());
  return 1;
}

std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    if (!screen.RowText(row).empty()) text += screen.RowText(row) + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  PlotSettings settings;
  int order = 0;
  bool user_scales = false;
  std::string files[2];
  int file_count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--order") {
      const char* v = next();
      order = v ? std::atoi(v) : 0;
      if (order < 1 || order > MaxFitOrder) return Fail("--order takes 1 to 14");
    } else if (arg == "--title") {
      const char* v = next();
      if (!v) return Fail("--title needs a text");
      settings.PlotTitle = std::string(v).substr(0, kPlotTitleLength);
    } else if (arg == "--grid") {
      const char* v = next();
      const std::string g = v ? v : "";
      if (g != "none" && g != "horz" && g != "vert" && g != "both")
        return Fail("--grid takes none, horz, vert or both");
      settings.HorzGrid = g == "horz" || g == "both";
      settings.VertGrid = g == "vert" || g == "both";
    } else if (arg == "--dense") {
      settings.DenseGrid = true;
    } else if (arg == "--scales") {
      Real* ends[] = {&settings.Scales.ScaleMinX, &settings.Scales.ScaleMaxX,
                      &settings.Scales.ScaleMinY, &settings.Scales.ScaleMaxY};
      for (Real* end : ends) {
        const char* v = next();
        if (!v || !ParseNumber(v, *end) || std::fabs(*end) > 32767)
          return Fail("--scales takes four numbers within -32767 to 32767");
      }
      if (settings.Scales.ScaleMinX == settings.Scales.ScaleMaxX ||
          settings.Scales.ScaleMinY == settings.Scales.ScaleMaxY)
        return Fail("--scales: a range needs two different ends");
      user_scales = true;
    } else if (file_count < 2 && (arg.empty() || arg[0] != '-')) {
      files[file_count++] = arg;
    } else {
      return Fail("unknown argument '" + SafeText(arg) + "' (try --help)");
    }
  }
  if (file_count != 2) return Fail("needs a points file and an output file (try --help)");

  std::ifstream in(files[0]);
  if (!in) return Fail("cannot read " + SafeText(files[0]));
  std::stringstream text;
  text << in.rdbuf();
  DataSet data;
  std::string x_token, f_token;
  while (text >> x_token) {
    Real x, f;
    if (!(text >> f_token) || !ParseNumber(x_token.c_str(), x) || !ParseNumber(f_token.c_str(), f))
      return Fail(SafeText(files[0]) + ": point " + std::to_string(data.PointCount + 1) +
                  " is not a pair of numbers");
    if (data.PointCount == MaxPoints) return Fail(SafeText(files[0]) + ": more than 300 points");
    ++data.PointCount;
    data.XValues[data.PointCount] = x;
    data.FValues[data.PointCount] = f;
  }
  if (data.PointCount == 0) return Fail(SafeText(files[0]) + ": no points");
  data.HasData = true;

  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  Console console(screen, keyboard, clock);
  console.TextColor(14);
  Graphics graphics;
  std::string message;
  InitGraphics(graphics, message);

  if (order > 0) {
    if (order > data.PointCount - 1) return Fail("--order needs more points than its order");
    SortByX(data.XValues, data.FValues, data.PointCount);
    data.CoefficientCount = static_cast<int16_t>(order + 1);
    bool singular = false;
    ScriptedKeyboard fit_keys("{Enter}");  // a caution about large error estimates waits
    Console fit_console(screen, fit_keys, clock);
    try {
      LsqFit(fit_console, data, singular);
    } catch (const ProgramEnd&) {
      singular = true;
    }
    if (singular) return Fail("the fit was refused:\n" + ScreenText(screen));
    data.HasFit = true;
    screen.SetTextMode(TextMode::kCO80);
    console.TextColor(14);
  }

  // The scales' questions: keep the given scales, or take the points' without change.
  settings.RescaleNeeded = !user_scales;
  keyboard.Type(user_scales ? "{Enter}" : "nn");
  try {
    PlotCommand(console, graphics, data, settings, data.HasFit);
  } catch (const ProgramEnd&) {
  }
  if (!graphics.Screen.Shown()) return Fail("no plot:\n" + ScreenText(screen));
  if (!WritePng(files[1], graphics.Screen)) return Fail("cannot write " + SafeText(files[1]));
  return 0;
}
