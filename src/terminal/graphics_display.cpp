// The graphics screen on the terminal: what every protocol shares (finding the protocol, the
// changed cells, the frame rate); each protocol's frames are built in its own file.
#include "terminal/graphics_display.h"

#include <chafa.h>
#include <sys/ioctl.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "terminal/escape_sequences.h"

namespace {

constexpr int kCells = Framebuffer::kTextColumns * Framebuffer::kTextRows;
constexpr int kReplyTimeoutMs = 1000;

// Kitty answers this query (image id 31) with "OK" before it answers the device attributes.
constexpr char kKittyQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// How an answer to XTVERSION starts (DCS > |); the string terminator ends it.
constexpr char kVersionAnswer[] = "\x1bP>|";

const char* EnvValue(char** envp, const char* name) {
  if (!envp) return nullptr;
  const size_t length = std::strlen(name);
  for (char** e = envp; *e; ++e) {
    if (std::strncmp(*e, name, length) == 0 && (*e)[length] == '=') return *e + length + 1;
  }
  return nullptr;
}

// The locale that decides the character set (LC_ALL, LC_CTYPE, LANG, the first one set) names
// an encoding other than UTF-8. "C" and "POSIX" say nothing of the terminal and do not count.
bool LocaleIsEightBit(char** envp) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = EnvValue(envp, name);
    if (locale && *locale) break;
  }
  if (!locale || !*locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0)
    return false;
  std::string lower;
  for (const char* p = locale; *p; ++p) {
    if (*p != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return lower.find("utf8") == std::string::npos;
}

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string DisplayQueries(const DisplayFacts& facts) {
  if (facts.multiplexer) return std::string(esc::kCellSizeQuery) + esc::kDeviceAttributesQuery;
  return std::string(kKittyQuery) + esc::kFontQuery + esc::kCellSizeQuery +
         esc::kTerminalVersionQuery + esc::kDeviceAttributesQuery;
}

TerminalIdentity IdentityFromReplies(std::string_view replies) {
  // Names and versions are short; anything longer or not plain text is no honest answer.
  constexpr size_t kLongest = 80;
  const size_t at = replies.find(kVersionAnswer);
  if (at == std::string_view::npos) return {};
  const size_t start = at + std::strlen(kVersionAnswer);
  const size_t end = replies.find("\x1b\\", start);
  if (end == std::string_view::npos || end - start > kLongest) return {};
  const std::string_view text = replies.substr(start, end - start);
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) return {};
  }
  // "name(version)" or "name version".
  const size_t cut = text.find_first_of("( ");
  TerminalIdentity identity{std::string(text.substr(0, cut)), ""};
  if (cut != std::string_view::npos) {
    std::string_view version = text.substr(cut + 1);
    if (text[cut] == '(') version = version.substr(0, version.find(')'));
    identity.version = version;
  }
  return identity;
}

bool PlacesSixelsAtCursor(const TerminalIdentity& identity) {
  constexpr int kFirstXtermPatch = 369;
  if (identity.name != "XTerm") return false;
  int patch = 0;
  for (char c : identity.version) {
    if (c < '0' || c > '9' || patch > 100000) return false;
    patch = patch * 10 + (c - '0');
  }
  return patch >= kFirstXtermPatch;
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
  // The Linux console's fonts have half blocks but neither quadrants nor braille. A locale that
  // is not UTF-8 speaks of a terminal with an 8-bit font: only ASCII is safe there.
  if (LocaleIsEightBit(envp))
    facts.symbols = MosaicSymbols::kAscii;
  else if (term && std::strncmp(term, "linux", 5) == 0)
    facts.symbols = MosaicSymbols::kHalfBlocks;
  // The user's word is final.
  if (const char* chosen = EnvValue(envp, "CURVADA_MOSAIC")) {
    if (const std::optional<MosaicSymbols> symbols = MosaicSymbolsNamed(chosen)) {
      facts.symbols = *symbols;
      facts.symbols_chosen = true;
    }
  }
  return facts;
}

bool FontLacksMosaicGlyphs(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.empty()) return false;
  if (lower[0] == '-') return !lower.ends_with("iso10646-1");  // an XLFD
  if (lower == "fixed" || lower == "variable") return true;
  // The aliases of the fixed-cell core fonts: "8x16", "9x15bold", "6x13B".
  size_t i = 0;
  while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) ++i;
  if (i == 0 || i >= lower.size() || lower[i] != 'x') return false;
  const size_t height = i + 1;
  i = height;
  while (i < lower.size() && std::isdigit(static_cast<unsigned char>(lower[i]))) ++i;
  return i > height;
}

void ApplyQueryReplies(const std::string& replies, DisplayFacts& facts) {
  const TerminalIdentity identity = IdentityFromReplies(replies);
  facts.terminal_name = identity.name;
  facts.terminal_version = identity.version;
  facts.sixel_at_cursor = PlacesSixelsAtCursor(identity);
  // Font: OSC 50 ; name, ended by BEL or ST.
  if (size_t at = replies.find("\x1b]50;"); at != std::string::npos) {
    const size_t start = at + 5;
    size_t end = replies.find_first_of("\x07\x1b", start);
    if (end != std::string::npos && !facts.symbols_chosen &&
        FontLacksMosaicGlyphs(std::string_view(replies).substr(start, end - start)))
      facts.symbols = MosaicSymbols::kAscii;
  }
  if (replies.find("\x1b_Gi=31;OK") != std::string::npos) {
    facts.protocol = GraphicsProtocol::kKitty;
  }
  // Cell size: CSI 6 ; height ; width t
  if (size_t at = replies.find("\x1b[6;"); at != std::string::npos) {
    int height = 0, width = 0;
    char end = 0;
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
  const int64_t deadline = SteadyMs() + kReplyTimeoutMs;
  for (int64_t left = kReplyTimeoutMs; left > 0; left = deadline - SteadyMs()) {
    replies += terminal.ReadReply(static_cast<int>(left), "c");
    const size_t da = replies.find("\x1b[?");
    if (da != std::string::npos && replies.find('c', da) != std::string::npos) break;
  }
  const bool from_environment = facts.protocol != GraphicsProtocol::kMosaic;
  DisplayFacts answered = facts;
  answered.protocol = GraphicsProtocol::kMosaic;
  ApplyQueryReplies(replies, answered);
  // A terminal that answers the kitty query is best served that way; otherwise the
  // environment's word stands before the device attributes.
  if (answered.protocol == GraphicsProtocol::kKitty || !from_environment)
    facts.protocol = answered.protocol;
  facts.symbols = answered.symbols;
  if (facts.cell_width == 0) {
    facts.cell_width = answered.cell_width;
    facts.cell_height = answered.cell_height;
  }
  facts.terminal_name = answered.terminal_name;
  facts.terminal_version = answered.terminal_version;
  facts.sixel_at_cursor = answered.sixel_at_cursor;
  terminal.PushKeys(KeysAmongReplies(replies));
  return facts;
}

std::string KeysAmongReplies(std::string_view bytes) {
  std::string keys;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t end = std::string_view::npos;
    if (bytes.substr(i, 2) == "\x1b]") {
      // An operating system command runs to BEL or ST (or the end of what came).
      end = bytes.find_first_of("\x07\x1b", i + 2);
      if (end == std::string_view::npos)
        end = bytes.size();
      else
        end += bytes[end] == '\x07' ? 1 : 2;
    } else if (bytes.substr(i, 2) == "\x1b_" || bytes.substr(i, 4) == kVersionAnswer) {
      // An application string or the name's answer runs to its terminator (or the end of what
      // came).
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

std::vector<CellRect> ChangedCells(const uint8_t* now, const uint8_t* before) {
  return ChangedCellsOnGrid(now, before, kScreenWidth, Framebuffer::kCellWidth,
                            Framebuffer::kCellHeight, Framebuffer::kTextColumns,
                            Framebuffer::kTextRows);
}

std::vector<CellRect> ChangedCellsOnGrid(const uint8_t* now, const uint8_t* before, int width,
                                         int cw, int ch, int columns, int rows) {
  std::vector<CellRect> done, open;
  for (int row = 1; row <= rows; ++row) {
    std::vector<CellRect> runs;
    for (int col = 1; col <= columns; ++col) {
      bool changed = false;
      for (int y = (row - 1) * ch; y < row * ch && !changed; ++y) {
        const size_t at = static_cast<size_t>(y) * width + static_cast<size_t>(col - 1) * cw;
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
          rect.rows = 0;  // moved
          joined = true;
          break;
        }
      }
      if (!joined) still_open.push_back(run);
    }
    for (const CellRect& rect : open) {
      if (rect.rows > 0) done.push_back(rect);
    }
    open = still_open;
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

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

GraphicsDisplay::GraphicsDisplay(const Framebuffer& screen, DisplayFacts facts,
                                 std::function<int64_t()> now_ms)
    : screen_(screen),
      facts_(facts),
      now_ms_(now_ms ? std::move(now_ms) : SteadyMs),
      sent_(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0) {
  if (facts_.cell_width <= 0 || facts_.cell_height <= 0) {
    // A picture placed at a cell of a guessed size would land in the wrong place.
    facts_.sixel_at_cursor = false;
    facts_.cell_width = Framebuffer::kCellWidth;
    facts_.cell_height = Framebuffer::kCellHeight;
  }
}

GraphicsDisplay::~GraphicsDisplay() = default;

int GraphicsDisplay::HeldBackMs() const {
  if (!held_) return -1;
  const int64_t wait = kMinFrameMs - (now_ms_() - last_frame_ms_);
  return wait > 0 ? static_cast<int>(wait) : 0;
}

std::string GraphicsDisplay::Present(bool full_redraw) {
  if (full_redraw || !shown_) need_full_ = true;
  const uint8_t* pixels = screen_.Pixels();
  if (!need_full_ && std::memcmp(pixels, sent_.data(), sent_.size()) == 0 &&
      screen_.MarkChanges() == marks_sent_) {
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
  std::memcpy(sent_.data(), pixels, sent_.size());
  marks_sent_ = screen_.MarkChanges();
  return out;
}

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

std::string GraphicsDisplay::Clear() {
  held_ = false;
  need_full_ = true;
  if (!shown_) return {};
  shown_ = false;
  const std::string out = facts_.protocol == GraphicsProtocol::kKitty ? KittyForgetAll() : "";
  return out + esc::kReset + esc::kHome + esc::kClearScreen;
}

std::string GraphicsDisplay::MosaicFrameBytes(bool full) {
  BuildMosaic(screen_, facts_.symbols, facts_.colour, mosaic_now_);
  return MosaicUpdate(mosaic_now_, mosaic_shown_, full);
}
