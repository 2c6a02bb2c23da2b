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

std::vector<std::string> TooSmallNotice(int columns, int rows) {
  const std::string now = "(now " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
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
