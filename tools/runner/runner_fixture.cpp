// Test-only program for the runner's own tests. It takes one word from its first argument, or when
// it has none from the file "mode" in its folder, and acts on it: "write" copies "in" to "out" and says "hi" on both standard streams,
// "abort" aborts, "spin" loops until killed, "exit3" exits with status 3, "eat" touches 64 MiB,
// "stack" recurses 50 MiB deep (needs the runner's stack reserve), "grow" touches 1 MiB after
// another up to 2 GiB (then exits 0), "sleep" writes its pid to "pid" and sleeps 600 s, "read"
// blocks reading a pipe nobody writes, "cat" copies standard input to standard output, "work"
// computes for 1 s of CPU time (or the seconds that follow the word: "work 0.2") and exits 0, "fill" writes to "big" until a write fails and reports
// the failure on standard error with status 1, "detach" starts a child that leaves its session
// (setsid), writes its pid to "pid" and sleeps 600 s, and exits 0 once the pid is written; "share"
// touches 64 MiB, then starts a child in the same address space (clone with CLONE_VM, as
// LeakSanitizer's tracer is started) that sleeps 1 s, waits for it and exits 0; "ignore" sets
// SIGCHLD to SIG_IGN (so the kernel reaps its children and their CPU time is nobody's) and starts
// a child that computes for 1 s of CPU time (or the seconds that follow the word), then sleeps 2 s
// and exits; the parent waits until the child is gone and exits 0.
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

static int deep(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? frame[0] : deep(depth - 1) + frame[0];
}

// Writes every byte of the block through a volatile pointer: a memset of memory that is never read
// again may be dropped with the allocation itself (clang drops both), and the run would hold nothing.
static void touch(char* block, std::size_t bytes) {
  volatile char* const p = block;
  for (std::size_t i = 0; i < bytes; ++i) p[i] = 1;
}

static double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
  std::string mode, amount_text;
  if (argc > 1) mode = argv[1];
  else std::ifstream("mode") >> mode >> amount_text;
  const double amount = amount_text.empty() ? 1.0 : std::strtod(amount_text.c_str(), nullptr);
  if (mode == "write") {
    std::ifstream in("in");
    std::ofstream("out") << in.rdbuf();
    std::cout << "hi\n";
    std::cerr << "hi\n";
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "spin") {
    volatile unsigned long spins = 0;
    for (;;) spins = spins + 1;
  } else if (mode == "exit3") {
    return 3;
  } else if (mode == "eat") {
    std::vector<char> block(64u << 20);
    touch(block.data(), block.size());
    return block[12345] == 1 ? 0 : 2;
  } else if (mode == "share") {
    static std::vector<char> block(64u << 20);
    touch(block.data(), block.size());
    static char child_stack[1 << 16];
    // The child calls nothing of the C library: it shares this process's memory, errno included.
    const auto nap = [](void*) -> int {
      const timespec second{1, 0};
      syscall(SYS_nanosleep, &second, nullptr);
      return 0;
    };
    const pid_t child = clone(nap, child_stack + sizeof child_stack, CLONE_VM | SIGCHLD, nullptr);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && block[12345] == 1 ? 0 : 2;
  } else if (mode == "ignore") {
    signal(SIGCHLD, SIG_IGN);
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
      volatile unsigned long spins = 0;
      while (cpu_seconds() < amount)
        for (int i = 0; i < 100000; ++i) spins = spins + 1;
      sleep(2);
      _exit(0);
    }
    // With SIGCHLD ignored, waitpid returns only once the child has ended and been reaped, with ECHILD.
    while (waitpid(child, nullptr, 0) == child || errno == EINTR) {
    }
  } else if (mode == "stack") {
    return deep(50 * 1024) == 0 ? 0 : 0;
  } else if (mode == "grow") {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int mib = 0; mib < 2048; ++mib) {
      blocks.emplace_back(new char[1 << 20]);
      touch(blocks.back().get(), 1 << 20);
    }
  } else if (mode == "sleep") {
    std::ofstream("pid") << getpid() << "\n" << std::flush;
    sleep(600);
  } else if (mode == "read") {
    int ends[2];
    char byte = 0;
    if (pipe(ends) != 0) return 2;
    return read(ends[0], &byte, 1) == 1 ? 0 : 2;
  } else if (mode == "cat") {
    std::cout << std::cin.rdbuf();
  } else if (mode == "work") {
    volatile unsigned long spins = 0;
    while (cpu_seconds() < amount)
      for (int i = 0; i < 100000; ++i) spins = spins + 1;
  } else if (mode == "fill") {
    const std::string block(64 << 10, 'x');
    std::FILE* big = std::fopen("big", "wb");
    while (big != nullptr && std::fwrite(block.data(), 1, block.size(), big) == block.size() && std::fflush(big) == 0) {
    }
    std::fprintf(stderr, "runner_fixture: big: %s\n", std::strerror(errno));
    return 1;
  } else if (mode == "detach") {
    int ready[2];
    if (pipe(ready) != 0) return 2;
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
      setsid();
      std::ofstream("pid") << getpid() << "\n" << std::flush;
      close(ready[1]);  // the parent may go
      sleep(600);
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    return read(ready[0], &byte, 1) == 0 ? 0 : 2;
  }
  return 0;
}
