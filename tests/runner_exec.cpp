// runner_exec PROGRAM CPU_SECONDS STACK_BYTES ADDRESS_SPACE_BYTES: the runner's trampoline. It
// starts PROGRAM as its own child, with no core files, a call stack of STACK_BYTES (within the
// hard limit), a CPU-time limit of CPU_SECONDS whole seconds unless 0 (RLIMIT_CPU: SIGXCPU at the
// limit, SIGKILL one second later) and an address-space limit of ADDRESS_SPACE_BYTES unless 0
// (RLIMIT_AS: an allocation past it fails, so the program reports it or dies of it), writes the
// child's pid to descriptor 3 (so that the runner can sample the program's memory and state, and
// kill the program alone on a time-out and still get its usage), waits for it, writes the child's
// resource usage to descriptor 3 and ends the way the child ended (same exit status, or the same
// signal). Status 126: bad arguments or a limit that could not be set; 127: PROGRAM could not be
// started.
//
// Why: a process forked from a large parent (a threaded cross-checker holding many inputs) starts
// with the parent's resident pages, and Linux carries that high-water mark across exec into the
// peak RSS that wait4 reports. This trampoline is small after its own exec, so the grandchild it
// forks starts small and its peak RSS is the program's own. The CPU limit is set here, on the
// grandchild alone, so that the trampoline's own time never counts against it.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) return 126;
  char* end_cpu = nullptr;
  char* end_stack = nullptr;
  char* end_address = nullptr;
  const long cpu_seconds = std::strtol(argv[2], &end_cpu, 10);
  const unsigned long long stack_bytes = std::strtoull(argv[3], &end_stack, 10);
  const unsigned long long address_bytes = std::strtoull(argv[4], &end_address, 10);
  if (*end_cpu != '\0' || *end_stack != '\0' || *end_address != '\0' || cpu_seconds < 0) return 126;
  rlimit stack{};
  getrlimit(RLIMIT_STACK, &stack);
  stack.rlim_cur = stack.rlim_max == RLIM_INFINITY ? stack_bytes : std::min<rlim_t>(stack_bytes, stack.rlim_max);
  const rlimit no_core{0, 0};
  if (setrlimit(RLIMIT_STACK, &stack) != 0 || setrlimit(RLIMIT_CORE, &no_core) != 0) return 126;
  pid_t pid = fork();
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
    char* child_argv[] = {argv[1], nullptr};
    execv(argv[1], child_argv);
    _exit(127);
  }
  char line[32];
  int length = std::snprintf(line, sizeof line, "%ld\n", static_cast<long>(pid));
  if (write(3, line, static_cast<size_t>(length)) != length) return 126;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (FILE* report = fdopen(3, "w")) {
    std::fprintf(report, "%ld %ld %ld %ld %ld\n", static_cast<long>(usage.ru_utime.tv_sec),
                 static_cast<long>(usage.ru_utime.tv_usec), static_cast<long>(usage.ru_stime.tv_sec),
                 static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss);
    std::fclose(report);
  }
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}
