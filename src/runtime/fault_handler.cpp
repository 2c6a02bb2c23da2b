// The fault handler. Everything it writes is formatted by hand into static buffers.
#include "runtime/fault_handler.h"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {

char g_middle[2048];
size_t g_middle_size = 0;
char g_closing[2048];
size_t g_closing_size = 0;
FaultRescueHook g_rescue = nullptr;
FaultRestoreHook g_restore = nullptr;
uintptr_t g_base = 0;
// The executable's code, and the top of the stack the program body runs on: a fault in a
// library is placed at the innermost return address into the executable.
uintptr_t g_text_start = 0, g_text_end = 0;
uintptr_t g_stack_top = 0;
uintptr_t g_stack_room = 0;  // how far the stack may grow down from its top (its limit)
alignas(16) char g_stack[64 * 1024];

void Put(char*& p, const char* text) {
  while (*text) *p++ = *text++;
}

void PutDecimal(char*& p, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) *p++ = digits[--n];
}

void PutHexWord(char*& p, unsigned value) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kDigits[(value >> shift) & 0xF];
}

// The interrupted code's address and stack pointer (0 where the machine is unknown).
struct Interrupted {
  uintptr_t pc = 0, sp = 0;
};
Interrupted InterruptedAt(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  return {static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]),
          static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP])};
#elif defined(__aarch64__)
  return {static_cast<uintptr_t>(uc->uc_mcontext.pc), static_cast<uintptr_t>(uc->uc_mcontext.sp)};
#else
  (void)uc;
  return {};
#endif
}

bool InExecutable(uintptr_t address) {
  return address >= g_text_start && address < g_text_end;
}

// The faulting address when it lies in the executable; otherwise the innermost word on the
// stack that does (a return address into the code that called the library), or the address
// itself when none is found. Reads only the stack between the fault and the program body.
// Not instrumented: the words read belong to other frames, redzones included.
__attribute__((no_sanitize("address"))) uintptr_t ProgramLocation(void* context) {
  const auto [pc, stack_pointer] = InterruptedAt(context);
  if (InExecutable(pc) || g_stack_top == 0) return pc;
  // Between the stack pointer and the top every word has been used, so it can be read; a
  // stack pointer beyond the stack's limit (an overflow) is not followed.
  uintptr_t sp = stack_pointer & ~uintptr_t{7};
  if (sp == 0 || sp >= g_stack_top || g_stack_top - sp > g_stack_room) return pc;
  for (; sp + sizeof(uintptr_t) <= g_stack_top; sp += sizeof(uintptr_t)) {
    const uintptr_t word = *reinterpret_cast<const uintptr_t*>(sp);
    if (InExecutable(word)) return word;
  }
  return pc;
}

// The end of the main thread's stack mapping: from any stack pointer up to it, all is mapped.
uintptr_t MainStackTop() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (!line.ends_with("[stack]")) continue;
    const size_t dash = line.find('-');
    if (dash == std::string::npos) return 0;
    return static_cast<uintptr_t>(std::stoull(line.substr(dash + 1), nullptr, 16));
  }
  return 0;
}

// Finds the executable's code segments (the first object dl_iterate_phdr reports).
int NoteExecutableCode(struct dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (g_text_start == 0 || start < g_text_start) g_text_start = start;
    g_text_end = std::max<uintptr_t>(g_text_end, start + ph.p_memsz);
  }
  return 1;  // the executable comes first: stop there
}

void OnFault(int sig, siginfo_t*, void* context) {
  if (g_restore) g_restore();
  const char* rescued = g_rescue ? g_rescue() : nullptr;
  uintptr_t offset = ProgramLocation(context) - g_base;
  static char report[512];
  char* p = report;
  Put(p, "\a\aCritical ERROR Code: ");
  PutDecimal(p, FaultCodeOf(sig));
  Put(p, "\nat program location: ");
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
  dl_iterate_phdr(NoteExecutableCode, nullptr);
  g_stack_top = MainStackTop();
  constexpr uintptr_t kMaxStack = 8u << 20;
  struct rlimit limit {};
  g_stack_room = kMaxStack;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    g_stack_room = std::min<uintptr_t>(kMaxStack, limit.rlim_cur);

  stack_t ss{};
  ss.ss_sp = g_stack;
  ss.ss_size = sizeof g_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = OnFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  // Every signal whose default ends the process with a core dump: each would otherwise leave
  // the terminal raw and take the points with it.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU})
    sigaction(sig, &sa, nullptr);
}

void SetFaultRestoreHook(FaultRestoreHook hook) {
  g_restore = hook;
}

void SetFaultRescueHook(FaultRescueHook hook) {
  g_rescue = hook;
}
