// The notice is built from groups of words that must stay on one line ("80 x 25" is one):
// the full wording is tried first, then shorter ones, and the first that fits is taken.
#include "terminal/too_small_notice.h"

#include <string>

namespace {

// The groups wrapped at `columns`; empty when a group is too long or the lines too many.
std::vector<std::string> Wrap(const std::vector<std::string>& groups, int columns, int rows) {
  std::vector<std::string> lines;
  for (const std::string& group : groups) {
    if (static_cast<int>(group.size()) > columns) return {};
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + group.size()) <= columns) {
      lines.back() += " " + group;
    } else {
      lines.push_back(group);
    }
  }
  if (static_cast<int>(lines.size()) > rows) return {};
  return lines;
}

}  // namespace

std::vector<std::string> TooSmallNotice(int columns, int rows, bool in_tmux) {
  const std::string now = "(now " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
  // tmux takes a row of the terminal for its status line: an 80 x 25 terminal gives a pane of
  // 80 x 24.
  if (in_tmux && rows < 25) {
    const std::vector<std::string> request = {"Please", "make",  "this",    "window",
                                              "at",     "least", "80 x 25", now + "."};
    const std::vector<std::string> how = {"In",   "tmux,",    "give", "the",
                                          "pane", "25 rows:", "a",    "terminal",
                                          "of",   "26 rows,", "or",   "\"tmux set status off\"."};
    std::vector<std::string> lines = Wrap(request, columns, rows);
    const std::vector<std::string> more = Wrap(how, columns, rows);
    if (!lines.empty() && !more.empty() &&
        static_cast<int>(lines.size() + 1 + more.size()) <= rows) {
      lines.push_back("");
      lines.insert(lines.end(), more.begin(), more.end());
      return lines;
    }
  }
  const std::vector<std::string> wordings[] = {
      {"Please", "make", "this", "window", "at", "least", "80 x 25", now + "."},
      {"Please", "make", "this", "window", "80 x 25", now + "."},
      {"Needs", "80 x 25", now},
      {"Needs", "80 x 25"},
      {"80 x 25"},
  };
  for (const auto& groups : wordings) {
    std::vector<std::string> lines = Wrap(groups, columns, rows);
    if (!lines.empty()) return lines;
  }
  if (columns <= 0 || rows <= 0) return {};
  return {std::string("80x25").substr(0, static_cast<size_t>(columns))};
}
