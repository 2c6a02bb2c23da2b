// curvada-fit's report plot: what the options reach, the axis titles from the columns' names,
// the usage errors, and no limit of the Graph command's.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dataset/scratch_folder.h"
#include "fitcli/curvada_fit.h"
#include "fitcli/fit_input.h"
#include "fitcli/fit_outputs.h"

namespace {

// The header names carry units and feed the axis titles; the file has 11 rows, which the PDF text
// expects as "n = 11".
const char kCalibration[] =
    "Temperature (°C),Pressure (kPa)\n0,101.2\n20,108.9\n40,116.1\n60,124.0\n80,131.2\n"
    "100,139.4\n120,146.8\n140,155.3\n160,162.1\n180,170.6\n200,177.9\n";

struct Ran {
  int status;
  std::string out, err;
};

Ran Fit(std::vector<std::string> args) {
  Ran r;
  // The program runs inside the test process; its output and error are captured into `r`.
  r.status = RunCurvadaFit(args, r.out, r.err);
  return r;
}

std::string Output(const std::string& command) {
  std::string out;
  // When popen fails the empty result makes the callers' find checks fail instead of the test
  // crashing.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  // The loop reads until fread returns 0, at the end of the command's output.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The pixel size of a PNG, 0 x 0 when it cannot be read.
std::pair<int, int> PngSize(const std::string& path) {
  // cairo returns an error surface rather than null for a file it cannot read; its width and
  // height read as 0, and it still has to be destroyed.
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::pair<int, int> size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  cairo_surface_destroy(s);
  return size;
}

class ReportPlot : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Each test starts with the calibration file written afresh in its own scratch folder.
  void SetUp() override { WriteBytes("cal.csv", kCalibration); }
};

TEST(ReportPlotLegend, RSquaredSaysWhatItIsTakenAbout) {
  // Through the origin R^2 is uncentred: 1 - SSE / sum y^2, with slope sum xy / sum x^2 and
  // SSE = sum y^2 - slope sum xy.
  const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2.2, 3.9, 6.1, 8.2, 9.8};
  // long double sums keep the reference R² from losing digits to rounding.
  long double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += x[i] * y[i];
    sxx += x[i] * x[i];
    syy += y[i] * y[i];
  }
  // The slope is sxy / sxx, so SSE = syy - slope * sxy and R² = 1 - SSE / syy, the uncentred form.
  const double want = static_cast<double>(1 - (syy - sxy / sxx * sxy) / syy);
  ReportFit batch(x, y, 1);
  // Order 1 at 95 %, with the constraint that makes the legend speak of y = 0.
  const Outcome<ReportFitResult> origin = batch.Fit(1, 95, {{0, 0, 0}});
  ASSERT_TRUE(origin);
  const std::string line = FitLegendLine(*origin);
  const std::string head = "R² about y = 0: ";
  ASSERT_EQ(line.substr(0, head.size()), head) << line;
  // The legend prints four decimals, so the tolerance is half a unit in the last place.
  EXPECT_NEAR(std::stod(line.substr(head.size())), want, 5e-5) << line;  // 4 decimals
  EXPECT_NE(line.find("   n = 5   order 1"), std::string::npos) << line;
  const Outcome<ReportFitResult> free = batch.Fit(1, 95);
  ASSERT_TRUE(free);
  // "²" takes two bytes in UTF-8, so six bytes cover "R² = "; the unconstrained fit's legend
  // begins there.
  EXPECT_EQ(FitLegendLine(*free).substr(0, 6), "R² = ");
}

TEST_F(ReportPlot, SizeAndDpiGiveThePixelsAndEveryFormatIsWritten) {
  const struct {
    std::vector<std::string> args;
    std::pair<int, int> pixels;
  } cases[] = {
      {{"--plot", "a.png"}, {800, 600}},
      {{"--plot", "b.png", "--size", "360x216", "--dpi", "200"}, {1000, 600}},
      {{"--plot", "c.png", "--residuals", "--bands", "both", "--grid", "none"}, {800, 600}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--order", "2", "cal.csv"});
    const Ran run = Fit(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // c.args[1] is the PNG name given to --plot.
    EXPECT_EQ(PngSize(c.args[1]), c.pixels) << c.args[1];
  }
  ASSERT_EQ(Fit({"--order", "2", "--plot", "cal.pdf", "--size", "400x300", "cal.csv"}).status, 0);
  // pdfinfo and pdftotext are outside tools; a PDF's page is measured in points, so --size gives
  // it directly.
  EXPECT_NE(Output("pdfinfo cal.pdf").find("Page size:       400 x 300 pts"), std::string::npos);
  const std::string text = Output("pdftotext cal.pdf -");
  // The axis titles come from the file's header, and n = 11 is its count of rows.
  for (const char* words : {"Temperature (°C)", "Pressure (kPa)", "R² = 0.9999", "n = 11",
                            "order 2", "95 % confidence band"})
    EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  ASSERT_EQ(Fit({"--order", "2", "--plot", "cal.svg", "--xlabel", "T", "--ylabel", "P", "--title",
                 "Sensor 7", "cal.csv"})
                .status,
            0);
  EXPECT_NE(ReadBytes("cal.svg").find("<svg"), std::string::npos);
}

TEST_F(ReportPlot, AxisTitlesAreTheColumnsNamesOrTheLabelsGiven) {
  // The axis titles come from the header line of the text.
  const Outcome<FitInput> named = PointsOfText(kCalibration, {});
  ASSERT_TRUE(named);
  ReportPlotOptions options;
  AxisTitles titles = AxisTitlesOf(*named, options);
  EXPECT_EQ(titles.x, "Temperature (°C)");
  EXPECT_EQ(titles.y, "Pressure (kPa)");
  // A label given for one axis leaves the other axis with its column's name.
  options.y_title = "p / kPa";
  titles = AxisTitlesOf(*named, options);
  EXPECT_EQ(titles.x, "Temperature (°C)");
  EXPECT_EQ(titles.y, "p / kPa");
  // A text with no header line falls back on the titles X and F(X).
  const Outcome<FitInput> bare = PointsOfText("1 2\n2 4\n3 7\n", {});
  ASSERT_TRUE(bare);
  titles = AxisTitlesOf(*bare, {});
  EXPECT_EQ(titles.x, "X");
  EXPECT_EQ(titles.y, "F(X)");
}

TEST_F(ReportPlot, HasNoLimitOfTheGraphCommand) {
  std::string many = "x,y\n";
  // 400 rows; the run must succeed and draw the PNG at the default 800 x 600.
  for (int i = 1; i <= 400; ++i) many += std::to_string(i) + "," + std::to_string(i * 1000) + "\n";
  WriteBytes("many.csv", many);
  const Ran run = Fit({"--order", "1", "--plot", "many.png", "many.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngSize("many.png"), (std::pair{800, 600}));
}

TEST_F(ReportPlot, BadValuesAreUsageErrorsAndNothingIsWritten) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--plot", "a.png", "--size", "0x0"}, "--size: \"0x0\" is not WxH in points"},
      {{"--plot", "a.png", "--size", "500"}, "--size: \"500\" is not WxH"},
      {{"--plot", "a.png", "--dpi", "0"}, "--dpi: \"0\" is not 10 to 1200"},
      {{"--plot", "a.png", "--style", "fancy"}, "--style: \"fancy\" is not report or classic"},
      {{"--plot", "a.png", "--bands", "wide"}, "--bands: \"wide\" is not confidence"},
      {{"--plot", "a.png", "--xrange", "5:1"}, "--xrange: \"5:1\": MIN must be below MAX"},
      {{"--plot", "a.png", "--yrange", "1,5"}, "--yrange: \"1,5\" is not MIN:MAX"},
      {{"--plot", "a.gif"}, "--plot: \"a.gif\" does not end in .png, .svg or .pdf"},
      {{"--plot", "a.pdf", "--style", "classic"}, "--plot: --style classic draws PNG or SVG"},
      {{"--plot", "a.png", "--dense"}, "--dense: only with --style classic"},
      {{"--plot", "a.png", "--style", "classic", "--residuals"},
       "--residuals: not with --style classic"},
      {{"--size", "100x100"}, "--size: only with --plot"},
      {{"--residuals"}, "--residuals: only with --plot"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("cal.csv");
    const Ran run = Fit(args);
    EXPECT_EQ(run.status, 2) << c.says;
    // rfind with position 0 tests whether the error text starts with the program's name and the
    // message.
    EXPECT_EQ(run.err.rfind("curvada-fit: " + c.says, 0), 0u) << run.err;
  }
  // cal.pdf is a link to the input, so writing the plot would overwrite cal.csv itself.
  std::filesystem::create_symlink("cal.csv", "cal.pdf");
  const Ran over = Fit({"--plot", "cal.pdf", "cal.csv"});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err,
            "curvada-fit: --plot: cal.pdf is the input file itself: give another output file\n");
  // The refused run leaves the folder with only its two names and the input's bytes as they were.
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"cal.csv", "cal.pdf"}));
  EXPECT_EQ(ReadBytes("cal.csv"), kCalibration);
}

}  // namespace
