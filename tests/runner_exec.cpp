// runner_exec PROGRAM: the runner's trampoline. It starts PROGRAM as its own child, writes the
// child's pid to descriptor 3 (so that the runner can kill the program alone on a time-out and
// still get its usage), waits for it, writes the child's resource usage to descriptor 3 and ends
// the way the child ended (same exit status, or the same signal).
//
// Why: a process forked from a large parent (a threaded cross-checker holding many inputs) starts
// with the parent's resident pages, and Linux carries that high-water mark across exec into the
// peak RSS that wait4 reports. This trampoline is small after its own exec, so the grandchild it
// forks starts small and its peak RSS is the program's own.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 126;
  pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    close(3);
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
