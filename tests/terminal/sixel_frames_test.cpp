// Sixel frames as a terminal shows them: libsixel decodes every picture the display sends and a
// small screen model places it (at the top-left corner with sixel display mode on, at the
// cursor with it off); the screen must then equal the framebuffer pixel for pixel.
#include <sixel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/graphics_display.h"

namespace {

// The terminal's pixels in PC colour indexes, and the little of its state sixels need.
class SixelScreen {
 public:
  SixelScreen(int cell_width, int cell_height)
      : cw_(cell_width),
        ch_(cell_height),
        width_(Framebuffer::kTextColumns * cell_width),
        height_(Framebuffer::kTextRows * cell_height),
        pixels_(static_cast<size_t>(width_) * height_, 0) {}

  // Reads what the display sent; false (with a failure recorded) on a picture it cannot place.
  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes.compare(i, 2, "\x1b[") == 0) {
        size_t j = i + 2;
        while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7e)) ++j;
        ASSERT_LT(j, bytes.size());
        Control(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else if (bytes.compare(i, 2, "\x1bP") == 0) {
        const size_t end = bytes.find("\x1b\\", i);
        ASSERT_NE(end, std::string::npos);
        Picture(bytes.substr(i, end + 2 - i));
        i = end + 2;
      } else {
        ++i;
      }
    }
  }
  uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  int pictures_at_cursor = 0;

 private:
  void Control(const std::string& params, char final) {
    if (final == 'H') {
      row_ = column_ = 1;
      if (!params.empty()) {
        ASSERT_EQ(std::sscanf(params.c_str(), "%d;%d", &row_, &column_), 2);
      }
    } else if (final == 'J' && params == "2") {
      std::fill(pixels_.begin(), pixels_.end(), 0);
    } else if ((final == 'h' || final == 'l') && params == "?80") {
      display_mode_ = final == 'h';
    }
  }

  void Picture(const std::string& dcs) {
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, colours = 0;
    std::string copy = dcs;
    ASSERT_EQ(sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()),
                               static_cast<int>(copy.size()), &pixels, &w, &h, &palette, &colours,
                               nullptr),
              SIXEL_OK);
    int x0 = 0, y0 = 0;
    if (!display_mode_) {
      // At the cursor: such a picture must end above the last row, or the terminal may scroll.
      x0 = (column_ - 1) * cw_;
      y0 = (row_ - 1) * ch_;
      EXPECT_LE(y0 + h, (Framebuffer::kTextRows - 1) * ch_) << "row " << row_;
      ++pictures_at_cursor;
    }
    EXPECT_LE(x0 + w, width_);
    EXPECT_LE(y0 + h, height_);
    for (int y = 0; y < h && y0 + y < height_; ++y) {
      for (int x = 0; x < w && x0 + x < width_; ++x) {
        const unsigned char* rgb = palette + 3 * pixels[static_cast<size_t>(y) * w + x];
        pixels_[static_cast<size_t>(y0 + y) * width_ + x0 + x] = PcColour(rgb);
      }
    }
    std::free(pixels);
    std::free(palette);
  }

  // The nearest PC colour: sixel colour registers hold percentages, so 0xAA comes back as
  // 0xAB. Anything further off than that rounding is a fault of the encoder.
  static uint8_t PcColour(const unsigned char* rgb) {
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < kScreenColours; ++i) {
      int distance = 0;
      for (int k = 0; k < 3; ++k) {
        const int d = rgb[k] - static_cast<int>((kPcPalette[i] >> (16 - 8 * k)) & 0xff);
        distance += d * d;
      }
      if (distance < best_distance) best = i, best_distance = distance;
    }
    EXPECT_LE(best_distance, 3 * 3 * 3) << "colour " << int{rgb[0]} << "," << int{rgb[1]} << ","
                                        << int{rgb[2]} << " is not in the PC palette";
    return static_cast<uint8_t>(best);
  }

  int cw_, ch_, width_, height_;
  std::vector<uint8_t> pixels_;
  int row_ = 1, column_ = 1;
  bool display_mode_ = false;
};

struct CellCase {
  int cell_width, cell_height;
  int picture_height, scaled_height;  // the whole picture's rows, and the rows 350 stretch to
};

class SixelFrames : public ::testing::TestWithParam<CellCase> {
 protected:
  void SetUp() override {
    fb.Reset();
    fb.SetShown(true);
    fb.SetColour(15);
    fb.Rectangle(4, 15, 635, 334);
    for (int x = 4; x <= 635; x += 15) fb.Line(x, 15, x, 334);
    for (int y = 15; y <= 334; y += 10) fb.Line(4, y, 635, y);
    for (int c = 1; c <= 11; ++c) fb.DrawChar(c, 1, U'1', 14);
  }
  // The cursor cross at (x, y) drawn in `colour`, and a readout on row 1.
  void Cross(int x, int y, int colour) {
    fb.SetColour(colour);
    fb.Line(x - 10, y - 6, x + 10, y + 6);
    fb.Line(x - 10, y + 6, x + 10, y - 6);
    for (int c = 20; c < 68; ++c) fb.DrawChar(c, 1, U'0' + (x + y + c) % 10, 14);
  }
  // The terminal's screen equals the framebuffer scaled as the whole picture is.
  void ExpectSame(const SixelScreen& screen, const char* when) {
    const CellCase c = GetParam();
    const int width = Framebuffer::kTextColumns * c.cell_width;
    int wrong = 0;
    for (int y = 0; y < c.picture_height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t want = fb.At(x * kScreenWidth / width, y * kScreenHeight / c.scaled_height);
        if (screen.At(x, y) != want && wrong++ < 3)
          ADD_FAILURE() << when << ": pixel " << x << "," << y;
      }
    }
    EXPECT_EQ(wrong, 0) << when;
  }
  Framebuffer fb;
  int64_t now = 0;
};

TEST_P(SixelFrames, PartialFramesPaintTheWholeFramesPicture) {
  const CellCase c = GetParam();
  DisplayFacts facts;
  facts.protocol = GraphicsProtocol::kSixel;
  facts.cell_width = c.cell_width;
  facts.cell_height = c.cell_height;
  facts.sixel_at_cursor = true;
  GraphicsDisplay display(fb, facts, [this] { return now; });
  SixelScreen screen(c.cell_width, c.cell_height);
  const std::string whole = display.Present(true);
  screen.Feed(whole);
  ExpectSame(screen, "whole frame");

  // Single steps, big steps, then down to the bottom edge (whole frames again) and back.
  struct Move {
    int dx, dy, count;
  };
  const Move moves[] = {{1, 0, 12}, {15, 0, 5}, {-1, 1, 8}, {0, 40, 6}, {3, -60, 4}};
  int x = 300, y = 100;
  Cross(x, y, 15);
  size_t steps = 0, sum = 0, most = 0;
  for (const Move& m : moves) {
    for (int i = 0; i < m.count; ++i) {
      const bool was_low = y >= 300;
      Cross(x, y, 0);
      x += m.dx;
      y = std::min(y + m.dy, 340);
      Cross(x, y, 15);
      now += 100;
      const std::string step = display.Present(false);
      screen.Feed(step);
      ExpectSame(screen, ("step to " + std::to_string(x) + "," + std::to_string(y)).c_str());
      // Near the bottom row the whole frame goes: those steps are not partial ones.
      if (y < 300 && !was_low) {
        EXPECT_EQ(step.rfind("\x1b[?80l\x1b[", 0), 0u) << step.substr(0, 20);
        ++steps;
        sum += step.size();
        most = std::max(most, step.size());
      }
    }
  }
  EXPECT_GT(screen.pictures_at_cursor, 20);
  EXPECT_LE(sum / steps, 4096u);
  EXPECT_LE(most, 6144u);
}

INSTANTIATE_TEST_SUITE_P(Cells, SixelFrames,
                         ::testing::Values(CellCase{8, 14, 348, 350}, CellCase{10, 20, 486, 486},
                                           CellCase{9, 18, 438, 438}, CellCase{7, 14, 348, 350}));

// Other sixel terminals, and xterm when its cell size is unknown (a picture placed at a cell
// of a guessed size would land in the wrong place).
TEST(SixelWholeFrames, OtherSixelTerminalsGetTheWholeFrameEveryTime) {
  for (bool at_cursor : {false, true}) {
    Framebuffer fb;
    fb.Reset();
    fb.SetShown(true);
    int64_t now = 0;
    DisplayFacts facts;
    facts.protocol = GraphicsProtocol::kSixel;
    facts.sixel_at_cursor = at_cursor;
    GraphicsDisplay display(fb, facts, [&] { return now; });
    SixelScreen screen(8, 14);
    screen.Feed(display.Present(true));
    fb.PutPixel(300, 100, 12);
    now += 100;
    const std::string step = display.Present(false);
    EXPECT_EQ(step.rfind("\x1b[H\x1b[?80h\x1bP", 0), 0u) << at_cursor;
    screen.Feed(step);
    EXPECT_EQ(screen.pictures_at_cursor, 0) << at_cursor;
    EXPECT_EQ(screen.At(300, 100), 12) << at_cursor;
  }
}

}  // namespace
