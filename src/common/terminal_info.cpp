// What terminfo says of the terminal. Kept in a file of its own: <term.h> defines macros by the
// hundred.
#include "common/terminal.h"

// After every other header: <term.h>'s macros must reach nothing but this file's code.
#include <curses.h>
#include <term.h>

TerminalInfo ReadTerminalInfo(int fd) {
  TerminalInfo info;
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) return info;
  int colours = tigetnum(const_cast<char*>("colors"));
  info.colours = colours > 0 ? colours : 0;
  // Absent strings come back as 0, cancelled ones as -1.
  const char* rmkx = tigetstr(const_cast<char*>("rmkx"));
  if (rmkx != nullptr && rmkx != reinterpret_cast<const char*>(-1)) info.keypad_off = rmkx;
  return info;
}
