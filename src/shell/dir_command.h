// The Dir command: the entries that match a typed path, then that path made current.
//
// On the host: the last part of the path may hold the wildcards "*" and "?" ("*.*" matches
// every name); a path without them names one entry. Every kind of entry is listed, hidden
// ones (a name that starts with ".") too. A directory shows " <DIR>"; names are not cut to
// 8.3, so a long name pushes the rest of its line to the right. Times are local.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct DirEntry {
  std::string name;  // as the host spells it
  bool directory = false;
  uint64_t size = 0;
  std::tm changed{};  // local time of the last change
};

// The entries that match `path` (host spelling): "." and ".." first, the others in byte order
// of their names.
std::vector<DirEntry> FindEntries(const std::string& path);

// The listing line of one entry (without its line end).
std::u32string DirEntryLine(const DirEntry& entry);
