// The end-of-run chain.
#include "runtime/program_end.h"

#include <dlfcn.h>
#include <link.h>

RunState& Run() {
  static RunState state;
  return state;
}

ExitProcedure InstallExitProc(ExitProcedure procedure) {
  ExitProcedure previous = std::move(Run().exit_proc);
  Run().exit_proc = std::move(procedure);
  return previous;
}

void Halt(int exit_code) {
  Run().exit_code = exit_code;
  throw ProgramEnd{EndKind::kHalt, exit_code};
}

void RunError(int fault_code) {
  // The location taken is the return address into RunError's caller, so the fault names the code
  // that raised it.
  Run().error_addr = LocationOf(__builtin_return_address(0));
  Halt(fault_code);
}

int RunExitProcedures() {
  while (Run().exit_proc) {
    // Clearing the slot before the call lets the procedure install its successor, which the loop
    // runs next. A moved-from std::function is not guaranteed empty, hence the explicit nullptr.
    ExitProcedure procedure = std::move(Run().exit_proc);
    Run().exit_proc = nullptr;
    try {
      procedure();
    } catch (const ProgramEnd&) {
      // A halt inside an end-of-run procedure ends only that procedure.
    }
  }
  return Run().exit_code;
}

FaultLocation LocationOf(const void* address) {
  Dl_info info{};
  uintptr_t base = 0;
  if (dladdr(address, &info) != 0) base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  // When dladdr fails, base stays 0 and the raw address is split. Offset 0x12345 gives segment
  // 0x0001 and offset 0x2345, and bits above 32 are dropped.
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) - base;
  return FaultLocation{static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset)};
}
