// The program runner; see runner.h.
//
// One run: make a private folder (mkdtemp) laid out as asked, open two capture files without
// names in it (O_TMPFILE: the program never sees them, nothing removes them) and a pipe for the
// report, and spawn the trampoline runner_exec in the folder with them as its standard streams
// and descriptor 3; it sets the resource limits, starts the program, and once the program has
// ended, ends and reaps whatever the program left running and reports the usage of the whole
// process tree (see runner_exec.cpp). The caller waits on a pidfd of the trampoline, with a
// wall-clock backstop, and, when a CPU limit, a memory limit or the idle watch is on, wakes every
// 50 ms to sample the tree below the trampoline through /proc (process_tree.h): its CPU time, its
// resident total and whether any of it is running. Exit wakes the wait at once, so a run that
// ends in 2 ms costs 2 ms and reads /proc not once. A limit reached, the wall clock or stop_all()
// send SIGTERM to the trampoline, which kills the program and ends the tree as when the program
// ends by itself. Then it reaps the trampoline, collects the folder and removes it.
//
// The trampoline's pid stays ours until we reap it, so signalling it never reaches another
// process; each trampoline is started in a process group of its own and listed in a registry
// while it runs, so that stop_all() can end every run at once.
// posix_spawn is safe in a threaded caller, and every descriptor the runner opens is
// close-on-exec, so callers may run several runs at once.
#include "runner.h"

#include "figures.h"
#include "folder.h"
#include "process_tree.h"

#include <fcntl.h>
#include <linux/kcmp.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace runner {
namespace fs = std::filesystem;
using namespace folder;
using Clock = std::chrono::steady_clock;

namespace {

// The child's environment: ours, plus sanitizer settings that keep status 1 free for refusals.
std::vector<std::string> child_environment() {
  std::vector<std::string> env;
  bool has_asan = false, has_ubsan = false;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    has_asan = has_asan || entry.rfind("ASAN_OPTIONS=", 0) == 0;
    has_ubsan = has_ubsan || entry.rfind("UBSAN_OPTIONS=", 0) == 0;
    env.push_back(std::move(entry));
  }
  if (!has_asan) env.emplace_back("ASAN_OPTIONS=exitcode=99:abort_on_error=0");
  if (!has_ubsan) env.emplace_back("UBSAN_OPTIONS=exitcode=99:print_stacktrace=1");
  return env;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The trampoline's report on descriptor 3 (a pipe; `usage_fd` its reading end, which does not
// block), once the tree has ended: "user_s user_us sys_s sys_us maxrss_kib" of every process it
// reaped. One write of a short line, so it is read whole or not at all.
bool read_usage_report(int usage_fd, Result& result) {
  char text[256];
  const ssize_t got = read(usage_fd, text, sizeof text - 1);
  std::istringstream in(std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0));
  long user_s = 0, user_us = 0, sys_s = 0, sys_us = 0, maxrss = 0;
  if (!(in >> user_s >> user_us >> sys_s >> sys_us >> maxrss)) return false;
  result.cpu_seconds = seconds(timeval{user_s, user_us}) + seconds(timeval{sys_s, sys_us});
  result.peak_rss_kib = maxrss;
  return true;
}

int pidfd_open(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits for the child until `deadline`; returns false if it is still running then.
bool wait_until(pid_t pid, Clock::time_point deadline) {
  const Fd pidfd(pidfd_open(pid));
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (pidfd.fd >= 0) {
      pollfd p{pidfd.fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000))) > 0) return true;
    } else {  // no pidfd: poll the child's state every millisecond
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
      usleep(1000);
    }
  }
}

// One reading of /proc/PID/stat.
struct ProcSample {
  char state = '?';                   // R running or ready, D disk wait, S sleeping, Z ended, ...
  unsigned long long cpu_ticks = 0;   // utime + stime, in clock ticks
  unsigned long long child_ticks = 0; // cutime + cstime: of the children it reaped
  long rss_pages = 0;
};

// Parses "pid (comm) state ppid ... utime(14) stime(15) cutime(16) cstime(17) ... rss(24) ...":
// comm may hold spaces and parentheses, so the fields are counted from its last ')'.
bool parse_stat(const char* text, ProcSample& s) {
  const char* close_paren = std::strrchr(text, ')');
  if (close_paren == nullptr) return false;
  unsigned long long utime = 0, stime = 0;
  long long cutime = 0, cstime = 0;
  const int got = std::sscanf(close_paren + 1,
                              " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld %*d %*d %*d %*d %*u %*u %ld",
                              &s.state, &utime, &stime, &cutime, &cstime, &s.rss_pages);
  s.cpu_ticks = utime + stime;
  s.child_ticks = static_cast<unsigned long long>(std::max(0LL, cutime) + std::max(0LL, cstime));
  return got == 6;
}

bool read_stat(pid_t pid, ProcSample& s) {
  char path[64], text[1024];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  return parse_stat(text, s);
}

// Whether two processes share one address space (clone with CLONE_VM without a new thread group:
// LeakSanitizer's tracer at a sanitized program's exit, vfork before exec). Such a process's
// resident pages are its parent's and are counted once. False when the kernel cannot tell (no
// kcmp), so that a tree is never judged on less than it holds.
bool same_address_space(pid_t a, pid_t b) { return syscall(SYS_kcmp, a, b, KCMP_VM, 0, 0) == 0; }

// The tree below the trampoline at one moment. CPU time counts every process of the tree, ended
// or not: the live ones' own, what each has reaped, and what the trampoline reaped (orphans of
// the tree that ended). The trampoline's own time is not the program's, and is left out. Memory
// counts each address space once.
struct TreeSample {
  unsigned long long cpu_ticks = 0;
  long rss_pages = 0;
  bool active = false;  // a process of the tree was running or ready to run (R), or in disk wait (D)
  bool any = false;     // the tree held a process
};

TreeSample sample_tree(pid_t trampoline) {
  TreeSample tree;
  ProcSample root;
  if (read_stat(trampoline, root)) tree.cpu_ticks = root.child_ticks;
  std::vector<pid_t> processes, parents;  // parents[i]: the process whose children list held processes[i]
  process_tree::children_of(trampoline, processes);
  parents.assign(processes.size(), trampoline);
  for (std::size_t next = 0; next < processes.size() && processes.size() < 100000; ++next) {
    ProcSample s;
    if (!read_stat(processes[next], s)) continue;
    tree.any = true;
    tree.cpu_ticks += s.cpu_ticks + s.child_ticks;
    if (s.state == 'Z') continue;  // ended: its time still counts, its memory is gone
    if (!same_address_space(processes[next], parents[next])) tree.rss_pages += s.rss_pages;
    tree.active = tree.active || s.state == 'R' || s.state == 'D';
    process_tree::children_of(processes[next], processes);
    parents.resize(processes.size(), processes[next]);
  }
  return tree;
}

}  // namespace

std::optional<std::string> Result::file(const std::string& name) const {
  auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

bool Result::sanitizer_report() const {
  return standard_error.find("ERROR: AddressSanitizer") != std::string::npos ||
         standard_error.find("ERROR: LeakSanitizer") != std::string::npos ||
         standard_error.find("runtime error:") != std::string::npos;
}

bool allocation_failed(const std::string& standard_error) {
  for (const char* words : {"std::bad_alloc", "MemoryError", "Cannot allocate memory", "cannot allocate"})
    if (standard_error.find(words) != std::string::npos) return true;
  return false;
}

std::string Result::how_it_ended() const {
  using tools::significant;
  const auto mib = [](double bytes) { return significant(bytes / (1 << 20)) + " MiB"; };
  const double peak_bytes = static_cast<double>(peak_rss_kib) * 1024;
  if (out_of_memory && memory_limit_bytes > 0 && peak_bytes > static_cast<double>(memory_limit_bytes))
    return "memory limit (" + mib(peak_bytes) + " resident, limit " + mib(static_cast<double>(memory_limit_bytes)) + ")";
  if (out_of_memory)
    return "memory limit (an allocation failed under the " + mib(static_cast<double>(address_space_limit_bytes)) +
           " address-space limit)";
  if (idle) return "idle (" + significant(cpu_seconds) + " s of CPU in " + significant(wall_seconds) + " s)";
  // A time-out shows at least its limit: the kernel's accounting may read a hair below it.
  if (out_of_cpu) return "CPU time limit (" + significant(std::max(cpu_seconds, cpu_limit_seconds)) + " s of CPU)";
  if (timed_out) return "wall-clock limit (" + significant(wall_seconds) + " s)";
  if (exited) return "exit " + std::to_string(status);
  return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::string scratch_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

namespace {

// The registry of runs in progress: each trampoline's pid, which is also its process group's.
std::mutex registry_mutex;
std::set<pid_t> live_groups;
std::atomic<bool> stop_requested{false};
// Calls of run() in progress, from before their first look at stop_requested to after their
// folder is removed: what end_all_for_exit() waits for. Counted up before that look (both
// sequentially consistent): either the run sees the stop and starts nothing, or
// end_all_for_exit() sees the run and waits for it.
std::atomic<int> runs_in_progress{0};

struct InProgress {
  InProgress() { ++runs_in_progress; }
  ~InProgress() { --runs_in_progress; }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
};

// The trampoline of one run, from spawn to reaping: listed in the registry until it is reaped, and
// ended with its tree and reaped if run() leaves early (an exception), so nothing outlives it.
class Trampoline {
 public:
  explicit Trampoline(pid_t pid) : pid_(pid) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    live_groups.insert(pid_);
    if (stop_requested) kill(pid_, SIGTERM);  // stop_all() ran between spawn and here
  }
  Trampoline(const Trampoline&) = delete;
  Trampoline& operator=(const Trampoline&) = delete;
  ~Trampoline() {
    if (reaped_) return;
    end_run();
    int ignored = 0;
    reap(ignored, nullptr);
  }
  pid_t pid() const { return pid_; }
  // Asks the trampoline to end the run: it kills the program, ends the tree and reports. Should it
  // not end within 2 s, the tree is killed from here as well, and the trampoline is given time to
  // reap it: a killed process always ends, but a sanitized one on a loaded machine can take
  // seconds to release its mappings, and a trampoline killed meanwhile would leave it behind, an
  // orphan of nobody's run. Only a tree still there after a minute (a process stuck in the kernel)
  // is left to init, with the trampoline and its group killed.
  void end_run() const {
    kill(pid_, SIGTERM);
    if (wait_until(pid_, Clock::now() + std::chrono::seconds(2))) return;
    std::vector<pid_t> scratch;
    process_tree::kill_below(pid_, scratch);
    if (wait_until(pid_, Clock::now() + std::chrono::seconds(60))) return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
  }
  // Leaves the registry first: once reaped, the pid (and group id) may be given to another process.
  void reap(int& wstatus, rusage* usage) {
    {
      std::lock_guard<std::mutex> lock(registry_mutex);
      live_groups.erase(pid_);
    }
    rusage ignored{};
    while (wait4(pid_, &wstatus, 0, usage != nullptr ? usage : &ignored) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
};

enum class Ending { ended, wall, cpu, memory, idle };

// What the samples of a run saw: the largest resident total and the largest CPU time of the tree.
struct Sampled {
  long kib = 0;
  double cpu_seconds = 0;
};

// Waits for the trampoline to end, until the wall-clock deadline; when a CPU limit, a memory limit
// or the idle watch is on, samples the tree every 50 ms (every 10 ms once its resident total holds
// half the memory limit): past the CPU limit on the tree's total, past the memory limit on its
// resident total, or idle, the run ends. `sampled`: what the samples saw.
//
// The tree's CPU time is taken as never going down: a process whose parent ignores SIGCHLD is
// reaped by the kernel when it ends, and its time then leaves every figure the tree shows (its
// parent's cutime included). The largest sample so far stands for the tree's time.
Ending watch(const Trampoline& trampoline, const Limits& limits, Clock::time_point start, Sampled& sampled) {
  using std::chrono::milliseconds;
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wall_seconds));
  const bool sampling = limits.cpu_seconds > 0 || limits.memory_bytes > 0 || limits.idle_seconds > 0;
  const auto idle_window = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.idle_seconds));
  static const long page_kib = sysconf(_SC_PAGESIZE) / 1024;
  static const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
  struct Tick {
    Clock::time_point at;
    double cpu_seconds;
  };
  std::deque<Tick> window;  // samples of the last idle_seconds, and the newest one before them
  Clock::time_point last_active = start;
  milliseconds interval(50);
  auto next_sample = start + interval;
  bool proc_checked = false;
  const Fd pidfd(pidfd_open(trampoline.pid()));
  for (;;) {
    auto now = Clock::now();
    if (now >= deadline) return Ending::wall;
    const auto wake = sampling ? std::min(deadline, next_sample) : std::min(deadline, now + milliseconds(1000));
    const long long wait_ms = std::max<long long>(0, std::chrono::duration_cast<milliseconds>(wake - now).count() + 1);
    if (pidfd.fd >= 0) {
      pollfd p{pidfd.fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(wait_ms)) > 0) return Ending::ended;
    } else {  // no pidfd: poll the child's state every millisecond
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(trampoline.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == trampoline.pid())
        return Ending::ended;
      usleep(1000);
    }
    now = Clock::now();
    if (!sampling || now < next_sample) continue;
    next_sample = now + interval;
    if (!proc_checked) {  // the trampoline is ours until reaped: its /proc entry must be there
      ProcSample self;
      if (!read_stat(trampoline.pid(), self))
        setup_failure("read", "/proc/" + std::to_string(trampoline.pid()) + "/stat (the limits sample /proc)", errno);
      proc_checked = true;
    }
    const TreeSample tree = sample_tree(trampoline.pid());
    if (!tree.any) continue;  // not started yet, or ended and being reaped
    sampled.cpu_seconds = std::max(sampled.cpu_seconds, static_cast<double>(tree.cpu_ticks) / ticks_per_second);
    const double cpu = sampled.cpu_seconds;
    if (limits.cpu_seconds > 0 && cpu >= limits.cpu_seconds) return Ending::cpu;
    const long resident_kib = tree.rss_pages * page_kib;
    sampled.kib = std::max(sampled.kib, resident_kib);
    if (limits.memory_bytes > 0) {
      const double resident = static_cast<double>(resident_kib) * 1024;
      if (resident > static_cast<double>(limits.memory_bytes)) return Ending::memory;
      // Near the limit, look more often: a program can touch hundreds of MiB in 50 ms.
      interval = milliseconds(2 * resident >= static_cast<double>(limits.memory_bytes) ? 10 : 50);
    }
    if (limits.idle_seconds > 0) {
      if (tree.active) last_active = now;
      window.push_back({now, cpu});
      while (window.size() >= 2 && window[1].at <= now - idle_window) window.pop_front();
      const Tick& base = window.front();
      if (base.at <= now - idle_window && last_active < now - idle_window) {
        const double span = std::chrono::duration<double>(now - base.at).count();
        if (cpu - base.cpu_seconds < 0.02 * span) return Ending::idle;
      }
    }
  }
}

// Spawns the trampoline (posix_spawn: no copy of this process's pages, however large and threaded
// the caller) in `work` with the given descriptors as its standard streams and descriptor 3, in
// a process group of its own; it sets the limits on the program.
pid_t spawn(const std::string& program, const fs::path& work, const Limits& limits, int in, int out, int err, int usage) {
  std::vector<std::string> env_strings = child_environment();
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string trampoline = RUNNER_EXEC, program_copy = program;
  // The CPU limit is the tree's, enforced by sampling; RLIMIT_CPU on each process is the kernel's
  // backstop, a whole second past the limit rounded up. At the limit itself it would kill a child
  // behind a shell before a sample could see the tree there, and the shell would end normally,
  // with a measured time a hair below the limit.
  const long cpu_seconds = limits.cpu_seconds > 0 ? static_cast<long>(std::ceil(limits.cpu_seconds)) + 1 : 0;
  std::string cpu_limit = std::to_string(cpu_seconds);
  std::string stack_limit = std::to_string(limits.stack_bytes);
  std::string address_limit = std::to_string(std::max<std::int64_t>(0, limits.address_space_bytes));
  std::string file_size_limit = std::to_string(limits.file_size_bytes ? std::max<std::int64_t>(0, *limits.file_size_bytes) : -1);
  std::string parent = std::to_string(getpid());
  char* argv[] = {trampoline.data(), program_copy.data(), cpu_limit.data(), stack_limit.data(), address_limit.data(),
                  file_size_limit.data(), parent.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_adddup2(&actions, usage, 3);
  const std::string work_dir = work.string();
  posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
  // Its own process group (so that a signal from the terminal reaches the caller alone), no
  // signal blocked and SIGINT/SIGTERM at their defaults, whatever the caller's threads block or
  // ignore (a caller that takes those signals in one thread blocks them in all the others).
  sigset_t no_signals, default_signals;
  sigemptyset(&no_signals);
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGINT);
  sigaddset(&default_signals, SIGTERM);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) setup_failure("start", trampoline + " in " + work_dir, spawned);
  return pid;
}

// How the run ended, from the trampoline's wait status and the limits.
void set_ending(const std::string& program, const Limits& limits, Ending ending, int wstatus, Result& result) {
  // SIGXCPU (the kernel's backstop) comes past the limit, and a sample found the tree past it,
  // whatever the measured time reads: the kernel's check and its accounting differ by a tick.
  const bool sigxcpu = WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGXCPU;
  if (limits.cpu_seconds > 0 && (result.cpu_seconds >= limits.cpu_seconds || sigxcpu || ending == Ending::cpu))
    result.timed_out = result.out_of_cpu = true;
  if (result.timed_out && WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  } else if (result.timed_out) {
    result.signal = SIGKILL;
  } else if (WIFEXITED(wstatus)) {
    result.exited = true;
    result.status = WEXITSTATUS(wstatus);
    // exec or the trampoline's setup failed: say so rather than pass it off as the program's status
    if ((result.status == 127 || result.status == 126) && !fs::exists(program)) throw std::runtime_error("runner: no program at " + program);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  }
}

}  // namespace

Result run(const std::string& program, const Folder& folder, const Limits& limits) {
  const InProgress in_progress;  // the first local: it ends after the folder's removal
  if (stopped()) throw Stopped("runner: stopped");
  if (folder.standard_input && folder.files.count(*folder.standard_input) == 0)
    throw std::invalid_argument("runner: the standard input \"" + *folder.standard_input + "\" is not a file of the folder");
  const fs::path work = make_scratch_folder("runner");
  const Cleanup cleanup{work};

  for (const auto& [name, bytes] : folder.files) write_whole(work / name, bytes);
  for (const auto& [name, target] : folder.links)
    if (symlink(target.c_str(), (work / name).c_str()) != 0) setup_failure("create the link", (work / name).string(), errno);
  for (const auto& name : folder.directories) make_directory(work / name);
  for (const auto& name : folder.unreadable)
    if (chmod((work / name).c_str(), 0) != 0) setup_failure("take the permissions of", (work / name).string(), errno);

  const Fd in = open_or_throw(folder.standard_input ? (work / *folder.standard_input).string() : "/dev/null", O_RDONLY, "open");
  const Fd out = capture_file(work);
  const Fd err = capture_file(work);
  int usage_ends[2];
  if (pipe2(usage_ends, O_CLOEXEC) != 0) setup_failure("create", "a pipe", errno);
  const Fd usage(usage_ends[0]);
  Fd usage_writer(usage_ends[1]);
  fcntl(usage.fd, F_SETFL, O_NONBLOCK);

  if (stopped()) throw Stopped("runner: stopped");  // stopped while the folder was made: start nothing
  const auto start = Clock::now();
  Trampoline trampoline(spawn(program, work, limits, in.fd, out.fd, err.fd, usage_writer.fd));
  usage_writer = Fd();  // the trampoline holds the writing end
  Result result;
  result.cpu_limit_seconds = limits.cpu_seconds;
  result.memory_limit_bytes = limits.memory_bytes;
  result.address_space_limit_bytes = limits.address_space_bytes;
  Sampled sampled;
  const Ending ending = watch(trampoline, limits, start, sampled);
  if (ending != Ending::ended) trampoline.end_run();
  int wstatus = 0;
  rusage trampoline_usage{};
  trampoline.reap(wstatus, &trampoline_usage);
  result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (stopped()) throw Stopped("runner: stopped");
  if (!read_usage_report(usage.fd, result)) {
    // no report (the trampoline itself was killed): its own figures, which include the tree's CPU
    // time only as far as it reaped the tree, and may overstate the peak memory
    result.cpu_seconds = seconds(trampoline_usage.ru_utime) + seconds(trampoline_usage.ru_stime);
    result.peak_rss_kib = trampoline_usage.ru_maxrss;
  }
  // The trampoline's figure counts only the processes that were reaped by a waiting parent; a child
  // of a program that ignores SIGCHLD is gone without a trace once it ends. The tree's time is
  // never below what a sample of it saw.
  result.cpu_seconds = std::max(result.cpu_seconds, sampled.cpu_seconds);
  result.timed_out = ending == Ending::wall;
  result.idle = ending == Ending::idle;
  set_ending(program, limits, ending, wstatus, result);
  // The files made unreadable get their permissions back, so that what is left can be read back.
  for (const auto& name : folder.unreadable) chmod((work / name).c_str(), 0600);
  result.standard_output = read_from_start(out.fd, "the standard output captured in " + work.string());
  result.standard_error = read_from_start(err.fd, "the standard error captured in " + work.string());
  collect_files(work, result);
  check_not_full(work, result.standard_error);
  // Judged on the larger of the tree's resident total as sampled and the largest peak the kernel
  // measured for one of its processes.
  result.peak_rss_kib = std::max(result.peak_rss_kib, sampled.kib);
  if (ending == Ending::memory) {
    result.out_of_memory = true;
  } else if (limits.memory_bytes > 0 && static_cast<double>(result.peak_rss_kib) * 1024 > static_cast<double>(limits.memory_bytes)) {
    result.out_of_memory = true;
  } else if (limits.address_space_bytes > 0 && !result.exited_with(0) && allocation_failed(result.standard_error)) {
    result.out_of_memory = true;
  }
  return result;
}

void check_scratch() {
  const fs::path probe = make_scratch_folder("runner-probe");
  Cleanup cleanup{probe};
  write_whole(probe / "probe", std::string(16 << 10, 'x'));
  if (unlink((probe / "probe").c_str()) != 0) setup_failure("remove", (probe / "probe").string(), errno);
  if (rmdir(probe.c_str()) != 0) setup_failure("remove", probe.string(), errno);
  cleanup.path.clear();
}

void stop_all() {
  std::lock_guard<std::mutex> lock(registry_mutex);
  stop_requested = true;
  for (const pid_t trampoline : live_groups) kill(trampoline, SIGTERM);  // it ends its tree and exits
}

int end_all_for_exit(double seconds) {
  stop_requested = true;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    {
      // Under the lock, a listed trampoline has not been reaped (reap() unlists it first), so its
      // pid is still its own: it may be signalled and looked at.
      std::lock_guard<std::mutex> lock(registry_mutex);
      std::vector<pid_t> scratch;
      for (const pid_t trampoline : live_groups) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(trampoline), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == trampoline) continue;
        kill(trampoline, SIGTERM);             // it kills its program, ends its tree and exits
        process_tree::kill_below(trampoline, scratch);  // and the tree is killed from here too, at once
      }
    }
    // A run whose tree has ended reaps its trampoline, reads back its folder and removes it.
    const int left = runs_in_progress;
    if (left == 0 || Clock::now() >= deadline) return left;
    usleep(5000);
  }
}

bool stopped() { return stop_requested; }

void resume_for_tests() { stop_requested = false; }

}  // namespace runner
