// Sixels: the whole frame goes again each time (terminals place sixels differently), scaled to
// the terminal's cells here and encoded by libchafa.
#include "terminal/graphics_display.h"

#include <chafa.h>

#include "terminal/escape_sequences.h"
#include "terminal/graphics_frames.h"

// Sixels through libchafa. The picture is scaled here, by whole pixels (nearest neighbour, so
// thin lines stay sharp and colours pure), to exactly the size chafa sends, whole bands of six
// rows: chafa then has nothing to scale, which would blur it. xterm leaves the last band of an
// image that reaches into the screen's bottom pixel rows undrawn, so where the cells are larger
// than the picture's own the picture is fitted into all but the last ten rows; where they are
// not, it keeps its scale and loses at most five blank rows under the bottom labels.
struct GraphicsDisplay::Sixel {
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  ChafaTermInfo* term_info = nullptr;
  int width = 0, height = 0, scaled_height = 0;
  std::vector<uint8_t> rgba;

  Sixel(int cell_width, int cell_height) {
    width = Framebuffer::kTextColumns * cell_width;
    const int screen_height = Framebuffer::kTextRows * cell_height;
    const int fitted = (screen_height - 10) / 6 * 6;
    if (fitted >= kScreenHeight) {
      height = scaled_height = fitted;
    } else {
      height = screen_height / 6 * 6;
      scaled_height = screen_height;
    }
    config = chafa_canvas_config_new();
    // Cells of one sixel band: the canvas is then exactly the picture's size.
    chafa_canvas_config_set_geometry(config, Framebuffer::kTextColumns, height / 6);
    chafa_canvas_config_set_cell_geometry(config, cell_width, 6);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    canvas = chafa_canvas_new(config);
    term_info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
    rgba.resize(static_cast<size_t>(width) * height * 4);
  }
  ~Sixel() {
    if (canvas) chafa_canvas_unref(canvas);
    if (config) chafa_canvas_config_unref(config);
    if (term_info) chafa_term_info_unref(term_info);
  }

  std::string Encode(const Framebuffer& screen) {
    for (int y = 0; y < height; ++y) {
      const int sy = y * kScreenHeight / scaled_height;
      for (int x = 0; x < width; ++x) {
        const uint32_t c = kPcPalette[screen.At(x * kScreenWidth / width, sy)];
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(c >> 16);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c);
        p[3] = 255;
      }
    }
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, height,
                                 width * 4);
    GString* text = chafa_canvas_print(canvas, term_info);
    std::string out(text->str, text->len);
    g_string_free(text, TRUE);
    return out;
  }
};

void GraphicsDisplay::SixelDeleter::operator()(Sixel* sixel) const {
  delete sixel;
}

std::string GraphicsDisplay::SixelFrame(bool full) {
  if (!sixel_) sixel_.reset(new Sixel(facts_.cell_width, facts_.cell_height));
  std::string out = full ? BlackScreen() + esc::kHome : esc::kHome;
  // Sixel scrolling off: a picture as tall as the screen must not scroll it.
  out += esc::kSixelAtCursor;
  out += sixel_->Encode(screen_);
  out += esc::kSixelScrolling;
  return out;
}
