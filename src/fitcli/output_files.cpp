// Output files: an output is never one of the inputs, and a run that fails leaves no file it
// created behind; an old file is replaced only whole, and only once the run succeeded
// (StagedReplacement).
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

Outcome<std::vector<StagedReplacement>> StageOutputs(std::vector<OutputFile> files) {
  std::vector<StagedReplacement> staged;
  for (OutputFile& file : files) {
    Outcome<StagedReplacement> one = StagedReplacement::Stage(file.name, std::move(file.bytes));
    if (!one)
      return Refusal{ShortSafeText(file.name), "", "cannot be written: " + one.refusal().why};
    staged.push_back(std::move(*one));
  }
  return staged;
}

Outcome<> CommitOutputs(std::vector<StagedReplacement>& staged) {
  std::vector<std::string> created;
  for (StagedReplacement& file : staged) {
    const Outcome<> put = file.Commit();
    if (!put) {
      for (const std::string& name : created) unlink(name.c_str());
      return Refusal{ShortSafeText(put.refusal().what), "",
                     "cannot be written: " + put.refusal().why};
    }
    if (file.Created()) created.push_back(file.Path());
  }
  return Accepted();
}
