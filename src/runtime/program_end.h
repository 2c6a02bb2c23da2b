// The end of a program: the end-of-run procedure chain, exit codes and fault locations.
//
// Halt() ends the program from anywhere: it unwinds to the program's entry, which runs the
// installed end-of-run procedures (each may hand over to the one it replaced) and then ends
// the process. Signals from outside (SIGTERM, SIGHUP) and the end of terminal input end the
// program without the procedures.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

struct FaultLocation {
  uint16_t segment = 0;  // high 16 bits of the code offset
  uint16_t offset = 0;   // low 16 bits
};

enum class EndKind {
  kHalt,        // Halt(): the end-of-run procedures run
  kSignal,      // SIGTERM or SIGHUP: no report; process status 128 + signal
  kEndOfInput,  // the terminal went away (or a test script ran out)
};

struct ProgramEnd {
  EndKind kind;
  int code;  // exit code (kHalt) or signal number (kSignal)
};

using ExitProcedure = std::function<void()>;

// What the run time keeps for an ending program.
struct RunState {
  int exit_code = 0;
  std::optional<FaultLocation> error_addr;
  ExitProcedure exit_proc;
};

RunState& Run();

// Installs `procedure` as the end-of-run procedure and returns the one it replaces.
ExitProcedure InstallExitProc(ExitProcedure procedure);

// Ends the program with `exit_code` (0 normal, 255 Ctrl-Break, a fault number).
[[noreturn]] void Halt(int exit_code);

// Ends the program with a run-time fault at the caller's location.
[[noreturn]] void RunError(int fault_code);

// Runs the chain of end-of-run procedures until none is left. Returns the exit code.
int RunExitProcedures();

// The code offset of an address within the executable, as a fault location.
FaultLocation LocationOf(const void* address);
