// Output files: an output is never one of the inputs, and a run that fails leaves no file it
// created behind; an old file is replaced only whole (ReplaceFile).
#include <sys/stat.h>
#include <unistd.h>

#include "fitcli/fit_outputs.h"
#include "runtime/replace_file.h"
#include "text/message_text.h"

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool IsStandardInput(const std::string& name) {
  struct stat in, out;
  return fstat(0, &in) == 0 && stat(name.c_str(), &out) == 0 && S_ISREG(in.st_mode) &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

Outcome<> WriteOutputs(const std::vector<OutputFile>& files) {
  std::vector<std::string> created;
  for (const OutputFile& file : files) {
    const ReplaceResult result = ReplaceFile(file.name, file.bytes);
    if (!result.ok) {
      for (const std::string& name : created) unlink(name.c_str());
      return Refusal{ShortSafeText(file.name), "", "cannot be written: " + result.error};
    }
    if (result.way == ReplaceWay::kNewFile) created.push_back(file.name);
  }
  return Accepted();
}
