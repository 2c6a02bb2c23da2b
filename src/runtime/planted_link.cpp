// Links planted by another user: each link of the chain that `path` names is judged in its own
// folder, as the kernel judges each link it follows.
#include "runtime/planted_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// True when the link `link` (lstat of it), in `folder`, may be followed.
bool MayFollow(const struct stat& link, const std::string& folder) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir;
  if (stat(folder.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || dir.st_uid == link.st_uid;
}

// Where the link `path` points, relative targets taken from the link's folder; "" on failure.
std::string LinkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return "";
  const std::string target(buffer, static_cast<size_t>(n));
  if (target.front() == '/') return target;
  return FolderOf(path) + "/" + target;
}

}  // namespace

Outcome<> RefusePlantedLink(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Accepted();
    if (!MayFollow(st, FolderOf(at))) return Refusal{path, "", kPlantedLinkReason};
    at = LinkTarget(at);
    if (at.empty()) return Accepted();  // the write itself will report what is wrong
  }
  return Accepted();
}
