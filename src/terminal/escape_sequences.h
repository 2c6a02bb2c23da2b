// Every escape sequence the programs send to a terminal is spelled here and nowhere else:
// cursor moves, colours, clearing and modes (xterm's control sequences, ECMA-48 where they
// come from). Control strings that carry pictures belong to their protocol's file.
#pragma once

#include <string>

namespace esc {

inline constexpr char kReset[] = "\x1b[0m";         // SGR 0: default colours, no blinking
inline constexpr char kReverse[] = "\x1b[0;7m";     // default colours swapped, nothing else
inline constexpr char kHome[] = "\x1b[H";           // cursor to row 1, column 1
inline constexpr char kClearScreen[] = "\x1b[2J";   // the whole screen, in the current colours
inline constexpr char kClearToRowEnd[] = "\x1b[K";  // from the cursor, in the current colours
inline constexpr char kHideCursor[] = "\x1b[?25l";
inline constexpr char kShowCursor[] = "\x1b[?25h";
inline constexpr char kAltScreenOn[] = "\x1b[?1049h";
inline constexpr char kAltScreenOff[] = "\x1b[?1049l";
inline constexpr char kAutowrapOff[] = "\x1b[?7l";
inline constexpr char kAutowrapOn[] = "\x1b[?7h";
inline constexpr char kSteadyBlockCursor[] = "\x1b[2 q";
inline constexpr char kDefaultCursorShape[] = "\x1b[0 q";
// Sixel display mode (DECSDM, xterm since patch 369): set, a picture is drawn from the screen's
// top-left corner and never scrolls it; reset, a picture is drawn at the cursor (and scrolls
// the screen when it reaches past the bottom).
inline constexpr char kSixelDisplayModeOn[] = "\x1b[?80h";
inline constexpr char kSixelDisplayModeOff[] = "\x1b[?80l";
// Mouse reports: presses, releases and the wheel (1000), in the SGR form (1006), which has
// no limit on the column and tells which button was released.
inline constexpr char kMouseReportingOn[] = "\x1b[?1000h\x1b[?1006h";
inline constexpr char kMouseReportingOff[] = "\x1b[?1006l\x1b[?1000l";
// Queries: the character cell's size in pixels (answered CSI 6 ; height ; width t), the
// terminal's name and version (XTVERSION, answered DCS > | text ST) and the device attributes
// (CSI ? ... c), which every terminal answers.
inline constexpr char kCellSizeQuery[] = "\x1b[16t";
inline constexpr char kTerminalVersionQuery[] = "\x1b[>q";
inline constexpr char kDeviceAttributesQuery[] = "\x1b[c";
// xterm's font query (OSC 50), answered OSC 50 ; name BEL where font operations are allowed.
inline constexpr char kFontQuery[] = "\x1b]50;?\x07";

// CUP: the cursor to `row`, `column` (1-based).
std::string CursorTo(int row, int column);

// XTWINOPS 8: asks the terminal to make its text area `rows` x `columns` characters.
std::string ResizeText(int rows, int columns);

// SGR that sets everything afresh: default colours, then the foreground and background as
// terminal colour indexes (0..15; -1 keeps the default), and blinking.
std::string Colours(int foreground, int background, bool blink = false);

}  // namespace esc
