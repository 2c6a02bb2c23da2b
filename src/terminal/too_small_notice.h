// The notice a window smaller than 80 x 25 shows instead of the screen: the size needed and the
// size it has, in words that fit the window's width, wrapped onto as many rows as it has.
#pragma once

#include <string>
#include <vector>

// The notice's lines for a window of `columns` x `rows`, each at most `columns` characters
// and at most `rows` of them. The size needed is never broken across lines or cut while the
// window is at least 20 x 5; a smaller window gets what fits. Inside tmux (`in_tmux`) a window
// short of rows also says how a pane gets them, where that fits too.
std::vector<std::string> TooSmallNotice(int columns, int rows, bool in_tmux = false);
