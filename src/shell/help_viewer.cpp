// The Help command: the help file, 24 lines a page.
#include "shell/help_viewer.h"

#include <unistd.h>

#include <climits>
#include <optional>

#include "dialogs/dialog_answers.h"
#include "runtime/block_reader.h"
#include "runtime/file_exists.h"
#include "shell/commands.h"
#include "shell/help_lines.h"

#ifndef CURVADA_DATA_DIR
#define CURVADA_DATA_DIR "/usr/local/share/curvada"
#endif

namespace {

constexpr int kPageLines = 24;

std::optional<std::vector<std::string>> g_folders;

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

// Asks until the file is found; false when the user gave up. A supplied name is looked up in
// the help folders, and the path found replaces it.
bool FindOrAsk(CurveFitter& fitter, std::string& text) {
  Console& c = fitter.console;
  std::string& name = fitter.shell.HelpFileName;
  for (;;) {
    std::string problem = "HELP  file not found!";
    if (IsProgramHelpName(name)) {
      if (std::string found = FindHelpFile(name, HelpFolders()); !found.empty()) name = found;
    }
    if (FileExists(HostFileName(name))) {
      Outcome<FileText> read = ReadTextFile(HostFileName(name));
      if (read) {
        text = std::move(read->bytes);
        return true;
      }
      problem = "HELP  file cannot be read: " + read.refusal().why;
    }
    c.Beep();
    c.Write(problem);
    c.WriteLn();
    c.Write("Enter new path d:\\path\\CURVADA.HLP : ");
    name = c.ReadLine();
    if (name.empty()) {
      name = kHelpFileReset;
      return false;
    }
  }
}

}  // namespace

bool IsProgramHelpName(std::string_view name) {
  return name == kHelpFileName || name == kHelpFileReset;
}

std::vector<std::string> HelpFolders() {
  if (g_folders) return *g_folders;
  // An installed program finds its data folder beside its bin folder, whatever the prefix.
  const std::string program = ProgramFolder();
  return {"", program, program.empty() ? "" : program + "../share/curvada/", CURVADA_DATA_DIR};
}

void SetHelpFolders(std::vector<std::string> folders) {
  if (folders.empty()) {
    g_folders.reset();
  } else {
    g_folders = std::move(folders);
  }
}

std::string FindHelpFile(std::string_view name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (std::string path = FindFileIgnoringCase(folder, name); !path.empty()) return path;
  }
  return {};
}

void HelpViewer(CurveFitter& fitter) {
  Console& c = fitter.console;
  std::string text;
  if (!FindOrAsk(fitter, text)) return;
  HelpLineReader file(text);
  int counter = 0;
  for (;;) {
    c.WriteLn(HelpScreenLine(file.Next()));
    ++counter;
    if (!file.AtEnd() && counter != kPageLines) continue;
    const int row = c.RowInWindow();
    c.Write("- more? -");
    // An extended key is read whole: left unread, its scan code would become a command (PgDn
    // is "Q", which would end the program).
    const int key = ReadAnswerKey(c);
    c.MoveCursor(1, row);
    c.DeleteLine();
    if (UpperKey(key) == 'N' || key == key::kEsc) return;
    counter = 0;
    if (file.AtEnd()) return;
  }
}
