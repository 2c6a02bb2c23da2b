// What terminfo says of the terminal. Kept in a file of its own: <term.h> defines macros by the
// hundred.
#include "terminal/terminal.h"

#include <cstdlib>
#include <string>

// After every other header: <term.h>'s macros must reach nothing but this file's code.
#include <curses.h>
#include <term.h>

namespace {

// A string capability of the entry set up, or "" (absent strings come back as 0, cancelled
// ones as -1).
std::string StringCapability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

}  // namespace

int ColoursOfUnknownTerminal(const char* term, const char* colorterm) {
  if (colorterm != nullptr && *colorterm != 0) return 256;
  if (term == nullptr) return 0;
  const std::string name = term;
  if (name.find("color") != std::string::npos) return 256;
  for (const char* known : {"foot", "wezterm", "alacritty", "xterm-kitty", "ghostty", "contour"}) {
    if (name.starts_with(known)) return 256;
  }
  return 0;
}

TerminalInfo ReadTerminalInfo(int fd) {
  TerminalInfo info;
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) {
    info.colours = ColoursOfUnknownTerminal(std::getenv("TERM"), std::getenv("COLORTERM"));
    info.back_colour_erase = info.colours > 0;
    return info;
  }
  int colours = tigetnum(const_cast<char*>("colors"));
  info.colours = colours > 0 ? colours : 0;
  info.back_colour_erase = tigetflag(const_cast<char*>("bce")) > 0;
  info.keypad_on = StringCapability("smkx");
  info.keypad_off = StringCapability("rmkx");
  return info;
}
