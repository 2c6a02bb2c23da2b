// The graphics screen on the terminal.
//
// A terminal that speaks a pixel protocol shows the picture as pixels: kitty graphics and
// iTerm2 inline images (palette PNGs), or sixels. Any other terminal shows it as Unicode
// mosaics of exactly 80 x 25 cells with the text cells as text. The protocol is found
// from the environment (libchafa's terminal database) and from the terminal's answers to the
// kitty graphics query and to the device attributes request (attribute 4 is sixel).
//
// Kitty, iTerm2 and mosaic terminals get only the cells whose pixels changed. Sixel terminals
// place pictures differently: one known to draw a sixel picture at the cursor (by its answer to
// XTVERSION) gets the whole frame once and then the changed cells' rectangles placed at those
// cells; every other one gets the whole frame again. Frames follow each other at most about 30
// times a second: a frame held back is sent when the terminal asks again after HeldBackMs().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/framebuffer.h"
#include "terminal/graphics_mosaic.h"
#include "terminal/terminal.h"

enum class GraphicsProtocol { kMosaic, kSixel, kKitty, kIterm2 };

const char* ProtocolName(GraphicsProtocol protocol);

struct DisplayFacts {
  GraphicsProtocol protocol = GraphicsProtocol::kMosaic;
  // Braille dots draw thin lines finest and are in the fonts most terminals use (DejaVu Sans
  // Mono, xterm's own ISO 10646 fixed font); quadrants and sextants show lines as staircases,
  // and sextants are missing from many fonts.
  MosaicSymbols symbols = MosaicSymbols::kBraille;
  bool colour = true;
  // The terminal's character cell in pixels (0 when unknown): sixels are drawn to its size.
  int cell_width = 0;
  int cell_height = 0;
  bool multiplexer = false;     // inside tmux or screen
  bool symbols_chosen = false;  // the user chose the mosaic: no answer changes it
  // The terminal's name and version as it answered XTVERSION ("" when it did not).
  std::string terminal_name;
  std::string terminal_version;
  // Sixel pictures may be placed at a cell (the terminal draws them at the cursor).
  bool sixel_at_cursor = false;
};

struct TerminalIdentity {
  std::string name, version;
  bool operator==(const TerminalIdentity&) const = default;
};
// The name and version in an XTVERSION answer among `replies` ("XTerm(379)", "WezTerm 2023..."):
// empty when there is none, or it is cut short, overlong or not plain printable text.
TerminalIdentity IdentityFromReplies(std::string_view replies);
// Whether the terminal so named draws a sixel picture at the cursor with sixel display mode off
// and scrolls only when the picture reaches past the bottom row: xterm since patch 369 (older
// ones had the mode's sense inverted).
bool PlacesSixelsAtCursor(const TerminalIdentity& identity);

// True for the name of an X core font that has no block or braille characters: one that is
// not an ISO 10646 font ("8x16", "fixed", an XLFD of another character set). A scalable
// font's name ("DejaVu Sans Mono") is taken to have them.
bool FontLacksMosaicGlyphs(std::string_view name);

// What the environment says (`envp` as main's third argument or environ), with the mosaic a
// user chose in CURVADA_MOSAIC ("braille", "sextant", "quadrant", "block" or "ascii").
DisplayFacts FactsFromEnvironment(char** envp);
// The queries sent at start-up: the kitty graphics query, the font (OSC 50), the cell size
// (CSI 16 t), the terminal's name (XTVERSION) and the device attributes, which every terminal
// answers and which therefore come last. A multiplexer gets none of the kitty, font and name
// queries: tmux takes a kitty query for a pane title, which would stay after the program, it
// answers no font query of its own, and its name decides nothing about how the outer terminal
// places pictures.
std::string DisplayQueries(const DisplayFacts& facts);
// Adds what the terminal answered to the queries to `facts`; a font without the mosaic's
// characters makes the mosaic ASCII unless the user chose one.
void ApplyQueryReplies(const std::string& replies, DisplayFacts& facts);
// Asks the terminal and the environment.
DisplayFacts DetectGraphicsDisplay(Terminal& terminal, char** envp);
// The bytes among the terminal's answers that are no answer (the kitty reply, the font, the
// cell size, the terminal's name, the device attributes): keys typed meanwhile, which stay the
// user's.
std::string KeysAmongReplies(std::string_view bytes);

struct CellRect {
  int column, row;  // from 1
  int columns, rows;
  bool operator==(const CellRect&) const = default;
};
// The rectangles of text cells whose pixels differ between two screens: runs of changed cells
// in a row, joined with the runs of the same columns in the rows below.
std::vector<CellRect> ChangedCells(const uint8_t* now, const uint8_t* before);
// The same on any grid: images `width` pixels wide of `columns` x `rows` cells, each
// `cell_width` x `cell_height` pixels.
std::vector<CellRect> ChangedCellsOnGrid(const uint8_t* now, const uint8_t* before, int width,
                                         int cell_width, int cell_height, int columns, int rows);

std::string Base64(const std::string& bytes);

// A sixel picture of w x h pixels of PC colour indexes (rows `stride` apart), with the colour
// registers of the colours it uses; every pixel is drawn.
std::string SixelPicture(const uint8_t* pixels, int stride, int w, int h);

class GraphicsDisplay : public GraphicsPresenter {
 public:
  static constexpr int kMinFrameMs = 33;

  // `now_ms` is a monotonic clock in milliseconds (the steady clock when empty).
  GraphicsDisplay(const Framebuffer& screen, DisplayFacts facts,
                  std::function<int64_t()> now_ms = {});
  ~GraphicsDisplay() override;

  bool Active() const override { return screen_.Shown(); }
  std::string Present(bool full_redraw) override;
  std::string Clear() override;
  int HeldBackMs() const override;

  const DisplayFacts& Facts() const { return facts_; }

 private:
  std::string Encode(bool full);
  std::string KittyFrame(bool full);
  std::string Iterm2Frame(bool full);
  std::string SixelFrame(bool full);
  // The changed cells' rectangles as sixel pictures placed at them, or nothing where the whole
  // frame must go instead (a picture would reach the last row, or the change is large).
  std::optional<std::string> SixelPartialFrame();
  std::string MosaicFrameBytes(bool full);
  std::string KittyImage(const CellRect& rect, uint32_t id) const;
  std::string KittyPlace(const CellRect& rect);
  // Deletes every image the terminal holds and forgets which cells they showed.
  std::string KittyForgetAll();

  const Framebuffer& screen_;
  DisplayFacts facts_;
  std::function<int64_t()> now_ms_;
  std::vector<uint8_t> sent_;  // the pixels the terminal shows
  uint32_t marks_sent_ = 0;    // the framebuffer's mark changes the terminal shows
  bool shown_ = false;
  bool need_full_ = true;
  bool held_ = false;
  int64_t last_frame_ms_ = -1;
  // Mosaic cells on the terminal.
  MosaicFrame mosaic_shown_{};
  MosaicFrame mosaic_now_{};
  // Kitty: the image that shows each cell, and how many cells each image still shows.
  std::array<uint32_t, Framebuffer::kTextColumns * Framebuffer::kTextRows> owner_{};
  std::unordered_map<uint32_t, int> owned_cells_;
  uint32_t next_id_ = 1;
  // Sixel encoder state (libchafa), made on first use.
  struct Sixel;
  struct SixelDeleter {
    void operator()(Sixel* sixel) const;
  };
  std::unique_ptr<Sixel, SixelDeleter> sixel_;
};
