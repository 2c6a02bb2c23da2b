// File names on the host.
#include "runtime/file_exists.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "text/cp437.h"

namespace {

// stat follows symbolic links, so a link to a file counts, while a dangling link or a link to a
// directory does not.
bool IsFileEntry(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The slash is not doubled: "docs" or "docs/" with "a.txt" both give "docs/a.txt". An empty folder
// leaves the name bare, relative to the current directory.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool HasWildcard(std::string_view name) {
  return name.find_first_of("?*") != std::string_view::npos;
}

bool FileExists(std::string_view name) {
  if (name.empty() || HasWildcard(name)) return false;
  return IsFileEntry(std::string(name));
}

std::string HostFileName(std::string_view typed) {
  return ToUtf8(Cp437Text(typed));
}

std::string FindFileIgnoringCase(const std::string& folder, std::string_view name) {
  const std::string wanted(name);
  // A name holding a slash would reach into another folder, so it matches nothing.
  if (wanted.empty() || wanted.find('/') != std::string::npos) return {};
  if (IsFileEntry(InFolder(folder, wanted))) return InFolder(folder, wanted);
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string found = entry->d_name;
    if (strcasecmp(found.c_str(), wanted.c_str()) != 0) continue;
    // The cheaper byte comparison runs first, so only a smaller candidate costs a stat. "README"
    // beats "Readme" because 'E' sorts before 'e'.
    if ((best.empty() || found < best) && IsFileEntry(InFolder(folder, found))) best = found;
  }
  closedir(dir);
  return best.empty() ? std::string() : InFolder(folder, best);
}
