// The report plot's layout: round ticks, labels and titles where they belong, the curve and its
// band inside the plot area, checked on the data before anything is drawn.
#include "reportplot/report_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "reportplot/report_drawing.h"

namespace {

// True when v is 1, 2 or 5 times a power of ten times an integer, i.e. a multiple of `step`.
bool MultipleOf(double v, double step) {
  const double q = v / step;
  return std::abs(q - std::round(q)) < 1e-9;
}

TEST(RoundTicks, AreStepsOfOneTwoOrFiveInOrderInsideTheRange) {
  const struct {
    DataRange range;
    double step;  // the step a person would choose, worked out by hand
  } cases[] = {
      // 0..200 by 20 would be 11 ticks, -3.3..-1.1 by 0.5 only 4: the nearer count wins.
      {{0, 200}, 50},       {{0, 4}, 0.5},       {{-0.0101, 20.6}, 5},   {{0.95, 6.05}, 1},
      {{1e-5, 9e-5}, 1e-5}, {{-3.3, -1.1}, 0.2}, {{123456, 123789}, 50}, {{0, 1}, 0.2},
  };
  for (const auto& c : cases) {
    const std::vector<double> ticks = RoundTicks(c.range);
    ASSERT_GE(ticks.size(), 5u) << c.range.min << " " << c.range.max;
    EXPECT_LE(ticks.size(), 11u) << c.range.min << " " << c.range.max;
    EXPECT_NEAR(ticks[1] - ticks[0], c.step, c.step * 1e-9) << c.range.min;
    for (size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i], c.range.min - 1e-12);
      EXPECT_LE(ticks[i], c.range.max + 1e-12);
      EXPECT_TRUE(MultipleOf(ticks[i], c.step)) << ticks[i];
      if (i > 0) {
        EXPECT_GT(ticks[i], ticks[i - 1]);
      }
    }
    // No room for another tick of the step at either end.
    EXPECT_LT(ticks.front() - c.step, c.range.min);
    EXPECT_GT(ticks.back() + c.step, c.range.max);
  }
}

TEST(AxisOver, LabelsArePlainNumbersOrShareAPowerOfTen) {
  const struct {
    DataRange range;
    std::vector<std::string> labels;
    int exponent;
  } cases[] = {
      {{0, 200}, {"0", "50", "100", "150", "200"}, 0},
      {{-0.05, 0.26}, {"-0.05", "0.00", "0.05", "0.10", "0.15", "0.20", "0.25"}, 0},
      {{0.0000105, 0.0000162}, {"11", "12", "13", "14", "15", "16"}, -6},
      {{2.1e7, 2.85e7}, {"21", "22", "23", "24", "25", "26", "27", "28"}, 6},
  };
  for (const auto& c : cases) {
    const Axis axis = AxisOver(c.range);
    EXPECT_EQ(axis.labels, c.labels);
    EXPECT_EQ(axis.exponent, c.exponent);
  }
  EXPECT_EQ(PowerOfTenText(-3), "× 10⁻³");
  EXPECT_EQ(PowerOfTenText(12), "× 10¹²");
}

TEST(RangeWithMargin, ShowsTheValuesWithFivePercentASide) {
  const DataRange r = RangeWithMargin({1, 3, 2});
  EXPECT_DOUBLE_EQ(r.min, 0.9);
  EXPECT_DOUBLE_EQ(r.max, 3.1);
  const DataRange one = RangeWithMargin({5});
  EXPECT_DOUBLE_EQ(one.min, 4.5);
  EXPECT_DOUBLE_EQ(one.max, 5.5);
  const DataRange zero = RangeWithMargin({0, 0});
  EXPECT_DOUBLE_EQ(zero.min, -1);
  EXPECT_DOUBLE_EQ(zero.max, 1);
}

// y = x^2 through six points, with a band of +-1 and a prediction band of +-2 about it.
class SixPointLayout : public ::testing::Test {
 protected:
  ReportPlotData data;
  ReportPlotStyle style;
  void SetUp() override {
    data.x = {1, 2, 3, 4, 5, 6};
    data.y = {1.2, 3.9, 9.1, 15.8, 25.3, 35.9};
    data.curve = [](double x) {
      return CurveAt{x * x, DataRange{x * x - 1, x * x + 1}, DataRange{x * x - 2, x * x + 2}};
    };
    data.title = "Pressure test";
    data.x_title = "Temperature (°C)";
    data.y_title = "Pressure (kPa)";
    data.legend = {"y = x²", "R² = 0.999   n = 6   order 2"};
  }
  ReportLayout Laid() const { return LayOut(data, style, MeasuredTextWidth); }
};

// The page x of data x in a panel.
double PageX(const Panel& p, double x) {
  return p.area.left + (x - p.x_axis.range.min) / (p.x_axis.range.max - p.x_axis.range.min) *
                           (p.area.right - p.area.left);
}
double PageY(const Panel& p, double y) {
  return p.area.bottom - (y - p.y_axis.range.min) / (p.y_axis.range.max - p.y_axis.range.min) *
                             (p.area.bottom - p.area.top);
}

const PlacedText* TextOf(const ReportLayout& l, const std::string& text) {
  for (const PlacedText& t : l.texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST_F(SixPointLayout, TicksLabelsAndTitlesAreWhereTheyBelong) {
  const ReportLayout l = Laid();
  const Box& a = l.main.area;
  EXPECT_GT(a.left, 0);
  EXPECT_LT(a.right, style.width);
  EXPECT_GT(a.top, 0);
  EXPECT_LT(a.bottom, style.height);
  // X: 0.75..6.25 by default (data 1..6, 5 % a side).
  EXPECT_DOUBLE_EQ(l.main.x_axis.range.min, 0.75);
  EXPECT_DOUBLE_EQ(l.main.x_axis.range.max, 6.25);
  for (size_t i = 0; i < l.main.x_axis.ticks.size(); ++i) {
    const PlacedText* t = TextOf(l, l.main.x_axis.labels[i]);
    ASSERT_NE(t, nullptr) << l.main.x_axis.labels[i];
    EXPECT_NEAR(t->at.x, PageX(l.main, l.main.x_axis.ticks[i]), 1e-9);
    EXPECT_GT(t->at.y, a.bottom);
    EXPECT_EQ(t->h, Align::kCentre);
  }
  for (size_t i = 0; i < l.main.y_axis.ticks.size(); ++i) {
    bool found = false;
    for (const PlacedText& t : l.texts)
      if (t.text == l.main.y_axis.labels[i] && t.at.x < a.left &&
          std::abs(t.at.y - PageY(l.main, l.main.y_axis.ticks[i])) < 1e-9)
        found = t.h == Align::kEnd;
    EXPECT_TRUE(found) << l.main.y_axis.labels[i];
  }
  const PlacedText* x_title = TextOf(l, "Temperature (°C)");
  ASSERT_NE(x_title, nullptr);
  EXPECT_GT(x_title->at.y, a.bottom);
  EXPECT_NEAR(x_title->at.x, (a.left + a.right) / 2, 1e-9);
  const PlacedText* y_title = TextOf(l, "Pressure (kPa)");
  ASSERT_NE(y_title, nullptr);
  EXPECT_TRUE(y_title->rotated);
  EXPECT_LT(y_title->at.x, a.left);
  const PlacedText* title = TextOf(l, "Pressure test");
  ASSERT_NE(title, nullptr);
  EXPECT_LT(title->at.y, a.top);
  // The legend sits inside the area, in a corner that hides no point.
  ASSERT_TRUE(l.legend_box);
  EXPECT_TRUE(a.Contains({l.legend_box->left, l.legend_box->top}));
  EXPECT_TRUE(a.Contains({l.legend_box->right, l.legend_box->bottom}));
  for (const PagePoint& m : l.main.markers) EXPECT_FALSE(l.legend_box->Contains(m));
  ASSERT_NE(TextOf(l, "y = x²"), nullptr);
}

TEST_F(SixPointLayout, ALongTitleIsFittedToTheWidthNotClipped) {
  struct Case {
    std::string title;
    bool cut;
  };
  const Case cases[] = {
      {"Calibration of the pressure transducer PT-7 against the dead-weight tester", false},
      {std::string(40, 'W') + " Température " + std::string(200, 'W'), true},
  };
  for (const Case& c : cases) {
    data.title = c.title;
    const ReportLayout l = Laid();
    const PlacedText* title = nullptr;
    for (const PlacedText& t : l.texts)
      if (t.role == PlacedText::kTitle) title = &t;
    ASSERT_NE(title, nullptr);
    const double w = MeasuredTextWidth(title->text, title->size);
    EXPECT_GE(title->at.x - w / 2, 0) << c.title;
    EXPECT_LE(title->at.x + w / 2, style.width) << c.title;
    EXPECT_EQ(title->text.ends_with("…"), c.cut) << title->text;
    if (c.cut) {
      EXPECT_TRUE(c.title.starts_with(title->text.substr(0, title->text.size() - 3)));
    }
  }
}

TEST_F(SixPointLayout, TheCurveIsSampledInsideTheAreaWithItsBandAroundIt) {
  const ReportLayout l = Laid();
  const Panel& p = l.main;
  ASSERT_EQ(p.curve.size(), 3u);  // beyond the data on the left, the data, beyond on the right
  EXPECT_TRUE(p.curve[0].beyond_data);
  EXPECT_FALSE(p.curve[1].beyond_data);
  EXPECT_TRUE(p.curve[2].beyond_data);
  EXPECT_NEAR(p.curve[1].points.front().x, PageX(p, 1), 1e-9);
  EXPECT_NEAR(p.curve[1].points.back().x, PageX(p, 6), 1e-9);
  size_t samples = 0;
  for (const CurvePiece& piece : p.curve) {
    for (size_t i = 0; i < piece.points.size(); ++i) {
      EXPECT_TRUE(p.area.Contains(piece.points[i]));
      // No corner shows: neighbours at most a device pixel apart across.
      if (i > 0) {
        EXPECT_LE(piece.points[i].x - piece.points[i - 1].x, 72 / style.dpi);
      }
    }
    samples += piece.points.size();
  }
  ASSERT_EQ(p.band_upper.size(), p.band_lower.size());
  ASSERT_GE(p.band_upper.size(), 200u);
  // Each sample's band: +-1 about the curve, in page units.
  const double unit = (p.area.bottom - p.area.top) / (p.y_axis.range.max - p.y_axis.range.min);
  for (size_t i = 0; i < p.band_upper.size(); i += 37) {
    const double x = p.x_axis.range.min + (p.band_upper[i].x - p.area.left) /
                                              (p.area.right - p.area.left) *
                                              (p.x_axis.range.max - p.x_axis.range.min);
    EXPECT_NEAR(p.band_upper[i].y, PageY(p, x * x) - unit, 1e-6);
    EXPECT_NEAR(p.band_lower[i].y, PageY(p, x * x) + unit, 1e-6);
  }
  EXPECT_TRUE(p.prediction_upper.empty());  // the default shows the confidence band only
  // The markers at the points.
  ASSERT_EQ(p.markers.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(p.markers[i].x, PageX(p, data.x[i]), 1e-9);
    EXPECT_NEAR(p.markers[i].y, PageY(p, data.y[i]), 1e-9);
  }
}

TEST_F(SixPointLayout, RangesBandsResidualsAndManyPointsFollowTheStyle) {
  style.x_range = DataRange{0, 10};
  style.y_range = DataRange{-10, 110};
  style.bands = PlotBands::kBoth;
  style.residuals = true;
  const ReportLayout l = Laid();
  EXPECT_EQ(l.main.x_axis.ticks.front(), 0);
  EXPECT_EQ(l.main.x_axis.ticks.back(), 10);
  EXPECT_EQ(l.main.y_axis.range.min, -10);
  EXPECT_FALSE(l.main.prediction_upper.empty());
  EXPECT_FALSE(l.main.band_upper.empty());
  // Beyond the data up to X = 10 the curve is dashed.
  ASSERT_EQ(l.main.curve.size(), 3u);
  EXPECT_NEAR(l.main.curve[2].points.back().x, l.main.area.right, 1e-9);
  // The residuals' panel below, sharing X; the X labels go with it.
  ASSERT_TRUE(l.residuals);
  const Panel& r = *l.residuals;
  EXPECT_GT(r.area.top, l.main.area.bottom);
  EXPECT_EQ(r.area.left, l.main.area.left);
  EXPECT_EQ(r.area.right, l.main.area.right);
  EXPECT_FALSE(l.main.x_labels);
  ASSERT_EQ(r.markers.size(), 6u);
  const double residuals[] = {0.2, -0.1, 0.1, -0.2, 0.3, -0.1};
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.markers[i].y, PageY(r, residuals[i]), 1e-9);
  ASSERT_TRUE(r.zero_line);
  EXPECT_NEAR(*r.zero_line, PageY(r, 0), 1e-9);
  EXPECT_NE(TextOf(l, "residual"), nullptr);

  ReportPlotData many = data;
  many.x.clear();
  many.y.clear();
  for (size_t i = 0; i <= kMostMarkers; ++i) {
    many.x.push_back(1 + 5.0 * i / kMostMarkers);
    many.y.push_back(many.x.back() * many.x.back());
  }
  const ReportLayout dense = LayOut(many, ReportPlotStyle{}, MeasuredTextWidth);
  EXPECT_TRUE(dense.main.markers.empty());
  ASSERT_GT(dense.main.density.cell, 0);
  long total = 0;
  for (int n : dense.main.density.counts) total += n;
  EXPECT_EQ(total, static_cast<long>(many.x.size()));
}

TEST_F(SixPointLayout, WeightedResidualsAndOutliersAreShownApart) {
  style.residuals = true;
  data.residual_factor = {1, 2, 1, 0.5, 1, 4};
  data.residual_title = "residual / σ";
  data.outlier = {false, false, false, false, true, false};
  data.outlier_legend = "outlier: weight 0";
  const ReportLayout l = Laid();
  const Panel& r = *l.residuals;
  // The weighted residuals (y - x^2) times the factors, the outlier among the marks apart.
  const double weighted[] = {0.2, -0.2, 0.1, -0.1, 0.3, -0.4};
  ASSERT_EQ(r.markers.size(), 5u);
  ASSERT_EQ(r.outlier_markers.size(), 1u);
  for (size_t i = 0, m = 0; i < 6; ++i) {
    const PagePoint p = i == 4 ? r.outlier_markers[0] : r.markers[m++];
    EXPECT_NEAR(p.y, PageY(r, weighted[i]), 1e-9) << i;
    EXPECT_NEAR(p.x, PageX(r, data.x[i]), 1e-9) << i;
  }
  ASSERT_EQ(l.main.outlier_markers.size(), 1u);
  EXPECT_NEAR(l.main.outlier_markers[0].y, PageY(l.main, 25.3), 1e-9);
  EXPECT_EQ(l.main.markers.size(), 5u);
  EXPECT_NE(TextOf(l, "residual / σ"), nullptr);
  // The legend's last line follows a sample of the mark, inside the legend's box.
  const PlacedText* line = TextOf(l, "outlier: weight 0");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(l.legend_outlier_mark);
  EXPECT_TRUE(l.legend_box->Contains(*l.legend_outlier_mark));
  EXPECT_LT(l.legend_outlier_mark->x, line->at.x);
  // Without an outlier flagged the legend has no such line.
  data.outlier.assign(6, false);
  EXPECT_EQ(TextOf(Laid(), "outlier: weight 0"), nullptr);
  EXPECT_FALSE(Laid().legend_outlier_mark);
}

}  // namespace
