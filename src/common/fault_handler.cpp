// The fault handler. Everything it writes is formatted by hand into static buffers.
#include "common/fault_handler.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/terminal.h"

namespace {

// Texts written after the report, copied in at install time so the handler only reads static
// memory; anything past 2048 bytes is cut off.
char g_middle[2048];
size_t g_middle_size = 0;
char g_closing[2048];
size_t g_closing_size = 0;
FaultRescueHook g_rescue = nullptr;
// Load address of the module holding InstallFaultHandler, subtracted from the faulting address so
// the location is printed as an offset into that module; it stays 0, giving the raw address, when
// dladdr fails.
uintptr_t g_base = 0;
// Alternate signal stack, so the handler still has a stack to run on when the fault came from
// overrunning the normal one.
alignas(16) char g_stack[64 * 1024];

void Put(char*& p, const char* text) {
  while (*text) *p++ = *text++;
}

// Writes a non-negative value in decimal: digits are collected least significant first and copied
// out reversed, e.g. 216 collects 6, 1, 2 and writes "216".
void PutDecimal(char*& p, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) *p++ = digits[--n];
}

// Writes exactly four upper-case hex digits of the low 16 bits, e.g. 0x2A becomes "002A".
void PutHexWord(char*& p, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kDigits[(value >> shift) & 0xF];
}

// The program counter at the fault, read from the saved machine context; 0 on architectures not
// handled here.
uintptr_t FaultingAddress(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

// Restores the terminal before writing anything, then writes the report, the middle text, the
// rescue hook's text if it gave one, and the closing text with write() alone, and leaves through
// _exit(0) so no exit handlers run.
void OnFault(int sig, siginfo_t*, void* context) {
  EmergencyRestoreTerminal();
  const char* rescued = g_rescue ? g_rescue() : nullptr;
  uintptr_t offset = FaultingAddress(context) - g_base;
  static char report[512];
  char* p = report;
  Put(p, "\a\aCritical ERROR Code: ");
  PutDecimal(p, FaultCodeOf(sig));
  Put(p, "\nat program location: ");
  // The offset is printed as two four-digit hex halves, e.g. 0x12345 prints as 0001:2345.
  PutHexWord(p, static_cast<unsigned>(offset >> 16) & 0xFFFF);
  *p++ = ':';
  PutHexWord(p, static_cast<unsigned>(offset) & 0xFFFF);
  *p++ = '\n';
  write(STDOUT_FILENO, report, static_cast<size_t>(p - report));
  write(STDOUT_FILENO, g_middle, g_middle_size);
  if (rescued) write(STDOUT_FILENO, rescued, strlen(rescued));
  write(STDOUT_FILENO, g_closing, g_closing_size);
  _exit(0);
}

}  // namespace

// Maps a signal to the code shown in the report; any signal not listed gives 0.
int FaultCodeOf(int sig) {
  switch (sig) {
    case SIGFPE:
      return 200;
    case SIGSEGV:
    case SIGBUS:
      return 216;
    case SIGILL:
    case SIGABRT:
    case SIGQUIT:
    case SIGTRAP:
    case SIGSYS:
    case SIGXCPU:
      return 217;
    default:
      return 0;
  }
}

void InstallFaultHandler(const std::string& middle, const std::string& closing) {
  g_middle_size = std::min(middle.size(), sizeof g_middle);
  std::memcpy(g_middle, middle.data(), g_middle_size);
  g_closing_size = std::min(closing.size(), sizeof g_closing);
  std::memcpy(g_closing, closing.data(), g_closing_size);
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&InstallFaultHandler), &info) != 0)
    g_base = reinterpret_cast<uintptr_t>(info.dli_fbase);

  stack_t ss{};
  ss.ss_sp = g_stack;
  ss.ss_size = sizeof g_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = OnFault;
  // SA_RESETHAND puts the default action back on entry, so a second fault inside the handler ends
  // the process instead of re-entering it; SA_ONSTACK runs the handler on the stack set up above.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  // Every signal whose default ends the process with a core dump: each would otherwise leave
  // the terminal raw and take the points with it.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU})
    sigaction(sig, &sa, nullptr);
}

// The hook is called from inside the handler; text it returns, when not null, is written between
// the middle and closing texts.
void SetFaultRescueHook(FaultRescueHook hook) {
  g_rescue = hook;
}
