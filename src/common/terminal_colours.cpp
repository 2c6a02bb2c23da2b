// The terminal's colour count from terminfo. Kept apart: <term.h> defines macros by the
// hundred.
#include <curses.h>
#include <term.h>

int TerminalColours(int fd) {
  int err = 0;
  if (setupterm(nullptr, fd, &err) != OK) return 0;
  int colours = tigetnum(const_cast<char*>("colors"));
  return colours > 0 ? colours : 0;
}
