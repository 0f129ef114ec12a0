// runner_exec PROGRAM CPU_SECONDS STACK_BYTES ADDRESS_SPACE_BYTES FILE_SIZE_BYTES PARENT: the runner's
// trampoline. It makes itself a child subreaper, starts PROGRAM as its own child, waits for it,
// then ends and reaps every process the program left behind, writes the resource usage of the
// whole process tree to descriptor 3 ("user_s user_us sys_s sys_us maxrss_kib") and ends the way
// the program ended (same exit status, or the same signal). Status 126: bad arguments or a limit
// that could not be set; 127: PROGRAM could not be started.
//
// The program runs with no core files, a call stack of STACK_BYTES (within the hard limit), a
// CPU-time limit of CPU_SECONDS whole seconds unless 0 (RLIMIT_CPU, per process: SIGXCPU at the
// limit, SIGKILL one second later; the runner enforces the limit on the tree's total, this is the
// kernel's backstop), an address-space limit of ADDRESS_SPACE_BYTES unless 0 (RLIMIT_AS: an
// allocation past it fails, so the program reports it or dies of it), and a file-size limit of
// FILE_SIZE_BYTES unless -1 (RLIMIT_FSIZE with SIGXFSZ ignored: a write past it fails with EFBIG;
// 0 lets no byte be written). Every limit is inherited by the program's children.
//
// The process tree. As a child subreaper (PR_SET_CHILD_SUBREAPER), this process becomes the parent
// of every descendant orphaned in the tree, so a child that outlives its parent, or that left the
// process group or session (setsid), stays in the tree. Orphans that end while the program runs are
// reaped at once. Once the program has ended, every process still in the tree is killed (SIGKILL),
// found through /proc/PID/task/TID/children from here down, and reaped, again until none is
// left; only then is the usage taken (getrusage RUSAGE_CHILDREN: every reaped descendant, with the
// descendants each of them reaped), so the CPU time is the tree's and the peak is the largest any
// one process of the tree reached. Nothing is left running when this process ends. A program
// without children costs one more waitpid here: the tree is walked only when something is left.
//
// SIGTERM asks for the end of the run (the runner sends it on a limit, a time-out or stop_all()):
// the program is killed, and the tree is ended and reaped as when it ends by itself. It comes too
// when the runner's thread that started this process ends without having reaped it (the caller
// was killed): PR_SET_PDEATHSIG, checked against PARENT, the runner's pid, in case the runner
// ended before the signal was asked for. So a run never goes on without its runner.
//
// Output of the program: its standard streams are this process's (files the runner reads). Under
// a file-size limit, the limit would apply to those files too, so the program writes to pipes
// instead, relayed here to this process's own streams; the relay stops when the tree has been
// reaped, so a pipe held open by a leftover process never keeps the run waiting.
//
// Built without a C library on x86-64 (RUNNER_FREESTANDING: its own entry point, system calls
// through linux_call.h, nothing to initialise), since it is started once per run and a static C
// library's start-up (CPU features, tunables, TLS, its own path) was most of its cost; elsewhere
// it is the same code on the C library's syscall(). Hence no stdio, no heap, no exceptions here.
//
// Why a trampoline: a process forked from a large parent (a threaded cross-checker holding many
// inputs) starts with the parent's resident pages, and Linux carries that high-water mark across
// exec into the peak RSS that wait4 reports. This trampoline is small after its own exec, so the
// processes it forks start small and their peaks are their own. The CPU limit is set on the
// program alone, so that the trampoline's own time never counts against it, and the subreaper
// keeps a solution's children inside the run without touching the caller.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#if !defined(RUNNER_FREESTANDING)
#include <unistd.h>
#endif

#include "linux_call.h"
#include "process_tree.h"

namespace {

// The program's pid once started, 0 before and once it has been reaped; the SIGTERM handler
// kills it. Set to 0 before the program is reaped, so that a handler never signals a reused pid.
volatile sig_atomic_t program_pid = 0;
volatile sig_atomic_t stop_asked = 0;

extern "C" void on_stop(int) {
  stop_asked = 1;
  const pid_t pid = program_pid;
  if (pid > 0) lx::call(SYS_kill, pid, SIGKILL);
}

// The kernel's struct sigaction (not the C library's, whose mask is 128 bytes).
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  unsigned long mask;
};

#if defined(RUNNER_FREESTANDING)
// The return from a signal handler, which the kernel requires on x86-64 (SA_RESTORER).
extern "C" void runner_exec_restore();
__asm__(".text\n.globl runner_exec_restore\nrunner_exec_restore:\n\tmov $15, %rax\n\tsyscall\n\thlt\n");
constexpr unsigned long kRestorer = 0x04000000;  // SA_RESTORER
#endif

bool set_signal(int signal, void (*handler)(int)) {
  KernelSigaction action{handler, 0, nullptr, 0};
#if defined(RUNNER_FREESTANDING)
  action.flags = kRestorer;
  action.restorer = runner_exec_restore;
  return lx::call(SYS_rt_sigaction, signal, lx::arg(&action), 0, sizeof action.mask) == 0;
#else
  struct sigaction libc_action {};
  libc_action.sa_handler = handler;
  sigemptyset(&libc_action.sa_mask);
  (void)action;
  return sigaction(signal, &libc_action, nullptr) == 0;
#endif
}

bool set_limit(int resource, long long soft, long long hard) {
  const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  return lx::call(SYS_prlimit64, 0, resource, lx::arg(&limit), 0) == 0;
}

pid_t reap(pid_t pid, int* status, int options) {
  for (;;) {
    const long got = lx::call(SYS_wait4, pid, lx::arg(status), options, 0);
    if (got != -EINTR) return static_cast<pid_t>(got);
  }
}

// Reaps what has ended without waiting; true when no child is left.
bool reap_ended() {
  for (;;) {
    const pid_t pid = reap(-1, nullptr, WNOHANG);
    if (pid > 0) continue;
    return pid == -ECHILD;
  }
}

// Room for the pids of a tree walk, without a heap: past its capacity, pids are dropped (the walk
// is repeated until nothing is left anyway).
struct Pids {
  static constexpr unsigned long kCapacity = 100000;
  pid_t pids[kCapacity];
  unsigned long count = 0;
  void clear() { count = 0; }
  void push_back(pid_t pid) {
    if (count < kCapacity) pids[count++] = pid;
  }
  unsigned long size() const { return count; }
  pid_t operator[](unsigned long i) const { return pids[i]; }
};
Pids scratch;

void pause_for(long nanoseconds) {
  const timespec pause{0, nanoseconds};
  lx::call(SYS_nanosleep, lx::arg(&pause), 0);
}

// Ends and reaps every process left in the tree. A process may fork while the tree is walked, and
// an orphan comes back here only once its parent has died, so it walks and kills again until no
// child is left. Nothing to do, and no walk, when the program left nothing behind.
void end_tree() {
  long pause_ns = 100000;
  while (!reap_ended()) {
    process_tree::kill_below(static_cast<pid_t>(lx::call(SYS_getpid)), scratch);
    if (reap_ended()) return;
    pause_for(pause_ns);
    pause_ns = pause_ns * 2 < 10000000L ? pause_ns * 2 : 10000000L;
  }
}

// Copies what the pipe `from` holds now to `to`; false at its end, or when it would block (the
// final drain reads without blocking). A write that fails drops the bytes: the capture file is the
// runner's, and the runner reports a full scratch disk itself.
bool relay(int from, int to) {
  static char buffer[65536];
  const long got = lx::call(SYS_read, from, lx::arg(buffer), sizeof buffer);
  if (got == -EINTR) return true;
  if (got <= 0) return false;
  for (long done = 0; done < got;) {
    const long wrote = lx::call(SYS_write, to, lx::arg(buffer + done), got - done);
    if (wrote == -EINTR) continue;
    if (wrote <= 0) break;
    done += wrote;
  }
  return true;
}

// Waits for the program to end, reaping the orphans that end meanwhile (their usage joins
// RUSAGE_CHILDREN), and relays its output when `pipes` are open. Returns its wait status.
int wait_for_program(pid_t program, const int* pipes) {
  bool open[2] = {pipes[0] >= 0, pipes[1] >= 0};
  for (;;) {
    siginfo_t info;
    info.si_pid = 0;
    if (open[0] || open[1]) {
      // The pipes are watched, the children checked between reads: a wake-up every 20 ms.
      pollfd watched[2] = {{open[0] ? pipes[0] : -1, POLLIN, 0}, {open[1] ? pipes[1] : -1, POLLIN, 0}};
      timespec wake{0, 20000000};  // ppoll writes what was left of it back
      if (lx::call(SYS_ppoll, lx::arg(watched), 2, lx::arg(&wake), 0, 8) > 0)
        for (int i = 0; i < 2; ++i)
          if (watched[i].revents != 0 && !relay(pipes[i], i + 1)) open[i] = false;
      if (lx::call(SYS_waitid, P_ALL, 0, lx::arg(&info), WEXITED | WNOHANG | WNOWAIT, 0) != 0 || info.si_pid == 0) continue;
    } else if (const long waited = lx::call(SYS_waitid, P_ALL, 0, lx::arg(&info), WEXITED | WNOWAIT, 0); waited != 0) {
      if (waited == -EINTR) continue;
      return 0;  // no child at all: cannot happen while the program has not been reaped
    }
    if (info.si_pid != program) {
      reap(info.si_pid, nullptr, 0);  // an orphan of the tree
      continue;
    }
    program_pid = 0;
    int status = 0;
    reap(program, &status, 0);
    return status;
  }
}

bool number(const char* text, long long& value) {
  if (*text == '\0') return false;
  const bool negative = *text == '-';
  if (negative) ++text;
  value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9' || value > 100000000000000000LL) return false;
    value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  return true;
}

// What the program's process needs between its start and exec: set before it starts.
struct Start {
  char* path;
  char** envp;
  long long cpu_seconds, address_bytes, file_bytes;
  int out_pipe, err_pipe;
} start;

// The program's process, from its start to exec: system calls only (it shares this process's
// memory until exec, and, freestanding, runs on a stack of its own).
[[noreturn]] void start_program() {
  lx::call(SYS_close, 3);
  bool ok = true;
  if (start.cpu_seconds > 0) ok = ok && set_limit(RLIMIT_CPU, start.cpu_seconds, start.cpu_seconds + 1);
  if (start.address_bytes > 0) ok = ok && set_limit(RLIMIT_AS, start.address_bytes, start.address_bytes);
  if (start.file_bytes >= 0) {
    ok = ok && set_limit(RLIMIT_FSIZE, start.file_bytes, start.file_bytes) && lx::call(SYS_dup3, start.out_pipe, 1, 0) >= 0 &&
         lx::call(SYS_dup3, start.err_pipe, 2, 0) >= 0;
    // stays ignored across exec: a write past the limit fails with EFBIG
    KernelSigaction ignore{SIG_IGN, 0, nullptr, 0};
    ok = ok && lx::call(SYS_rt_sigaction, SIGXFSZ, lx::arg(&ignore), 0, sizeof ignore.mask) == 0;
  }
  if (ok) {
    char* child_argv[] = {start.path, nullptr};
    lx::call(SYS_execve, lx::arg(start.path), lx::arg(child_argv), lx::arg(start.envp));
  }
  lx::call(SYS_exit_group, ok ? 127 : 126);
  for (;;) {
  }
}

#if defined(RUNNER_FREESTANDING)
// The program's process shares this one's memory until it execs (CLONE_VM | CLONE_VFORK: no copy
// of anything is made, and this process waits until the exec), on a stack of its own.
alignas(16) char program_stack[65536];
extern "C" [[noreturn]] void runner_exec_start_program() { start_program(); }
pid_t start_program_process() {
  long pid = 0;
  register long r10 __asm__("r10") = 0;
  register long r8 __asm__("r8") = 0;
  __asm__ volatile(
      "syscall\n\t"
      "test %%rax, %%rax\n\t"
      "jnz 1f\n\t"
      "call runner_exec_start_program\n\t"
      "hlt\n"
      "1:"
      : "=a"(pid)
      : "a"(static_cast<long>(SYS_clone)), "D"(static_cast<long>(CLONE_VM | CLONE_VFORK | SIGCHLD)),
        "S"(program_stack + sizeof program_stack), "d"(0L), "r"(r10), "r"(r8)
      : "rcx", "r11", "memory");
  return static_cast<pid_t>(pid);
}
#else
// vfork: the child borrows this process's memory until it execs, so no copy of it is made and
// torn down on every run; the child makes system calls only.
pid_t start_program_process() {
  const pid_t pid = vfork();
  if (pid == 0) start_program();
  return pid < 0 ? -1 : pid;
}
#endif

int trampoline(int argc, char** argv, char** envp) {
  long long cpu_seconds = 0, stack_bytes = 0, address_bytes = 0, file_bytes = 0, parent = 0;
  if (argc != 7 || !number(argv[2], cpu_seconds) || !number(argv[3], stack_bytes) || !number(argv[4], address_bytes) ||
      !number(argv[5], file_bytes) || !number(argv[6], parent) || cpu_seconds < 0 || stack_bytes < 0 || address_bytes < 0 ||
      file_bytes < -1 || parent <= 0)
    return 126;
  rlimit stack{};
  lx::call(SYS_prlimit64, 0, RLIMIT_STACK, 0, lx::arg(&stack));
  const rlim_t wanted_stack = static_cast<rlim_t>(stack_bytes);
  stack.rlim_cur = stack.rlim_max == RLIM_INFINITY || wanted_stack < stack.rlim_max ? wanted_stack : stack.rlim_max;
  if (lx::call(SYS_prlimit64, 0, RLIMIT_STACK, lx::arg(&stack), 0) != 0 || !set_limit(RLIMIT_CORE, 0, 0)) return 126;
  if (lx::call(SYS_prctl, PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) return 126;
  if (!set_signal(SIGTERM, on_stop)) return 126;
  if (lx::call(SYS_prctl, PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0) != 0) return 126;
  if (lx::call(SYS_getppid) != parent) return 126;  // the runner is gone already: start nothing

  // Under a file-size limit, the program's standard output and error are pipes (see the header).
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if (file_bytes >= 0 && (lx::call(SYS_pipe2, lx::arg(out_pipe), O_CLOEXEC) != 0 || lx::call(SYS_pipe2, lx::arg(err_pipe), O_CLOEXEC) != 0))
    return 126;

  start = Start{argv[1], envp, cpu_seconds, address_bytes, file_bytes, out_pipe[1], err_pipe[1]};
  const pid_t pid = start_program_process();
  if (pid <= 0) return 126;
  program_pid = pid;
  if (stop_asked) lx::call(SYS_kill, pid, SIGKILL);  // SIGTERM came before the pid was known

  const int pipes[2] = {out_pipe[0], err_pipe[0]};
  if (file_bytes >= 0) {
    lx::call(SYS_close, out_pipe[1]);
    lx::call(SYS_close, err_pipe[1]);
  }
  const int status = wait_for_program(pid, pipes);
  end_tree();
  // Every writer has ended: what the pipes still hold is the rest of the output.
  for (int i = 0; i < 2; ++i)
    if (pipes[i] >= 0) {
      lx::call(SYS_fcntl, pipes[i], F_SETFL, O_NONBLOCK);
      while (relay(pipes[i], i + 1)) {
      }
    }

  rusage usage{};
  lx::call(SYS_getrusage, RUSAGE_CHILDREN, lx::arg(&usage));
  char line[160];
  const char* end = line + sizeof line;
  char* at = line;
  const long figures[] = {static_cast<long>(usage.ru_utime.tv_sec), static_cast<long>(usage.ru_utime.tv_usec),
                          static_cast<long>(usage.ru_stime.tv_sec), static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss};
  for (const long figure : figures) at = lx::append(lx::append(at, end, figure), end, " ");
  at[-1] = '\n';
  const long length = at - line;
  if (lx::call(SYS_write, 3, lx::arg(line), length) != length) return 126;
  if (WIFSIGNALED(status)) {
    set_signal(WTERMSIG(status), SIG_DFL);
    lx::call(SYS_kill, lx::call(SYS_getpid), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

}  // namespace

#if defined(RUNNER_FREESTANDING)
// What a compiler may call for copies and zeroing, without a C library.
extern "C" void* memset(void* to, int byte, unsigned long count) {
  auto* out = static_cast<volatile unsigned char*>(to);
  for (unsigned long i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(byte);
  return to;
}
extern "C" void* memcpy(void* to, const void* from, unsigned long count) {
  auto* out = static_cast<volatile unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  for (unsigned long i = 0; i < count; ++i) out[i] = in[i];
  return to;
}
extern "C" void* memmove(void* to, const void* from, unsigned long count) {
  auto* out = static_cast<volatile unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (out < in)
    for (unsigned long i = 0; i < count; ++i) out[i] = in[i];
  else
    for (unsigned long i = count; i > 0; --i) out[i - 1] = in[i - 1];
  return to;
}

// The entry point: the kernel leaves argc, argv and the environment on the stack.
extern "C" [[noreturn]] void runner_exec_main(long* stack) {
  const int argc = static_cast<int>(stack[0]);
  char** argv = reinterpret_cast<char**>(stack + 1);
  lx::call(SYS_exit_group, trampoline(argc, argv, argv + argc + 1));
  for (;;) {
  }
}
__asm__(".text\n.globl _start\n_start:\n\txor %rbp, %rbp\n\tmov %rsp, %rdi\n\tand $-16, %rsp\n\tcall runner_exec_main\n\thlt\n");
#else
extern char** environ;
int main(int argc, char** argv) { return trampoline(argc, argv, environ); }
#endif
