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
// Why a trampoline: a process forked from a large parent (a threaded cross-checker holding many
// inputs) starts with the parent's resident pages, and Linux carries that high-water mark across
// exec into the peak RSS that wait4 reports. This trampoline is small after its own exec, so the
// processes it forks start small and their peaks are their own. The CPU limit is set on the
// program alone, so that the trampoline's own time never counts against it, and the subreaper
// keeps a solution's children inside the run without touching the caller.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "process_tree.h"

namespace {

// The program's pid once started, 0 before and once it has been reaped; the SIGTERM handler
// kills it. Set to 0 before the program is reaped, so that a handler never signals a reused pid.
volatile sig_atomic_t program_pid = 0;
volatile sig_atomic_t stop_asked = 0;

extern "C" void on_stop(int) {
  stop_asked = 1;
  const pid_t pid = program_pid;
  if (pid > 0) kill(pid, SIGKILL);
}

// Reaps what has ended without waiting; true when no child is left.
bool reap_ended() {
  for (;;) {
    const pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid > 0) continue;
    return pid < 0 && errno == ECHILD;
  }
}

// Ends and reaps every process left in the tree. A process may fork while the tree is walked, and
// an orphan comes back here only once its parent has died, so it walks and kills again until no
// child is left. Nothing to do, and no walk, when the program left nothing behind.
void end_tree() {
  long pause_ns = 100000;
  while (!reap_ended()) {
    process_tree::kill_below(getpid());
    if (reap_ended()) return;
    const timespec pause{0, pause_ns};
    nanosleep(&pause, nullptr);
    pause_ns = std::min(pause_ns * 2, 10000000L);
  }
}

// Copies what the pipe `from` holds now to `to`; false at its end, or when it would block (the
// final drain reads without blocking). A write that fails drops the bytes: the capture file is the runner's, and the runner
// reports a full scratch disk itself.
bool relay(int from, int to) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) return false;
  for (ssize_t done = 0; done < got;) {
    const ssize_t wrote = write(to, buffer + done, static_cast<size_t>(got - done));
    if (wrote < 0 && errno == EINTR) continue;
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
    siginfo_t info{};
    if (open[0] || open[1]) {
      // The pipes are watched, the children checked between reads: a wake-up every 20 ms.
      pollfd watched[2] = {{open[0] ? pipes[0] : -1, POLLIN, 0}, {open[1] ? pipes[1] : -1, POLLIN, 0}};
      if (poll(watched, 2, 20) > 0)
        for (int i = 0; i < 2; ++i)
          if (watched[i].revents != 0 && !relay(pipes[i], i + 1)) open[i] = false;
      if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) continue;
    } else if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return 0;  // no child at all: cannot happen while the program has not been reaped
    }
    if (info.si_pid != program) {
      waitpid(info.si_pid, nullptr, 0);  // an orphan of the tree
      continue;
    }
    program_pid = 0;
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
}

bool number(const char* text, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text, &end, 10);
  return *text != '\0' && *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv) {
  long long cpu_seconds = 0, stack_bytes = 0, address_bytes = 0, file_bytes = 0, parent = 0;
  if (argc != 7 || !number(argv[2], cpu_seconds) || !number(argv[3], stack_bytes) || !number(argv[4], address_bytes) ||
      !number(argv[5], file_bytes) || !number(argv[6], parent) || cpu_seconds < 0 || stack_bytes < 0 || address_bytes < 0 ||
      file_bytes < -1 || parent <= 0)
    return 126;
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  const rlim_t wanted_stack = static_cast<rlim_t>(stack_bytes);
  stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? wanted_stack : std::min<rlim_t>(wanted_stack, stack.rlim_max);
  const rlimit no_core{0, 0};
  if (setrlimit(RLIMIT_STACK, &stack) != 0 || setrlimit(RLIMIT_CORE, &no_core) != 0) return 126;
  if (prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0) return 126;
  struct sigaction stop {};
  stop.sa_handler = on_stop;
  sigemptyset(&stop.sa_mask);
  if (sigaction(SIGTERM, &stop, nullptr) != 0) return 126;
  if (prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0) != 0) return 126;
  if (getppid() != static_cast<pid_t>(parent)) return 126;  // the runner is gone already: start nothing

  // Under a file-size limit, the program's standard output and error are pipes (see the header).
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  if (file_bytes >= 0 && (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)) return 126;

  // vfork: the child borrows this process's memory until it execs, so no copy of it is made and
  // torn down on every run (a third of this trampoline's cost); the child makes system calls only.
  const pid_t pid = vfork();
  if (pid < 0) return 126;
  if (pid == 0) {
    close(3);
    if (cpu_seconds > 0) {
      const rlimit cpu{static_cast<rlim_t>(cpu_seconds), static_cast<rlim_t>(cpu_seconds + 1)};
      if (setrlimit(RLIMIT_CPU, &cpu) != 0) _exit(126);
    }
    if (address_bytes > 0) {
      const rlimit address{static_cast<rlim_t>(address_bytes), static_cast<rlim_t>(address_bytes)};
      if (setrlimit(RLIMIT_AS, &address) != 0) _exit(126);
    }
    if (file_bytes >= 0) {
      const rlimit file{static_cast<rlim_t>(file_bytes), static_cast<rlim_t>(file_bytes)};
      if (setrlimit(RLIMIT_FSIZE, &file) != 0 || dup2(out_pipe[1], 1) < 0 || dup2(err_pipe[1], 2) < 0) _exit(126);
      signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: a write past the limit fails with EFBIG
    }
    char* child_argv[] = {argv[1], nullptr};
    execv(argv[1], child_argv);
    _exit(127);
  }
  program_pid = pid;
  if (stop_asked) kill(pid, SIGKILL);  // SIGTERM came before the pid was known

  const int pipes[2] = {out_pipe[0], err_pipe[0]};
  if (file_bytes >= 0) {
    close(out_pipe[1]);
    close(err_pipe[1]);
  }
  const int status = wait_for_program(pid, pipes);
  end_tree();
  // Every writer has ended: what the pipes still hold is the rest of the output.
  for (int i = 0; i < 2; ++i)
    if (pipes[i] >= 0) {
      fcntl(pipes[i], F_SETFL, O_NONBLOCK);
      while (relay(pipes[i], i + 1)) {
      }
    }

  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  char line[160];
  const int length = std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld\n", static_cast<long>(usage.ru_utime.tv_sec),
                                   static_cast<long>(usage.ru_utime.tv_usec), static_cast<long>(usage.ru_stime.tv_sec),
                                   static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss);
  if (length <= 0 || write(3, line, static_cast<size_t>(length)) != length) return 126;
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
