// PC key codes and the keyboard interface.
//
// Printable characters arrive as their code page 437 codes, Enter 13, Esc 27, Backspace 8;
// an extended key arrives as 0 followed by its PC scan code. Ctrl-C is the Ctrl-Break key.
// A mouse event is one code of its own, above every key's, and comes only to a dialog that
// asked for the mouse: every other dialog meets no such code.
#pragma once

namespace key {
inline constexpr int kExtended = 0;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kCtrlBreak = 0x100;  // not a PC code: the console turns it into a halt

// Scan codes that follow kExtended.
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlPgDn = 118;
inline constexpr int kCtrlHome = 119;
inline constexpr int kCtrlPgUp = 132;
inline constexpr int kShiftTab = 15;

// Mouse events: what happened (the left button, or the wheel) at which text cell (from 1).
enum class MouseAction { kPress = 0, kRelease = 1, kWheelUp = 2, kWheelDown = 3 };
struct MouseEvent {
  MouseAction action;
  int column, row;  // 1..127, 1..31: the 80 x 25 screen and some room
  bool operator==(const MouseEvent&) const = default;
};
inline constexpr int kMouse = 0x10000;
// The code of a mouse event: kMouse, the action in bits 12..13, the row in 7..11, the column
// in 0..6.
constexpr int MouseCode(MouseEvent e) {
  return kMouse | static_cast<int>(e.action) << 12 | (e.row & 31) << 7 | (e.column & 127);
}
constexpr bool IsMouse(int code) {
  return (code & ~0x3FFF) == kMouse;
}
constexpr MouseEvent MouseOf(int code) {
  return {static_cast<MouseAction>((code >> 12) & 3), code & 127, (code >> 7) & 31};
}
}  // namespace key

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a key waits; the key stays unread. Never blocks.
  virtual bool KeyAvailable() = 0;
  // The next key code, waiting for it.
  virtual int ReadKey() = 0;
  // Waits until a key is available without reading it.
  virtual void WaitForKey() = 0;
  // While on, mouse events come as key::MouseCode codes; off, the mouse is the terminal's own
  // (its selection works) and no mouse code comes. A keyboard without a mouse ignores it.
  virtual void ReportMouse(bool) {}
};

// Brings the device up to date with the screen models; the console calls it whenever the
// program waits (key reads, key checks, delays).
class Display {
 public:
  virtual ~Display() = default;
  virtual void Refresh() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int milliseconds) = 0;
};
