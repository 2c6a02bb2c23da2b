// curvada-plot: draws the curve fitter's plot of a table of points into a PNG file, for looking
// at plots without a terminal that shows pixels. It reads only a bounded regular file, never
// writes over its input, and replaces its output as every output file is replaced.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "dataset/fitter_formats.h"
#include "fit/least_squares.h"
#include "graphics/png_writer.h"
#include "plot/plot_drawing.h"
#include "plot/plot_scales.h"
#include "runtime/replace_file.h"
#include "runtime/text_files.h"
#include "text/safe_text.h"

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

// The whole text must be read and must not be empty, so "1.5x" and "" are refused. The value must
// also lie in kFitterRange.
bool ParseNumber(const char* text, Real& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == 0 && InRange(value, kFitterRange);
}

// No line of a points file is longer than this: a pair of numbers takes a few dozen characters.
constexpr size_t kMaxLineBytes = 4096;

// Reads the pairs of X and F(X) of a points file; false with a message naming the reason.
bool ReadPoints(const std::string& path, DataSet& data, std::string& message) {
  std::string text, error;
  // One byte more than the limit tells a file that is too large from one that just fits.
  if (!ReadTextFile(path, text, error, kMaxTextFileBytes + 1)) {
    message = "cannot read " + SafeText(path) + " (" + error + ")";
    return false;
  }
  // The read stopped at one byte over the limit, so a longer size here means the file exceeds it.
  if (text.size() > kMaxTextFileBytes) {
    message = SafeText(path) + ": too large (more than 16 MiB)";
    return false;
  }
  size_t line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    // When no newline follows, find returns npos and min cuts it to the end of the text, so a last
    // line without a newline is also measured.
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > kMaxLineBytes) {
      message = SafeText(path) + ": line " + std::to_string(line) + " is longer than " +
                std::to_string(kMaxLineBytes) + " characters";
      return false;
    }
    start = end + 1;
  }
  // Tokens are split at any white space, so a pair may run across a line end.
  std::istringstream in(text);
  std::string x_token, f_token;
  while (in >> x_token) {
    Real x, f;
    // An odd number of tokens or a token that is not a number stops the read; the message counts
    // points from 1.
    if (!(in >> f_token) || !ParseNumber(x_token.c_str(), x) || !ParseNumber(f_token.c_str(), f)) {
      message = SafeText(path) + ": point " + std::to_string(data.PointCount + 1) +
                " is not a pair of numbers";
      return false;
    }
    // The check comes before the increment, so the 1-based arrays are filled at indexes
    // 1..MaxPoints.
    if (data.PointCount == MaxPoints) {
      message = SafeText(path) + ": more than 300 points";
      return false;
    }
    ++data.PointCount;
    data.XValues[data.PointCount] = x;
    data.FValues[data.PointCount] = f;
  }
  if (data.PointCount == 0) {
    message = SafeText(path) + ": no points";
    return false;
  }
  data.HasData = true;
  return true;
}

// True when `output` names the same file as `input`, also through a link.
bool SameFile(const std::string& input, const std::string& output) {
  // When the output does not exist yet, its stat fails and the result is false, so a new output
  // file never counts as the input.
  struct stat a, b;
  return stat(input.c_str(), &a) == 0 && stat(output.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Returns exit status 1, so each caller can return Fail(...) directly from main.
int Fail(const std::string& message) {
  std::fprintf(stderr, "curvada-plot: %s\n", message.c_str());
  return 1;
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
    // next() advances i past the value it returns, so the loop does not read the value again as an
    // argument; it gives nullptr when no argument is left.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--order") {
      const char* v = next();
      // atoi gives 0 for text that is not a number, which the range check refuses.
      order = v ? std::atoi(v) : 0;
      if (order < 1 || order > MaxFitOrder) return Fail("--order takes 1 to 14");
    } else if (arg == "--title") {
      const char* v = next();
      if (!v) return Fail("--title needs a text");
      // The title is cut to kPlotTitleLength characters.
      settings.PlotTitle = std::string(v).substr(0, kPlotTitleLength);
    } else if (arg == "--grid") {
      const char* v = next();
      const std::string g = v ? v : "";
      if (g != "none" && g != "horz" && g != "vert" && g != "both")
        return Fail("--grid takes none, horz, vert or both");
      // One word sets both grid flags, so a later --grid replaces an earlier one.
      settings.HorzGrid = g == "horz" || g == "both";
      settings.VertGrid = g == "vert" || g == "both";
    } else if (arg == "--dense") {
      settings.DenseGrid = true;
    } else if (arg == "--scales") {
      Real* ends[] = {&settings.Scales.ScaleMinX, &settings.Scales.ScaleMaxX,
                      &settings.Scales.ScaleMinY, &settings.Scales.ScaleMaxY};
      // The ends are read in the order min X, max X, min Y, max Y.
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

  // This check runs before anything is read or written, so the output cannot replace the points
  // file.
  if (SameFile(files[0], files[1]))
    return Fail(SafeText(files[1]) + " is the points file itself: give another output file");
  DataSet data;
  std::string message;
  if (!ReadPoints(files[0], data, message)) return Fail(message);

  if (order > 0) {
    // A fit of order N needs at least N + 1 points; order 3 needs 4.
    if (order > data.PointCount - 1) return Fail("--order needs more points than its order");
    SortByX(data.XValues, data.FValues, data.PointCount);
    FitResult fit;
    const FitStatus status = LsqFit(data.XValues, data.FValues, data.PointCount, order + 1, fit);
    if (status != FitStatus::kFitted)
      return Fail(std::string("the fit was refused:\n") + FitMessage(status) + "\n");
    // The fit stored in data and HasFit below make DrawPlot draw the curve.
    StoreFit(fit, data);
    data.HasFit = true;
  }

  // Scales given with --scales were already checked when parsed; scales taken from the points are
  // checked here, with the same message text as the interactive plot.
  if (!user_scales) {
    settings.Scales = DataScales(data);
    if (const char axis = ScaleLimitError(settings.Scales))
      return Fail("no plot:\n" + ScaleLimitLine(axis) + "\n" + kScaleLimitHint +
                  "\nHIT ANY KEY TO CONTINUE\n");
  }
  // As the plot stands on an EGA screen: the colour drivers' colours, yellow text.
  Framebuffer screen;
  // DrawPlot expects a screen just reset, with nothing drawn on it.
  screen.Reset();
  DrawPlot(screen, data, settings, data.HasFit, PlotColoursFor(true, screen.MaxColour(), 14));
  const std::string png = EncodePng(screen, 0, 0, kScreenWidth, kScreenHeight, 9);
  // An empty result marks a failed encoding.
  if (png.empty()) return Fail("no plot: the image could not be encoded");
  // The PNG replaces the output file only after the whole image is encoded.
  const ReplaceResult written = ReplaceFile(files[1], png);
  if (!written.ok) return Fail("cannot write " + SafeText(files[1]) + " (" + written.error + ")");
  return 0;
}
