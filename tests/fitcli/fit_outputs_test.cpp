// curvada-fit's output files: the plot of --style classic is the Graph command's (as pixels, and as
// vector SVG), the data file is the one Save writes after L and reads back, the normalised figures
// are the ones L shows, and an output never lands on an input or stays behind after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "dataset/data_file_format.h"
#include "dataset/scratch_folder.h"
#include "fitcli/curvada_fit.h"
#include "fitcli/fit_engines.h"
#include "plot/plot_test_support.h"
#include "support/screen_png.h"

namespace {

namespace fs = std::filesystem;

// Six points and a parabola through them, all inside the plot's limits.
const char kPoints[] = "x,y\n1,3.1\n2,4.9\n3,9.2\n4,16.8\n5,26.1\n6,37.2\n";

// The same six points as kPoints, put straight into a harness. The CLI runs read kPoints while the
// harness runs use these, so the two must stay identical for the comparisons to mean anything.
void SixPoints(FitterHarness& h) {
  h.SetPoints({{1, 3.1}, {2, 4.9}, {3, 9.2}, {4, 16.8}, {5, 26.1}, {6, 37.2}});
}

// The exit status and both output streams of one curvada-fit run.
struct Ran {
  int status;
  std::string out, err;
};

// Runs curvada-fit in-process, with no child process, and captures what it returns and writes.
Ran Fit(std::vector<std::string> args) {
  Ran r;
  r.status = RunCurvadaFit(args, r.out, r.err);
  return r;
}

// The screen rows of the L command's coefficient block (from "Coefficient" to the
// correlation line), as curvada87 shows them after fitting `order` to the six points.
std::vector<std::string> LsqFitBlock(int order) {
  PlotHarness h;
  SixPoints(h);
  // The fit order, Enter, then an "n" answer to L's next prompt.
  h.Type(std::to_string(order) + "{Enter}n");
  h.PlayCommand('L');
  std::vector<std::string> rows;
  bool in = false;
  // Rows are collected from the first row starting with "Coefficient " through the first row
  // starting with "Correlation". If no Coefficient row appears in rows 1 to 25, the result is
  // empty.
  for (int r = 1; r <= 25; ++r) {
    const std::string row = h.Row(r);
    if (row.rfind("Coefficient ", 0) == 0) in = true;
    if (in) rows.push_back(row);
    if (row.rfind("Correlation", 0) == 0) break;
  }
  return rows;
}

// Each test owns a ScratchFolder for its whole run. Some tests list its contents with FolderNames
// to prove that no output file was left behind.
class FitOutputs : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

// Without --normalised, neither the text report (no "Xavg") nor the JSON (no "normalised" key)
// carries the block. With it, each row of L's block must appear in the text report as a whole
// line.
TEST_F(FitOutputs, TheNormalisedBlockIsTheOneTheLsqFitCommandShows) {
  WriteBytes("six.csv", kPoints);
  EXPECT_EQ(Fit({"--order", "2", "six.csv"}).out.find("Xavg"), std::string::npos);
  const Ran text = Fit({"--order", "2", "--normalised", "six.csv"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> block = LsqFitBlock(2);
  // The block needs at least eight rows, so an empty or cut-short scan cannot pass the loop below
  // without checking anything.
  ASSERT_GE(block.size(), 8u);
  for (const std::string& row : block)
    EXPECT_NE(text.out.find(row + "\n"), std::string::npos) << row << "\n" << text.out;

  EXPECT_FALSE(nlohmann::json::parse(Fit({"--order", "2", "--format", "json", "six.csv"}).out)
                   .contains("normalised"));
  const Ran json = Fit({"--order", "2", "--normalised", "--format", "json", "six.csv"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json n = nlohmann::json::parse(json.out)["normalised"];
  // The mean of the X values 1 to 6 is 21 / 6 = 3.5, an exact double, so EXPECT_EQ is used rather
  // than EXPECT_NEAR.
  EXPECT_EQ(n["xavg"], 3.5);
  ASSERT_EQ(n["A"].size(), 3u);
  ASSERT_EQ(n["errors"].size(), 3u);
  // a_k = Favg A(k+1) / Xavg^k, the coefficients in the data's units.
  const nlohmann::json units = nlohmann::json::parse(json.out)["coefficients"];
  // For example, k = 2 gives Favg * A[2] / 3.5^2, which must match the third coefficient in the
  // data's units to 1e-12.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(n["favg"].get<double>() * n["A"][k].get<double>() / std::pow(3.5, k),
                units[k]["estimate"].get<double>(), 1e-12);
}

// The mean X is (-2 - 1 + 0 + 1 + 2) / 5 = 0. The run still exits 0, but the normalised block
// comes out as JSON null and as an "n/a" line with the reason in the text.
TEST_F(FitOutputs, NoNormalisedBlockWhereTheCurveFitterCannotFit) {
  WriteBytes("zero.csv", "x,y\n-2,1\n-1,0\n0,1\n1,4\n2,9\n");  // mean X is 0
  const Ran json = Fit({"--order", "2", "--normalised", "--format", "json", "zero.csv"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(nlohmann::json::parse(json.out)["normalised"].is_null());
  const Ran text = Fit({"--order", "2", "--normalised", "zero.csv"});
  EXPECT_NE(text.out.find("Normalised coefficients: n/a (the mean of X is 0, X cannot be "
                          "normalized)"),
            std::string::npos)
      << text.out;
}

// Each case is refused by ScreenFitOfPoints, and ScreenFitReason must give the LsqFit line's exact
// wording. That includes the trailing dot, which appears only for the order 1 singular case.
TEST(ScreenFitOfPoints, ARefusalIsGivenInTheWordsOfTheLsqFitLine) {
  std::vector<Real> many_x, many_y;
  // There are 301 points with y = x², one more than the 300-point limit named by the last case.
  for (int i = 1; i <= 301; ++i) many_x.push_back(i), many_y.push_back(i * i);
  const struct {
    std::vector<Real> x, y;
    int order;
    const char* reason;
  } cases[] = {
      // The LsqFit line's extra dot of a singular matrix found at the last elimination step.
      {{2, 2, 2, 2}, {1, 2, 3, 4}, 1, "singular matrix."},
      {{2, 2, 2, 2}, {1, 2, 3, 4}, 2, "singular matrix"},
      {{-1, 0, 1}, {1, 2, 4}, 1, "the mean of X is 0, X cannot be normalized"},
      {{1, 2, 3}, {5, 5, 5}, 1, "all F(X) values are equal, no curve to fit"},
      {many_x, many_y, 2, "more than 300 points"},
  };
  for (const auto& c : cases) {
    const Outcome<DataSet> fit = ScreenFitOfPoints(c.x, c.y, c.order, "");
    ASSERT_FALSE(fit) << c.reason;
    EXPECT_EQ(ScreenFitReason(fit.refusal()), c.reason);
  }
}

// The classic PNG must match, pixel for pixel, the screen that G draws after L has fitted the same
// points with the same title and both grids.
TEST_F(FitOutputs, ThePngIsTheGraphCommandsPlotOfTheSamePointsAndFit) {
  WriteBytes("six.csv", kPoints);
  const Ran run = Fit({"--order", "2", "--style", "classic", "--plot", "six.png", "--title",
                       "Pressure test", "--grid", "both", "six.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::optional<std::vector<uint8_t>> image = ReadScreenPng("six.png");
  ASSERT_TRUE(image);

  PlotHarness h;
  SixPoints(h);
  h.Type("2{Enter}n");
  h.PlayCommand('L');
  ASSERT_TRUE(h.data.HasFit);
  // The text colour is set before plotting; the image matches only if it is 14.
  h.console.SetTextColour(14);  // as the command screen leaves it for G
  h.shell.Plot.PlotTitle = "Pressure test";
  h.shell.Plot.HorzGrid = h.shell.Plot.VertGrid = true;
  // Both of the Graph command's prompts are answered with "n".
  EXPECT_FALSE(h.Plot("nn"));
  // The PNG is read as one value a pixel, row by row, so pixel (x, y) sits at y * kScreenWidth +
  // x.
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      differing += (*image)[y * kScreenWidth + x] != h.Screen().At(x, y);
  EXPECT_EQ(differing, 0);
}

// A small XML reader for the test: elements with attributes and text, checked for nesting.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
};

// "&amp;" is replaced last, so escaped entity text such as "&amp;lt;" becomes "&lt;" instead of
// "<".
std::string Unescaped(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, strlen(from), to);
  return s;
}

// Returns the elements in document order, as a flat list with no parent links. Nesting is checked
// only through the stack of open names: each closing tag must match the innermost open one, and
// none may be left open at the end.
std::vector<Element> ParseXml(const std::string& xml) {
  std::vector<Element> elements;
  std::vector<std::string> open;
  bool in_text = false;  // the last tag opened the last element, whose text follows
  // Parsing starts at "<svg", which skips any prolog before it. If there is no svg tag, i is npos,
  // the loop never runs, and the result is empty.
  size_t i = xml.find("<svg");
  EXPECT_NE(i, std::string::npos);
  while (i < xml.size()) {
    const size_t lt = xml.find('<', i);
    if (lt == std::string::npos) break;
    // Text is kept only right after an element's opening tag. Text after a child's closing tag
    // goes to no element.
    if (in_text) elements.back().text += Unescaped(xml.substr(i, lt - i));
    const size_t gt = xml.find('>', lt);
    EXPECT_NE(gt, std::string::npos);
    std::string tag = xml.substr(lt + 1, gt - lt - 1);
    i = gt + 1;
    in_text = false;
    if (tag[0] == '/') {
      EXPECT_FALSE(open.empty());
      EXPECT_EQ(open.back(), tag.substr(1));
      open.pop_back();
      continue;
    }
    // A self-closing tag, such as <rect .../>, loses its slash and is not pushed onto the open
    // stack.
    const bool empty = tag.back() == '/';
    if (empty) tag.pop_back();
    Element e;
    size_t p = tag.find(' ');
    e.name = tag.substr(0, p);
    // Each attribute runs from p to the next =" and then to the closing quote. For example, `
    // x="4.5"` gives the key "x" once leading spaces are trimmed.
    while (p != std::string::npos && p < tag.size()) {
      const size_t eq = tag.find("=\"", p);
      if (eq == std::string::npos) break;
      const size_t end = tag.find('"', eq + 2);
      EXPECT_NE(end, std::string::npos) << tag;
      std::string key = tag.substr(p, eq - p);
      key.erase(0, key.find_first_not_of(' '));
      e.attributes[key] = Unescaped(tag.substr(eq + 2, end - eq - 2));
      p = end + 1;
    }
    elements.push_back(e);
    if (!empty) open.push_back(e.name);
    // Only an element left open can take the text that follows.
    in_text = !empty;
  }
  EXPECT_TRUE(open.empty());
  return elements;
}

TEST_F(FitOutputs, TheSvgHasTheFrameTheCurveAndTheLabelsAsVectorsAndText) {
  WriteBytes("six.csv", kPoints);
  // A title with <, & and quotes checks that the SVG escapes them and that ParseXml's unescaping
  // gives back the same string.
  const Ran run = Fit({"--order", "2", "--style", "classic", "--plot", "six.svg", "--title",
                       "a<b & \"c\"", "six.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Element> svg = ParseXml(ReadBytes("six.svg"));
  std::map<std::string, std::vector<Element>> by_class;
  for (const Element& e : svg)
    by_class[e.attributes.count("class") ? e.attributes.at("class") : ""].push_back(e);
  ASSERT_EQ(by_class["frame"].size(), 1u);
  const Element& frame = by_class["frame"][0];
  EXPECT_EQ(frame.name, "rect");
  EXPECT_EQ(frame.attributes.at("x"), "4.5");
  EXPECT_EQ(frame.attributes.at("y"), "15.5");
  EXPECT_EQ(frame.attributes.at("width"), "631");
  EXPECT_EQ(frame.attributes.at("height"), "319");

  ASSERT_EQ(by_class["curve"].size(), 1u);
  EXPECT_EQ(by_class["curve"][0].name, "polyline");
  const std::string points = by_class["curve"][0].attributes.at("points");
  EXPECT_EQ(std::count(points.begin(), points.end(), ','), 632) << "one vertex a pixel column";
  EXPECT_EQ(by_class["marker"].size(), 6u);
  EXPECT_EQ(by_class["axis"].size(), 2u);

  std::vector<std::string> labels;
  // Labels are taken in document order, so the expected list also fixes the order they are drawn
  // in.
  for (const Element& e : by_class["label"]) labels.push_back(e.text);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"3.72E+0001", "3.10E+0000", "1.00E+0000", "dx =  1.19E-0001",
                                      "dy =  1.07E+0000", "6.00E+0000"}));
  ASSERT_EQ(by_class["title"].size(), 1u);
  EXPECT_EQ(by_class["title"][0].text, "a<b & \"c\"");
}

// The height in pixels of the first vertex of the classic SVG plot's curve.
double FirstCurveRow(const std::string& svg_text) {
  for (const Element& e : ParseXml(svg_text))
    if (e.attributes.count("class") && e.attributes.at("class") == "curve") {
      const std::string points = e.attributes.at("points");
      return std::stod(points.substr(points.find(',') + 1));
    }
  return -1;
}

// The same plot is drawn without and then with a through-point, and only the constrained curve may
// start in the upper half of the frame.
TEST_F(FitOutputs, UnderConstraintsTheClassicPlotDrawsTheConstrainedCurveAndSaveIsRefused) {
  WriteBytes("six.csv", kPoints);
  // Through (1, 30): the curve starts high on the frame (F from 3.1 to 37.2 spans rows 334 up
  // to 15), where the points' own parabola starts at its bottom.
  for (const bool through : {false, true}) {
    std::vector<std::string> args = {"--order", "2", "--style", "classic", "--plot", "six.svg"};
    if (through) args.insert(args.end(), {"--through", "1,30"});
    args.push_back("six.csv");
    const Ran run = Fit(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const double row = FirstCurveRow(ReadBytes("six.svg"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(row < 175, through) << row;
  }
  // --save combined with a constraint is a usage error, status 2, and must not create the file.
  const Ran save = Fit({"--order", "2", "--fix", "0=0", "--save", "six.dat", "six.csv"});
  EXPECT_EQ(save.status, 2);
  EXPECT_EQ(
      save.err,
      "curvada-fit: --save: curvada's data file holds the curve fitter's own fit, which takes "
      "no constraints (leave out --fix and --through)\n");
  EXPECT_FALSE(fs::exists("six.dat"));
}

TEST_F(FitOutputs, TheSavedFileIsTheDataFileSaveWritesAndFReadsItBack) {
  // The input lists the point at x = 6 first, so the saved file only equals FormatDataFile after L
  // has put the points back in X order.
  WriteBytes("six.csv", "x,y\n6,37.2\n1,3.1\n2,4.9\n3,9.2\n4,16.8\n5,26.1\n");
  const Ran run = Fit({"--order", "2", "--save", "six.dat", "six.csv"});
  ASSERT_EQ(run.status, 0) << run.err;

  PlotHarness h;
  SixPoints(h);
  h.Type("2{Enter}n");
  h.PlayCommand('L');
  ASSERT_TRUE(h.data.HasFit);
  EXPECT_EQ(ReadBytes("six.dat"), FormatDataFile(h.data));

  // F of the saved file: the points back as L sorted them.
  PlotHarness f;
  f.Type("six.dat{Enter}n");
  f.PlayCommand('F');
  ASSERT_EQ(f.data.PointCount, 6);
  // The point arrays are indexed from 1, so entries 1 to 6 hold the six points.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(f.data.XValues[i], h.data.XValues[i]);
    EXPECT_EQ(f.data.FValues[i], h.data.FValues[i]);
  }
}

// Each case must fail with status 1, write nothing to stdout, and leave no output file behind.
TEST_F(FitOutputs, OutputsThatCannotBeFaithfulAreRefusedAndNothingIsLeft) {
  std::string many = "x,y\n";
  for (int i = 1; i <= 301; ++i) many += std::to_string(i) + "," + std::to_string(i * i) + "\n";
  WriteBytes("many.csv", many);
  WriteBytes("zero.csv", "x,y\n-2,1\n-1,0\n0,1\n1,4\n2,9\n");
  WriteBytes("huge.csv", "x,y\n1,1e300\n2,2e300\n3,5e300\n");
  WriteBytes("wide.csv", "x,y\n1,1\n2,40000\n3,9\n");
  WriteBytes("six.csv", kPoints);
  // A hard link and a symlink to the input, given output extensions, check that outputs are
  // matched to inputs by file identity, not by name.
  fs::create_hard_link("six.csv", "hard.png");
  fs::create_symlink("six.csv", "soft.svg");
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--order", "2", "--save", "out.dat", "many.csv"},
       "--save: a data file holds at most 300 points; there are 301"},
      {{"--order", "2", "--plot", "out.png", "--save", "out.dat", "zero.csv"},
       "--save: the curve fitter refuses this fit: the mean of X is 0"},
      {{"--order", "1", "--save", "out.dat", "huge.csv"}, "--save: a value of the points"},
      {{"--order", "2", "--style", "classic", "--plot", "out.svg", "many.csv"},
       "--plot: a plot shows at most 300"},
      {{"--order", "1", "--style", "classic", "--plot", "out.png", "wide.csv"},
       "--plot: the F(X) values reach beyond -32767 to 32767"},
      {{"--order", "2", "--plot", "hard.png", "six.csv"},
       "--plot: hard.png is the input file itself"},
      {{"--order", "2", "--plot", "soft.svg", "six.csv"},
       "--plot: soft.svg is the input file itself"},
      {{"--order", "2", "--save", "./six.csv", "six.csv"},
       "--save: ./six.csv is the input file itself"},
      {{"--order", "2", "--plot", "a.png", "--save", "a.png", "six.csv"},
       "--save: a.png is the --plot file too"},
  };
  for (const auto& c : cases) {
    const Ran run = Fit(c.args);
    EXPECT_EQ(run.status, 1) << c.says;
    // Only the start of stderr is checked: "curvada-fit: " is 13 characters, so the actual text
    // after the expected part is appended back. std::min keeps substr valid when stderr is
    // shorter.
    EXPECT_EQ(run.err, "curvada-fit: " + c.says +
                           run.err.substr(std::min(run.err.size(), c.says.size() + 13)))
        << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // No out.* or a.png file is left, and the linked names still exist.
  EXPECT_EQ(FolderNames(folder.Path()),
            (std::vector<std::string>{"hard.png", "huge.csv", "many.csv", "six.csv", "soft.svg",
                                      "wide.csv", "zero.csv"}));
  // Writing through the links must not have changed the input.
  EXPECT_EQ(ReadBytes("six.csv"), kPoints);
  // With the curve fitter's fit refused, the plot draws the report fit's curve.
  EXPECT_EQ(Fit({"--order", "2", "--style", "classic", "--plot", "zero.png", "zero.csv"}).status,
            0);
  EXPECT_TRUE(ReadScreenPng("zero.png"));
}

// Every case is a usage error with status 2, and the message only has to contain the expected
// text.
TEST_F(FitOutputs, PlotOptionsAreUsageErrors) {
  WriteBytes("six.csv", kPoints);
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--title", "t", "six.csv"}, "--title: only with --plot"},
      {{"--plot", "a.jpg", "six.csv"}, "--plot: \"a.jpg\" does not end in .png, .svg or .pdf"},
      {{"--plot", "a.png", "--grid", "all", "six.csv"}, "--grid: \"all\" is not none, horz"},
      {{"--plot", "a.png", "--style", "classic", "--scales", "0", "0x10", "0", "1", "six.csv"},
       "--scales: \"0x10\" is not a number within -32767 to 32767"},
      {{"--plot", "a.png", "--style", "classic", "--scales", "0", "1", "0", "32768", "six.csv"},
       "--scales: \"32768\" is not a number"},
      {{"--plot", "a.png", "--style", "classic", "--scales", "2", "1", "0", "1", "six.csv"},
       "--scales: MINX must be below MAXX and MINY below MAXY"},
      {{"--plot", "a.png", "--style", "classic", "--scales", "0", "1", "0", "six.csv"}, "--scales"},
  };
  for (const auto& c : cases) {
    const Ran run = Fit(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"six.csv"}));
}

// The --scales values and a dense vertical grid must give the same pixels as G given the same
// values through its prompts.
TEST_F(FitOutputs, UserScalesAndADenseGridReachThePlot) {
  WriteBytes("six.csv", kPoints);
  ASSERT_EQ(Fit({"--order", "2", "--style", "classic", "--plot", "six.png", "--grid", "vert",
                 "--dense", "--scales", "1.1", "5.98", "4.1", "9.9", "six.csv"})
                .status,
            0);
  std::optional<std::vector<uint8_t>> image = ReadScreenPng("six.png");
  ASSERT_TRUE(image);
  PlotHarness h;
  SixPoints(h);
  h.Type("2{Enter}n");
  h.PlayCommand('L');
  h.console.SetTextColour(14);
  h.shell.Plot.VertGrid = h.shell.Plot.DenseGrid = true;
  // "y" accepts entering the X limits, then 1.1 and 5.98; a second "y" precedes the Y limits 4.1
  // and 9.9.
  EXPECT_FALSE(h.Plot("y1.1{Enter}5.98{Enter}y4.1{Enter}9.9{Enter}"));
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      differing += (*image)[y * kScreenWidth + x] != h.Screen().At(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
