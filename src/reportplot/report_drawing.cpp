// Draws a ReportLayout through cairo's image, SVG and PDF surfaces, each written into memory.
#include "reportplot/report_drawing.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr char kFont[] = "DejaVu Sans";

struct Colour {
  double r, g, b;
};
constexpr Colour kPage{1, 1, 1};
constexpr Colour kText{0.13, 0.13, 0.13};
constexpr Colour kFrame{0.27, 0.27, 0.27};
constexpr Colour kGrid{0.88, 0.88, 0.88};
constexpr Colour kMarker{0.12, 0.31, 0.60};
constexpr Colour kCurve{0.75, 0.22, 0.17};
// The band is opaque, so that the grid under it and the points over it stay as they are.
constexpr Colour kBand{0.96, 0.80, 0.78};
constexpr Colour kLegendEdge{0.70, 0.70, 0.70};
constexpr Colour kOutlier{0.90, 0.50, 0.00};

void SetColour(cairo_t* cr, Colour c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Adds one open sub-path through the points without stroking it, so callers can gather several
// paths into one stroke; an empty vector adds nothing.
void Path(cairo_t* cr, const std::vector<PagePoint>& points) {
  for (size_t i = 0; i < points.size(); ++i)
    (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i].x, points[i].y);
}

void Rectangle(cairo_t* cr, const Box& b) {
  cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
}

// Grid lines at the ticks, tick marks outside the frame.
void DrawAxes(cairo_t* cr, const Panel& p, bool grid_h, bool grid_v) {
  const Box& a = p.area;
  // Maps a value linearly onto the area: with range 0 .. 10 and area 100 .. 300, the value 5 lands
  // at 200; y_of counts from the bottom, so larger values sit higher.
  auto x_of = [&](double v) {
    return a.left + (v - p.x_axis.range.min) / (p.x_axis.range.max - p.x_axis.range.min) *
                        (a.right - a.left);
  };
  auto y_of = [&](double v) {
    return a.bottom - (v - p.y_axis.range.min) / (p.y_axis.range.max - p.y_axis.range.min) *
                          (a.bottom - a.top);
  };
  // All grid lines make one light path that is stroked once; the tick marks, 4 units outside the
  // bottom and left edges, make a second path.
  cairo_set_line_width(cr, 0.6);
  SetColour(cr, kGrid);
  if (grid_v)
    for (double t : p.x_axis.ticks)
      cairo_move_to(cr, x_of(t), a.top), cairo_line_to(cr, x_of(t), a.bottom);
  if (grid_h)
    for (double t : p.y_axis.ticks)
      cairo_move_to(cr, a.left, y_of(t)), cairo_line_to(cr, a.right, y_of(t));
  cairo_stroke(cr);
  SetColour(cr, kFrame);
  cairo_set_line_width(cr, 0.8);
  for (double t : p.x_axis.ticks)
    cairo_move_to(cr, x_of(t), a.bottom), cairo_line_to(cr, x_of(t), a.bottom + 4);
  for (double t : p.y_axis.ticks)
    cairo_move_to(cr, a.left, y_of(t)), cairo_line_to(cr, a.left - 4, y_of(t));
  cairo_stroke(cr);
}

void DrawFrame(cairo_t* cr, const Panel& p) {
  SetColour(cr, kFrame);
  cairo_set_line_width(cr, 0.8);
  Rectangle(cr, p.area);
  cairo_stroke(cr);
}

void DrawPoints(cairo_t* cr, const Panel& p, double scale) {
  const DensityLayer& d = p.density;
  // A positive cell size means the points come as a density grid of counts in place of markers,
  // stored row by row at index r * columns + c.
  if (d.cell > 0) {
    // Cells meet without antialiased seams between them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const int most = *std::max_element(d.counts.begin(), d.counts.end());
    for (int r = 0; r < d.rows; ++r)
      for (int c = 0; c < d.columns; ++c) {
        const int n = d.counts[static_cast<size_t>(r) * d.columns + c];
        if (n == 0) continue;
        // Darker with the logarithm of the count, so that a single point still shows.
        const double share = most > 1 ? std::log(n) / std::log(most) : 1;
        // Opacity runs from 0.25 to 1: with most 100, a count of 10 gives share 0.5 and opacity
        // 0.625, and a count of 1 gives 0.25; when most is 1, every cell is fully opaque.
        cairo_set_source_rgba(cr, kMarker.r, kMarker.g, kMarker.b, 0.25 + 0.75 * share);
        cairo_rectangle(cr, p.area.left + c * d.cell, p.area.top + r * d.cell, d.cell, d.cell);
        cairo_fill(cr);
      }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    return;
  }
  for (const PagePoint& m : p.markers) {
    // A new sub-path per marker keeps cairo from joining each circle to the previous one, so all
    // circles fill in one call and the preserved path then gets a thin white outline.
    cairo_new_sub_path(cr);
    cairo_arc(cr, m.x, m.y, 2.6 * scale, 0, 2 * M_PI);
  }
  SetColour(cr, kMarker);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.5 * scale);
  cairo_stroke(cr);
}

// An outlier's mark: an orange cross, unlike the points' filled circles and the curve's red.
void OutlierMark(cairo_t* cr, PagePoint m, double scale) {
  const double r = 3.4 * scale;
  cairo_move_to(cr, m.x - r, m.y - r);
  cairo_line_to(cr, m.x + r, m.y + r);
  cairo_move_to(cr, m.x - r, m.y + r);
  cairo_line_to(cr, m.x + r, m.y - r);
}

void DrawOutliers(cairo_t* cr, const std::vector<PagePoint>& marks, double scale) {
  if (marks.empty()) return;
  for (const PagePoint& m : marks) OutlierMark(cr, m, scale);
  SetColour(cr, kOutlier);
  cairo_set_line_width(cr, 1.5 * scale);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void DrawBand(cairo_t* cr, const Panel& p) {
  if (p.band_upper.empty()) return;
  // Running along the upper edge and back along the lower one, then closing, encloses the region
  // between the two edges.
  Path(cr, p.band_upper);
  for (auto it = p.band_lower.rbegin(); it != p.band_lower.rend(); ++it)
    cairo_line_to(cr, it->x, it->y);
  cairo_close_path(cr);
  SetColour(cr, kBand);
  cairo_fill(cr);
}

// The prediction band's dashed lines, the curve, the residuals' zero line.
void DrawLines(cairo_t* cr, const Panel& p, double scale) {
  SetColour(cr, kCurve);
  // Dashes of 5 on and 3 off, scaled with the page; a dash count of 2 turns them on and 0 turns
  // them off.
  const double dashes[] = {5 * scale, 3 * scale};
  cairo_set_line_width(cr, 0.9 * scale);
  cairo_set_dash(cr, dashes, 2, 0);
  for (const auto* line : {&p.prediction_upper, &p.prediction_lower}) Path(cr, *line);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.6 * scale);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const CurvePiece& piece : p.curve) {
    // Curve pieces beyond the data are dashed, and the piece over the data is solid.
    cairo_set_dash(cr, dashes, piece.beyond_data ? 2 : 0, 0);
    Path(cr, piece.points);
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  if (p.zero_line) {
    SetColour(cr, kFrame);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, p.area.left, *p.zero_line);
    cairo_line_to(cr, p.area.right, *p.zero_line);
    cairo_stroke(cr);
  }
}

void DrawPanel(cairo_t* cr, const Panel& p, bool grid_h, bool grid_v, double scale) {
  DrawAxes(cr, p, grid_h, grid_v);
  // Clipping to the area keeps the band, curve and points inside it; the restore lifts the clip
  // before the frame, which is drawn last over the edges of the contents.
  cairo_save(cr);
  Rectangle(cr, p.area);
  cairo_clip(cr);
  // A density would bury the curve: it goes under it; markers go over it.
  DrawBand(cr, p);
  if (p.density.cell > 0) DrawPoints(cr, p, scale);
  DrawLines(cr, p, scale);
  if (p.density.cell == 0) DrawPoints(cr, p, scale);
  DrawOutliers(cr, p.outlier_markers, scale);
  cairo_restore(cr);
  DrawFrame(cr, p);
}

void DrawText(cairo_t* cr, const PlacedText& t) {
  cairo_save(cr);
  // One weight for every text, the one MeasuredTextWidth measures, so that what the layout
  // fitted to the page is what is drawn.
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, t.size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, t.text.c_str(), &te);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_translate(cr, t.at.x, t.at.y);
  if (t.rotated) cairo_rotate(cr, -M_PI / 2);
  // The anchor is translated before the quarter turn counterclockwise, so a rotated text turns
  // about it; kStart begins the text there, kCentre centres its advance width on it, and kEnd ends
  // it there.
  const double dx = t.h == Align::kStart    ? 0
                    : t.h == Align::kCentre ? -te.x_advance / 2
                                            : -te.x_advance;
  // Vertically, kStart hangs the ascent below the anchor, kEnd puts the descent's bottom on it,
  // and kCentre centres between the two.
  const double dy = t.v == Align::kStart    ? fe.ascent
                    : t.v == Align::kCentre ? (fe.ascent - fe.descent) / 2
                                            : -fe.descent;
  SetColour(cr, kText);
  cairo_move_to(cr, dx, dy);
  cairo_show_text(cr, t.text.c_str());
  cairo_restore(cr);
}

void Draw(cairo_t* cr, const ReportLayout& layout, bool grid_h, bool grid_v) {
  // The page is painted first, so the PNG's image surface starts from the page colour and not
  // black.
  SetColour(cr, kPage);
  cairo_paint(cr);
  DrawPanel(cr, layout.main, grid_h, grid_v, layout.scale);
  if (layout.residuals) DrawPanel(cr, *layout.residuals, grid_h, grid_v, layout.scale);
  if (layout.legend_box) {
    Rectangle(cr, *layout.legend_box);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, kLegendEdge);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
  // The legend's sample mark goes through DrawOutliers so it looks like the outlier marks; the
  // texts come last, over everything else.
  if (layout.legend_outlier_mark) DrawOutliers(cr, {*layout.legend_outlier_mark}, layout.scale);
  for (const PlacedText& t : layout.texts) DrawText(cr, t);
}

// Cairo's write callback for the streams: the closure is the std::string being filled, and each
// chunk is appended in order.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Refusal Refused(cairo_status_t status) {
  return {"the plot", "", cairo_status_to_string(status)};
}

}  // namespace

double MeasuredTextWidth(const std::string& text, double size) {
  // A 1 x 1 surface only lends a context; x_advance is the same measure DrawText aligns texts by.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return te.x_advance;
}

Outcome<std::string> DrawReportPlot(const ReportLayout& layout, PageFormat format, double dpi) {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  // PNG pixels per point: dpi 144 gives 2, so a 576 x 432 layout becomes a 1152 x 864 image; SVG
  // and PDF stay in points at scale 1.
  const double scale = format == PageFormat::kPng ? dpi / 72 : 1;
  switch (format) {
    case PageFormat::kPng:
      surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                           static_cast<int>(std::lround(layout.width * scale)),
                                           static_cast<int>(std::lround(layout.height * scale)));
      break;
    case PageFormat::kSvg:
      surface = cairo_svg_surface_create_for_stream(Append, &bytes, layout.width, layout.height);
      break;
    case PageFormat::kPdf:
      surface = cairo_pdf_surface_create_for_stream(Append, &bytes, layout.width, layout.height);
      break;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  Draw(cr, layout, layout.horizontal_grid, layout.vertical_grid);
  // The context's status is read before the context is destroyed, since it holds any drawing
  // error.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // The image is encoded only when drawing succeeded; SVG and PDF bytes instead reach `bytes`
  // through Append as cairo writes them.
  if (status == CAIRO_STATUS_SUCCESS && format == PageFormat::kPng)
    status = cairo_surface_write_to_png_stream(surface, Append, &bytes);
  cairo_surface_finish(surface);
  // Finishing flushes what the SVG and PDF surfaces still hold; its status is read only when no
  // earlier error occurred, so the earlier one is the one reported.
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Refused(status);
  return bytes;
}
