// Save: asks for a name and whether to replace or extend a file that is there, then
// writes the data file whole or reports why not; the held points never change here.
#include "dialogs/data_file_dialogs.h"
#include "dialogs/dialog_answers.h"
#include "runtime/file_exists.h"
#include "runtime/text_files.h"

std::string DataFileName;

namespace {

// The overwrite question's answer: 'O', 'A', or 0 for Enter and Esc (leave the file alone).
int AskOverWrite(Console& c, const std::string& name) {
  c.Beep();
  c.Write("File = " + name + " already exists: OverWrite, Append, C/R?");
  for (;;) {
    // An extended key is read whole: its scan code (End is 79, "O") must not answer.
    const int key = UpperKey(ReadAnswerKey(c));
    if (key == key::kEnter || key == key::kEsc) return 0;
    if (key == 'O' || key == 'A') {
      c.WriteLn(std::string(1, static_cast<char>(key)));
      return key;
    }
    c.Beep();
  }
}

}  // namespace

void WriteDataFile(Console& c, const DataSet& data) {
  c.ClearWindow();
  c.Write("Enter filename (d:xxxxxxxx.xxx) ");
  std::string typed = c.ReadLine();
  if (typed.empty()) return;
  DataFileName = WithDataExtension(typed);
  const std::string& name = DataFileName;
  const std::string host = HostFileName(name);

  std::string error;
  if (HasWildcard(name)) {
    // On the host "*" and "?" are ordinary characters; a file of that name would only confuse
    // every later search, and FileExists could never warn before overwriting it.
    error = "a file name must not hold \"*\" or \"?\"";
  } else {
    SaveMode mode = SaveMode::kCreate;
    if (FileExists(host)) {
      int answer = AskOverWrite(c, name);
      if (answer == 0) return;
      mode = answer == 'O' ? SaveMode::kOverWrite : SaveMode::kAppend;
    }
    const Outcome<> saved = SaveTextFile(host, FormatDataFile(data), mode);
    if (saved) {
      c.WriteLn();
      c.WriteLn("Data saved in file: " + name);
      return;
    }
    error = saved.refusal().why;
  }
  c.WriteLn();
  c.Beep();
  c.WriteLn("ERROR: Data NOT saved in file: " + name + " (" + error + ")");
}
