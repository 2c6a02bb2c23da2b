// Running and ending a full-screen program.
#include "terminal/program_run.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "text/safe_text.h"

int RunOnTerminal(Terminal& terminal, const TextScreen& screen, const std::function<void()>& body,
                  const std::function<void()>& on_abnormal_end) {
  ProgramEnd end{EndKind::kHalt, 0};
  try {
    body();
  } catch (const ProgramEnd& e) {
    end = e;
  }
  if (end.kind == EndKind::kHalt) {
    const int status = RunExitProcedures();
    terminal.Close(LastScreenText(screen));
    return status;
  }
  if (on_abnormal_end) {
    try {
      on_abnormal_end();
    } catch (const ProgramEnd&) {
    }
  }
  terminal.Close();
  return 128 + (end.kind == EndKind::kSignal ? end.code : SIGHUP);
}

std::optional<int> HandleCommandLine(int argc, char** argv, const std::string& name,
                                     const std::string& version, const std::string& help) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(help.c_str(), stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name.c_str(), version.c_str());
    return 0;
  }
  std::fprintf(stderr, "%s: unknown argument '%s' (try --help)\n", name.c_str(),
               SafeText(argv[1]).c_str());
  return 2;
}

bool TakeOption(int& argc, char** argv, const char* option) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return found;
}
