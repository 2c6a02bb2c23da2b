// The notice frame, written through the console in its full-screen window: rows and columns
// count from the top-left corner of the screen.
#include "console/notice_frame.h"

#include <string>

void WriteNoticeFrame(Console& c, std::span<const char* const> lines) {
  const std::string bar(80, static_cast<char>(219));  // the PC's full block
  c.MoveCursor(1, 1);
  c.Write(bar);
  int row = 3;
  for (const char* line : lines) {
    if (row > 21) break;
    c.MoveCursor(1, row++);
    c.Write(line);
  }
  c.MoveCursor(1, 23);
  c.Write(bar);
}
