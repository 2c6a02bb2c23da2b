// The Dir command.
#include "shell/dir_command.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "numbers/number_format.h"
#include "runtime/file_exists.h"
#include "shell/commands.h"
#include "text/cp437.h"
#include "text/safe_text.h"

namespace {

// Name and extension columns of a listing line, in the style of a DOS directory listing.
constexpr size_t kNameColumns = 10;
constexpr size_t kExtensionColumns = 5;

// Pads to at least `columns` and always leaves one blank after the text: "README" in 10 columns
// gets 4 blanks, and a 12-character name gets 1.
std::u32string Padded(std::u32string text, size_t columns) {
  text.resize(std::max(columns, text.size() + 1), U' ');
  return text;
}

// Widens each byte to one character; it is used only for the size and time fields, which are built
// from ASCII.
std::u32string Ascii(const std::string& text) {
  return std::u32string(text.begin(), text.end());
}

// The entry as the search reports it; symbolic links show what they point to (or themselves
// when that is gone).
bool Describe(const std::string& path, std::string name, DirEntry& entry) {
  struct stat st;
  // stat follows a link to its target; when the target is gone, lstat describes the link itself.
  // If both fail, the entry is dropped.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) return false;
  entry.name = std::move(name);
  entry.directory = S_ISDIR(st.st_mode);
  entry.size = static_cast<uint64_t>(st.st_size);
  time_t changed = st.st_mtime;
  localtime_r(&changed, &entry.changed);
  return true;
}

// The wildcards of a typed name: "*" any run of characters, "?" one character (of UTF-8 host
// names, not one byte); every other character stands for itself. "*.*" matches every name.
bool Matches(std::string_view pattern, std::string_view name) {
  // "*.*" also matches names with no dot, which the general loop below would reject.
  if (pattern == "*.*") return true;
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;  // the last "*" and where it resumes
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterLength(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      resume += CharacterLength(name, resume);
      n = resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// "." sorts first and ".." second; all other names follow in byte order.
int Rank(const std::string& name) {
  return name == "." ? 0 : name == ".." ? 1 : 2;
}

}  // namespace

std::vector<DirEntry> FindEntries(const std::string& typed) {
  std::vector<DirEntry> entries;
  std::string path = typed;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) return entries;

  // A name without wildcards is described directly, with no directory read, so a directory named
  // in full shows as one "<DIR>" line.
  if (!HasWildcard(last)) {
    DirEntry entry;
    if (Describe(path, last, entry)) entries.push_back(std::move(entry));
    return entries;
  }
  if (HasWildcard(folder)) return entries;
  // The folder keeps its trailing slash, so folder + name is a usable path; an empty folder means
  // the current directory.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return entries;
  while (const dirent* found = readdir(dir)) {
    std::string name = found->d_name;
    DirEntry entry;
    if (Matches(last, name) && Describe(folder + name, name, entry))
      entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    if (Rank(a.name) != Rank(b.name)) return Rank(a.name) < Rank(b.name);
    return a.name < b.name;
  });
  return entries;
}

std::u32string DirEntryLine(const DirEntry& entry) {
  // The split is at the first dot: "data.tar.gz" gives "data" and "tar.gz", and ".profile" gives
  // an empty name and "profile".
  const size_t dot = entry.name.find('.');
  const std::string name = entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  std::u32string line = Padded(SafeScreenText(name), kNameColumns) +
                        Padded(SafeScreenText(extension), kExtensionColumns);
  if (entry.directory) return line + U" <DIR>";
  const std::tm& t = entry.changed;
  // 12-hour clock: hour 0 shows as 12a, and hour 13 as 1p.
  const int hour = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char when[32];
  // The double modulo keeps the two-digit year in 0 to 99 even when the year is negative.
  std::snprintf(when, sizeof when, "%2d-%02d-%02d- %2d:%02d%c", t.tm_mon + 1, t.tm_mday,
                ((t.tm_year + 1900) % 100 + 100) % 100, hour, t.tm_min, t.tm_hour < 12 ? 'a' : 'p');
  return line + Ascii(IntField(static_cast<long>(entry.size), 10) + "  " + when);
}

void DirCommand(CurveFitter& fitter) {
  Console& c = fitter.console;
  c.Write("Enter path name :");
  const std::string typed = c.ReadLine();
  if (typed.empty()) return;
  const std::string path = HostFileName(typed);
  for (const DirEntry& entry : FindEntries(path)) c.WriteLn(DirEntryLine(entry));
  c.WriteLn();
  // The whole converted path is tried as a directory, so a wildcard pattern or a plain file leaves
  // the working directory as it was.
  if (chdir(path.c_str()) == 0) c.WriteLn("Changed to new path: " + typed);
}
