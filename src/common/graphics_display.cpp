// The graphics screen on the terminal.
#include "common/graphics_display.h"

#include <chafa.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/png_writer.h"

namespace {

constexpr int kCells = Framebuffer::kTextColumns * Framebuffer::kTextRows;
// How long DetectGraphicsDisplay waits in all for the terminal's answers to its queries.
constexpr int kReplyTimeoutMs = 1000;
// Base64 bytes per kitty graphics escape; a longer payload is split into chunks of this size.
constexpr size_t kKittyChunk = 4096;
// Compression level handed to EncodePng for every PNG sent.
constexpr int kPngLevel = 6;
// Clears the screen to black (where a picture leaves a margin it is the picture's black) and
// hides the text cursor.
constexpr char kBlackScreen[] = "\x1b[?25l\x1b[0;40m\x1b[H\x1b[2J\x1b[0m";

// Kitty answers this query (image id 31) with "OK" before it answers the device attributes.
constexpr char kKittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// Asks for the cell size in pixels; ApplyQueryReplies reads the answer as ESC [ 6 ; height ; width
// t.
constexpr char kCellSizeQuery[] = "\x1b[16t";
// ApplyQueryReplies looks for attribute 4 in the answer to this query to take sixel support.
constexpr char kDeviceAttributes[] = "\x1b[c";

// Looks up NAME=value in an environment array; the '=' check keeps TERM from matching a longer
// name that starts with it, and a null array gives null.
const char* EnvValue(char** envp, const char* name) {
  if (!envp) return nullptr;
  const size_t length = std::strlen(name);
  for (char** e = envp; *e; ++e) {
    if (std::strncmp(*e, name, length) == 0 && (*e)[length] == '=') return *e + length + 1;
  }
  return nullptr;
}

// Cursor position sequence, with 1-based row and column.
std::string Cup(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The kitty query is left out under a multiplexer, whose own answers are the only ones that count;
// the device attributes query always goes last.
std::string DisplayQueries(const DisplayFacts& facts) {
  return std::string(facts.multiplexer ? "" : kKittyQuery) + kCellSizeQuery + kDeviceAttributes;
}

const char* ProtocolName(GraphicsProtocol protocol) {
  switch (protocol) {
    case GraphicsProtocol::kMosaic:
      return "mosaic";
    case GraphicsProtocol::kSixel:
      return "sixel";
    case GraphicsProtocol::kKitty:
      return "kitty";
    case GraphicsProtocol::kIterm2:
      return "iterm2";
  }
  return "?";
}

// Starts from chafa's detection, preferring kitty, then iTerm2, then sixel; a multiplexer then
// forces mosaic, and TERM or VTE_VERSION chooses the mosaic symbols, e.g. a VTE_VERSION of 6200 or
// more gives sextants.
DisplayFacts FactsFromEnvironment(char** envp) {
  DisplayFacts facts;
  ChafaTermDb* db = chafa_term_db_get_default();
  ChafaTermInfo* info = chafa_term_db_detect(db, envp);
  if (info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
      facts.protocol = GraphicsProtocol::kKitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
      facts.protocol = GraphicsProtocol::kIterm2;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
      facts.protocol = GraphicsProtocol::kSixel;
    chafa_term_info_unref(info);
  }
  // Inside tmux or screen the outer terminal's variables may linger, but the multiplexer
  // decides what passes: only its own answers count.
  const char* term = EnvValue(envp, "TERM");
  if (EnvValue(envp, "TMUX") || EnvValue(envp, "STY") ||
      (term && (std::strncmp(term, "tmux", 4) == 0 || std::strncmp(term, "screen", 6) == 0))) {
    facts.protocol = GraphicsProtocol::kMosaic;
    facts.multiplexer = true;
  }
  // The Linux console's fonts have half blocks but no quadrants; VTE draws sextants itself.
  const char* vte = EnvValue(envp, "VTE_VERSION");
  if (term && std::strncmp(term, "linux", 5) == 0)
    facts.symbols = MosaicSymbols::kHalfBlocks;
  else if (vte && std::atoi(vte) >= 6200)
    facts.symbols = MosaicSymbols::kSextants;
  return facts;
}

// Three independent checks: the kitty OK sets kitty, the cell size is kept only when both numbers
// lie between 1 and 999, and sixel is taken from the device attributes only while the protocol is
// still mosaic.
void ApplyQueryReplies(const std::string& replies, DisplayFacts& facts) {
  if (replies.find("\x1b_Gi=31;OK") != std::string::npos) {
    facts.protocol = GraphicsProtocol::kKitty;
  }
  // Cell size: CSI 6 ; height ; width t
  if (size_t at = replies.find("\x1b[6;"); at != std::string::npos) {
    int height = 0, width = 0;
    char end = 0;
    // The %c must read a 't' right after the width, so "ESC [6;20;10t" gives height 20 and width
    // 10, while a cut-off reply changes nothing.
    if (std::sscanf(replies.c_str() + at + 4, "%d;%d%c", &height, &width, &end) == 3 &&
        end == 't' && height > 0 && width > 0 && height < 1000 && width < 1000) {
      facts.cell_width = width;
      facts.cell_height = height;
    }
  }
  // Device attributes: CSI ? class ; attribute ; ... c
  if (size_t at = replies.find("\x1b[?"); at != std::string::npos) {
    size_t end = replies.find('c', at);
    if (end != std::string::npos && facts.protocol == GraphicsProtocol::kMosaic) {
      const std::string list = replies.substr(at + 3, end - at - 3);
      // Walks the fields after the first ';', skipping the class, e.g. "62;4;22" yields "4" and
      // then "22", and a "4" means sixel.
      size_t start = list.find(';');
      while (start != std::string::npos) {
        const size_t next = list.find(';', start + 1);
        if (list.substr(start + 1, next == std::string::npos ? next : next - start - 1) == "4")
          facts.protocol = GraphicsProtocol::kSixel;
        start = next;
      }
    }
  }
}

// Combines the environment, the pixel size from TIOCGWINSZ divided by the grid (e.g. 800 pixels
// over 80 columns gives cells 10 wide) and the terminal's answers to the queries.
DisplayFacts DetectGraphicsDisplay(Terminal& terminal, char** envp) {
  DisplayFacts facts = FactsFromEnvironment(envp);
  facts.colour = terminal.ColourCapable();
  struct winsize ws {};
  if (ioctl(terminal.OutputFd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
      ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
    facts.cell_width = ws.ws_xpixel / ws.ws_col;
    facts.cell_height = ws.ws_ypixel / ws.ws_row;
  }
  // Every terminal answers the device attributes last; read until that answer is whole (an
  // error text of the kitty query may hold a "c" too).
  terminal.Send(DisplayQueries(facts));
  std::string replies;
  // Reads until the device attributes answer holds its final 'c' or the time runs out; left is
  // recomputed from one fixed deadline, so short partial reads never stretch the wait past
  // kReplyTimeoutMs.
  const int64_t deadline = SteadyMs() + kReplyTimeoutMs;
  for (int64_t left = kReplyTimeoutMs; left > 0; left = deadline - SteadyMs()) {
    replies += terminal.ReadReply(static_cast<int>(left), "c");
    const size_t da = replies.find("\x1b[?");
    if (da != std::string::npos && replies.find('c', da) != std::string::npos) break;
  }
  // The answers are applied to a copy that starts at mosaic, so what the terminal itself said can
  // be told apart from the environment's guess.
  const bool from_environment = facts.protocol != GraphicsProtocol::kMosaic;
  DisplayFacts answered = facts;
  answered.protocol = GraphicsProtocol::kMosaic;
  ApplyQueryReplies(replies, answered);
  // A terminal that answers the kitty query is best served that way; otherwise the
  // environment's word stands before the device attributes.
  if (answered.protocol == GraphicsProtocol::kKitty || !from_environment)
    facts.protocol = answered.protocol;
  // The window-size cell size wins; the queried one is used only when the ioctl gave none.
  if (facts.cell_width == 0) {
    facts.cell_width = answered.cell_width;
    facts.cell_height = answered.cell_height;
  }
  // Keys typed while the answers were awaited are handed back to the terminal's input instead of
  // being lost.
  terminal.PushKeys(KeysAmongReplies(replies));
  return facts;
}

// Removes the query answers from a byte stream and keeps everything else as key bytes: an
// application string up to ESC \, a control sequence ending in 't', or one starting '?' and ending
// in 'c'; any other escape, such as an arrow's ESC [ A, is kept byte by byte.
std::string KeysAmongReplies(std::string_view bytes) {
  std::string keys;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = std::string_view::npos;
    if (bytes.substr(i, 2) == "\x1b_") {
      // An application string runs to its terminator (or the end of what came).
      end = bytes.find("\x1b\\", i + 2);
      end = end == std::string_view::npos ? bytes.size() : end + 2;
    } else if (bytes.substr(i, 2) == "\x1b[") {
      // A control sequence: parameters, then its final byte; "?...c" and "...t" are answers.
      size_t j = i + 2;
      while (j < bytes.size() &&
             (bytes[j] == '?' || bytes[j] == ';' || (bytes[j] >= '0' && bytes[j] <= '9')))
        ++j;
      if (j < bytes.size() &&
          ((bytes[j] == 'c' && bytes.substr(i, 3) == "\x1b[?") || bytes[j] == 't'))
        end = j + 1;
    }
    if (end == std::string_view::npos) {
      keys += bytes[i++];
    } else {
      i = end;
    }
  }
  return keys;
}

// Compares the frames cell by cell, joins changed cells of a row into horizontal runs, then grows
// a rectangle downward while the next row has a run of the same column and width; e.g. columns 3
// to 5 changed on rows 2 and 3 give one rectangle at column 3, row 2, 3 columns by 2 rows.
std::vector<CellRect> ChangedCells(const uint8_t* now, const uint8_t* before) {
  constexpr int kColumns = Framebuffer::kTextColumns;
  constexpr int cw = Framebuffer::kCellWidth, ch = Framebuffer::kCellHeight;
  std::vector<CellRect> done, open;
  for (int row = 1; row <= Framebuffer::kTextRows; ++row) {
    std::vector<CellRect> runs;
    for (int col = 1; col <= kColumns; ++col) {
      bool changed = false;
      for (int y = (row - 1) * ch; y < row * ch && !changed; ++y) {
        const size_t at = static_cast<size_t>(y) * kScreenWidth + (col - 1) * cw;
        changed = std::memcmp(now + at, before + at, cw) != 0;
      }
      if (!changed) continue;
      if (!runs.empty() && runs.back().column + runs.back().columns == col) {
        ++runs.back().columns;
      } else {
        runs.push_back(CellRect{col, row, 1, 1});
      }
    }
    std::vector<CellRect> still_open;
    for (CellRect& run : runs) {
      bool joined = false;
      for (CellRect& rect : open) {
        if (rect.column == run.column && rect.columns == run.columns && rect.rows > 0) {
          ++rect.rows;
          still_open.push_back(rect);
          // The zero marks this open rectangle as taken, so no second run joins it and it is not
          // also moved to done below.
          rect.rows = 0;  // moved
          joined = true;
          break;
        }
      }
      if (!joined) still_open.push_back(run);
    }
    // Open rectangles that no run of this row continued are finished.
    for (const CellRect& rect : open) {
      if (rect.rows > 0) done.push_back(rect);
    }
    open = still_open;
  }
  // Rectangles still open after the last row are finished as well.
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

// Base64 with '=' padding: e.g. 4 bytes give one full group of four digits plus two digits and
// "==", 8 characters in all, which is what the reserve of (4 + 2) / 3 * 4 allows.
std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16 |
                       uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) v |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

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
  // width and height are the RGBA picture handed to chafa; scaled_height is the height the screen
  // is stretched over, taller than height when the last partial band is left off.
  int width = 0, height = 0, scaled_height = 0;
  std::vector<uint8_t> rgba;

  Sixel(int cell_width, int cell_height) {
    width = Framebuffer::kTextColumns * cell_width;
    const int screen_height = Framebuffer::kTextRows * cell_height;
    // Whole six-row bands after leaving ten rows free, e.g. a screen 400 pixels high gives 390;
    // when the other branch is taken instead it draws 396 rows of a picture stretched over 400.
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
    // Four bytes per pixel, reused for every frame.
    rgba.resize(static_cast<size_t>(width) * height * 4);
  }
  ~Sixel() {
    if (canvas) chafa_canvas_unref(canvas);
    if (config) chafa_canvas_config_unref(config);
    if (term_info) chafa_term_info_unref(term_info);
  }

  std::string Encode(const Framebuffer& screen) {
    for (int y = 0; y < height; ++y) {
      // Nearest source row and column by integer scaling: if the source were half as tall as the
      // picture, y 3 would read source row 1.
      const int sy = y * kScreenHeight / scaled_height;
      for (int x = 0; x < width; ++x) {
        // Palette entries are split as 0xRRGGBB into the red, green and blue bytes, with alpha
        // always opaque.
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
    // chafa_canvas_print returns a GString that the caller must free.
    g_string_free(text, TRUE);
    return out;
  }
};

// A null clock falls back to the steady clock; sent_ holds one byte per pixel, starts all zero,
// and is what each frame is compared with.
GraphicsDisplay::GraphicsDisplay(const Framebuffer& screen, DisplayFacts facts,
                                 std::function<int64_t()> now_ms)
    : screen_(screen),
      facts_(facts),
      now_ms_(now_ms ? std::move(now_ms) : SteadyMs),
      sent_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {
  // Without a known cell size the framebuffer's own cell size is assumed.
  if (facts_.cell_width <= 0 || facts_.cell_height <= 0) {
    facts_.cell_width = Framebuffer::kCellWidth;
    facts_.cell_height = Framebuffer::kCellHeight;
  }
}

GraphicsDisplay::~GraphicsDisplay() = default;

// Milliseconds until a held-back frame may go, 0 when it may go now, -1 when nothing is held back.
int GraphicsDisplay::HeldBackMs() const {
  if (!held_) return -1;
  const int64_t wait = kMinFrameMs - (now_ms_() - last_frame_ms_);
  return wait > 0 ? static_cast<int>(wait) : 0;
}

// Returns nothing when the pixels match what was last sent, or when the frame comes sooner than
// kMinFrameMs after the last one; in that second case held_ stays set so HeldBackMs tells the
// caller when to call again.
std::string GraphicsDisplay::Present(bool full_redraw) {
  if (full_redraw || !shown_) need_full_ = true;
  const uint8_t* pixels = screen_.Pixels();
  if (!need_full_ && std::memcmp(pixels, sent_.data(), sent_.size()) == 0) {
    held_ = false;
    return {};
  }
  const int64_t now = now_ms_();
  if (last_frame_ms_ >= 0 && now - last_frame_ms_ < kMinFrameMs) {
    held_ = true;
    return {};
  }
  held_ = false;
  last_frame_ms_ = now;
  std::string out = Encode(need_full_);
  need_full_ = false;
  shown_ = true;
  // Copied only after Encode, because the partial encoders compare the screen against sent_ to
  // find what changed.
  std::memcpy(sent_.data(), pixels, sent_.size());
  return out;
}

// Mosaic also serves as the fallback for any protocol value not listed.
std::string GraphicsDisplay::Encode(bool full) {
  switch (facts_.protocol) {
    case GraphicsProtocol::kKitty:
      return KittyFrame(full);
    case GraphicsProtocol::kIterm2:
      return Iterm2Frame(full);
    case GraphicsProtocol::kSixel:
      return SixelFrame(full);
    case GraphicsProtocol::kMosaic:
      break;
  }
  return MosaicFrameBytes(full);
}

// Forces the next Present to send a full frame; when nothing has been shown it sends no bytes at
// all.
std::string GraphicsDisplay::Clear() {
  held_ = false;
  need_full_ = true;
  if (!shown_) return {};
  shown_ = false;
  std::string out;
  if (facts_.protocol == GraphicsProtocol::kKitty) {
    // Every kitty image is deleted as well, so the ownership tables are reset with them.
    out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    owner_.fill(0);
    owned_cells_.clear();
  }
  return out + "\x1b[0m\x1b[H\x1b[2J";
}

// Rebuilds the text mosaic and lets MosaicUpdate send only what differs from mosaic_shown_, or all
// of it when full.
std::string GraphicsDisplay::MosaicFrameBytes(bool full) {
  BuildMosaic(screen_, facts_.symbols, facts_.colour, mosaic_now_);
  return MosaicUpdate(mosaic_now_, mosaic_shown_, full);
}

// Sends the rectangle's pixels as a base64 PNG in chunks: the first carries the action, id and
// size in cells, m=1 marks that more follow and m=0 ends it, e.g. a 10000-byte payload goes as
// 4096, 4096 and 1808.
std::string GraphicsDisplay::KittyImage(const CellRect& r, uint32_t id) const {
  const std::string png = EncodePng(
      screen_, (r.column - 1) * Framebuffer::kCellWidth, (r.row - 1) * Framebuffer::kCellHeight,
      r.columns * Framebuffer::kCellWidth, r.rows * Framebuffer::kCellHeight, kPngLevel);
  const std::string payload = Base64(png);
  std::string out = Cup(r.row, r.column);
  // The at == 0 test sends one escape even when the payload is empty.
  for (size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool last = at + kKittyChunk >= payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",c=" + std::to_string(r.columns) +
             ",r=" + std::to_string(r.rows) + ",";
    }
    out += last ? "m=0;" : "m=1;";
    out += payload.substr(at, kKittyChunk);
    out += "\x1b\\";
  }
  return out;
}

// Places an image over the rectangle and deletes the images it hides completely, so that the
// terminal holds only what is on the screen.
std::string GraphicsDisplay::KittyPlace(const CellRect& r) {
  const uint32_t id = next_id_;
  // Ids run up to 0x7FFFFFFF and then start again at 1, never 0, since 0 in owner_ means a cell no
  // image covers.
  next_id_ = next_id_ >= 0x7FFFFFFF ? 1 : next_id_ + 1;
  std::string out = KittyImage(r, id);
  for (int row = r.row; row < r.row + r.rows; ++row) {
    for (int col = r.column; col < r.column + r.columns; ++col) {
      // owner_ holds each cell's covering image id and owned_cells_ counts the cells each id still
      // covers; an image whose count falls to 0 is wholly hidden and is deleted.
      uint32_t& owner = owner_[(row - 1) * Framebuffer::kTextColumns + col - 1];
      if (owner != 0) {
        auto it = owned_cells_.find(owner);
        if (it != owned_cells_.end() && --it->second == 0) {
          out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(owner) + "\x1b\\";
          owned_cells_.erase(it);
        }
      }
      owner = id;
      ++owned_cells_[id];
    }
  }
  return out;
}

// A full frame clears the screen, deletes every image and places one image over the whole grid;
// otherwise each changed rectangle is placed on top of what is already there.
std::string GraphicsDisplay::KittyFrame(bool full) {
  std::string out;
  if (full) {
    out = std::string(kBlackScreen) + "\x1b_Ga=d,d=A,q=2\x1b\\";
    owner_.fill(0);
    owned_cells_.clear();
    out += KittyPlace(CellRect{1, 1, Framebuffer::kTextColumns, Framebuffer::kTextRows});
    return out;
  }
  for (const CellRect& r : ChangedCells(screen_.Pixels(), sent_.data())) out += KittyPlace(r);
  return out;
}

// Each rectangle goes as one inline file escape giving the PNG's size in bytes and its size in
// cells, with the aspect ratio not kept so it fills its cells exactly, and the cursor left where
// it was.
std::string GraphicsDisplay::Iterm2Frame(bool full) {
  std::string out;
  std::vector<CellRect> rects;
  if (full) {
    out = kBlackScreen;
    rects.push_back(CellRect{1, 1, Framebuffer::kTextColumns, Framebuffer::kTextRows});
  } else {
    rects = ChangedCells(screen_.Pixels(), sent_.data());
  }
  for (const CellRect& r : rects) {
    const std::string png = EncodePng(
        screen_, (r.column - 1) * Framebuffer::kCellWidth, (r.row - 1) * Framebuffer::kCellHeight,
        r.columns * Framebuffer::kCellWidth, r.rows * Framebuffer::kCellHeight, kPngLevel);
    out += Cup(r.row, r.column) + "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(r.columns) + ";height=" + std::to_string(r.rows) +
           ";preserveAs"
           "pectRatio=0;doNotMoveCursor=1:" +
           Base64(png) + "\a";
  }
  return out;
}

// Sends the whole picture every time; full only adds the screen clear first. The Sixel helper is
// built on first use from the cell size then known.
std::string GraphicsDisplay::SixelFrame(bool full) {
  if (!sixel_) sixel_ = std::make_unique<Sixel>(facts_.cell_width, facts_.cell_height);
  std::string out = full ? std::string(kBlackScreen) + "\x1b[H" : "\x1b[H";
  // Sixel scrolling off: a picture as tall as the screen must not scroll it.
  out += "\x1b[?80h";
  out += sixel_->Encode(screen_);
  out += "\x1b[?80l";
  return out;
}
