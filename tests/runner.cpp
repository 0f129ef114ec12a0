// The program runner; see runner.h.
//
// One run: make a private folder (mkdtemp) with a "work" subfolder laid out as asked, open the
// capture files and spawn the trampoline runner_exec in "work" with them as its standard streams
// and descriptor 3; it sets the resource limits, starts the program, reports the program's pid
// and, once it ended, its CPU time and peak RSS (see runner_exec.cpp for why). The caller waits
// on a pidfd of the trampoline: with a wall-clock backstop, and, when a memory limit or the idle
// watch is on, waking every 50 ms to read the program's /proc/PID/stat (one pread of a descriptor
// kept open, which also pins the process: a reused pid can never be read or signalled). Exit wakes
// the wait at once, so a run that ends in 2 ms costs 2 ms. Then it reaps the trampoline, collects
// the folder and removes it. A run past the CPU limit is a time-out whatever ended it (SIGXCPU,
// SIGKILL, or a finish just past it).
//
// Every trampoline is started in a process group of its own (the program shares it) and listed
// in a registry while it runs, so that stop_all() can kill every run at once.
// posix_spawn is safe in a threaded caller, and every descriptor the runner opens is
// close-on-exec, so callers may run several runs at once.
#include "runner.h"

#include <fcntl.h>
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
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void setup_failure(const std::string& what, const std::string& path, int error) {
  throw SetupError("cannot " + what + " " + path + ": " + std::strerror(error));
}

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

Fd open_or_throw(const std::string& path, int flags, const char* what) {
  Fd f(open(path.c_str(), flags | O_CLOEXEC, 0644));
  if (f.fd < 0) setup_failure(what, path, errno);
  return f;
}

// Reads a regular file without following a link; throws SetupError naming the path and reason.
std::string read_whole(const fs::path& path) {
  const Fd f = open_or_throw(path.string(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, "read");
  std::string bytes;
  struct stat info {};
  if (fstat(f.fd, &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(f.fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) setup_failure("read", path.string(), errno);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

// Writes a file with open/write/close (a stream would lose errno); throws SetupError naming the
// path and the reason, e.g. "cannot write /tmp/runner-Ab12/work/tips.in: No space left on device".
void write_whole(const fs::path& path, const std::string& bytes) {
  Fd f = open_or_throw(path.string(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, "write");
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(f.fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) setup_failure("write", path.string(), errno);
    done += static_cast<std::size_t>(wrote);
  }
  const int fd = f.fd;
  f.fd = -1;
  if (close(fd) != 0) setup_failure("write", path.string(), errno);
}

void make_directory(const fs::path& path) {
  if (mkdir(path.c_str(), 0755) != 0) setup_failure("create", path.string(), errno);
}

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

// The trampoline's report on descriptor 3 (our `usage` descriptor shares it): the program's pid,
// then, once it has ended, its usage ("user_s user_us sys_s sys_us maxrss_kib"). Read with
// pread, so the trampoline's own offset is never moved.
std::string read_report(int usage_fd) {
  char text[256];
  const ssize_t got = pread(usage_fd, text, sizeof text - 1, 0);
  return std::string(text, got > 0 ? static_cast<std::size_t>(got) : 0);
}

long reported_pid(int usage_fd) {
  long pid = 0;
  std::istringstream in(read_report(usage_fd));
  return in >> pid ? pid : 0;
}

bool read_usage_report(int usage_fd, Result& result) {
  std::istringstream in(read_report(usage_fd));
  long pid = 0, user_s = 0, user_us = 0, sys_s = 0, sys_us = 0, maxrss = 0;
  if (!(in >> pid >> user_s >> user_us >> sys_s >> sys_us >> maxrss)) return false;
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
  char state = '?';                 // R running or ready, D disk wait, S sleeping, Z ended, ...
  long ppid = 0;
  unsigned long long cpu_ticks = 0;  // utime + stime, in clock ticks
  long rss_pages = 0;
};

// Parses "pid (comm) state ppid ... utime(14) stime(15) ... rss(24) ...": comm may hold spaces
// and parentheses, so the fields are counted from its last ')'.
bool parse_stat(const std::string& text, ProcSample& s) {
  const std::size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return false;
  std::istringstream in(text.substr(close_paren + 1));
  std::string skip;
  in >> s.state >> s.ppid;
  for (int field = 5; field <= 13; ++field) in >> skip;
  unsigned long long utime = 0, stime = 0;
  in >> utime >> stime;
  for (int field = 16; field <= 23; ++field) in >> skip;
  in >> s.rss_pages;
  s.cpu_ticks = utime + stime;
  return static_cast<bool>(in);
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
  const auto mib = [](double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1 << 20));
    return std::string(text);
  };
  char figures[64];
  std::ostringstream text;
  if (out_of_memory && memory_limit_bytes > 0 && static_cast<double>(peak_rss_kib) * 1024 > static_cast<double>(memory_limit_bytes)) {
    text << "memory limit (" << mib(static_cast<double>(peak_rss_kib) * 1024) << " resident, limit "
         << mib(static_cast<double>(memory_limit_bytes)) << ")";
  } else if (out_of_memory) {
    text << "memory limit (an allocation failed under the " << mib(static_cast<double>(address_space_limit_bytes))
         << " address-space limit)";
  } else if (idle) {
    std::snprintf(figures, sizeof figures, "%.2f s of CPU in %.1f s", cpu_seconds, wall_seconds);
    text << "idle (" << figures << ")";
  } else if (out_of_cpu) {
    text << "CPU time limit (" << cpu_seconds << " s of CPU)";
  } else if (timed_out) {
    text << "wall-clock limit (" << wall_seconds << " s)";
  } else if (exited) {
    text << "exit " << status;
  } else {
    text << "signal " << signal << " (" << strsignal(signal) << ")";
  }
  return text.str();
}

std::string scratch_root() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

namespace {

// Removes a folder and everything in it when it goes out of scope, on every path out of run().
struct Cleanup {
  fs::path path;
  ~Cleanup() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

fs::path make_scratch_folder(const std::string& prefix) {
  const std::string root = scratch_root();
  std::string pattern = root + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) setup_failure("create a folder in", root, errno);
  return pattern;
}

// The registry of runs in progress: each trampoline's pid, which is also its process group's.
std::mutex registry_mutex;
std::set<pid_t> live_groups;
std::atomic<bool> stop_requested{false};

// The trampoline of one run, from spawn to reaping: listed in the registry until it is reaped, and
// killed with its group and reaped if run() leaves early (an exception), so nothing outlives it.
class Trampoline {
 public:
  explicit Trampoline(pid_t pid) : pid_(pid) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    live_groups.insert(pid_);
    if (stop_requested) kill(-pid_, SIGKILL);  // stop_all() ran between spawn and here
  }
  Trampoline(const Trampoline&) = delete;
  Trampoline& operator=(const Trampoline&) = delete;
  ~Trampoline() {
    if (reaped_) return;
    kill(-pid_, SIGKILL);
    int ignored = 0;
    reap(ignored, nullptr);
  }
  pid_t pid() const { return pid_; }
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

// The program the trampoline started, once the trampoline has said which pid it is: a pidfd to
// signal it and an open /proc/PID/stat to sample it, both pinned to that very process.
class Program {
 public:
  bool known() const { return known_; }
  // Learns the pid from the trampoline's report; true once known (or known to be gone already).
  bool learn(int usage_fd, pid_t trampoline) {
    if (known_) return true;
    const long pid = reported_pid(usage_fd);
    if (pid <= 0) return false;
    known_ = true;
    pid_ = static_cast<pid_t>(pid);
    pidfd_ = Fd(pidfd_open(pid_));
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    stat_ = Fd(open(stat_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (stat_.fd < 0 && (errno == ENOENT || errno == ESRCH) && access("/proc/self/stat", R_OK) != 0)
      setup_failure("read", "/proc/self/stat (the memory limit and idle watch sample /proc)", errno);
    ProcSample first;
    // Opened after the pidfd: if this process is the trampoline's child, both refer to it.
    verified_ = sample(first) && first.ppid == trampoline;
    if (!verified_) stat_ = Fd(), pidfd_ = Fd();
    return true;
  }
  bool sample(ProcSample& s) const {
    if (stat_.fd < 0) return false;
    char text[1024];
    const ssize_t got = pread(stat_.fd, text, sizeof text - 1, 0);
    return got > 0 && parse_stat(std::string(text, static_cast<std::size_t>(got)), s);
  }
  // SIGKILL to the program alone, so that the trampoline reaps it and reports its usage.
  void kill_it(int usage_fd) const {
    if (pidfd_.fd >= 0) {
      syscall(SYS_pidfd_send_signal, pidfd_.fd, SIGKILL, nullptr, 0);
    } else if (!known_) {
      const long pid = reported_pid(usage_fd);
      if (pid > 0) kill(static_cast<pid_t>(pid), SIGKILL);
    } else if (verified_) {
      kill(pid_, SIGKILL);  // no pidfd on this kernel
    }
  }

 private:
  bool known_ = false;
  bool verified_ = false;  // the pid was the trampoline's child when first sampled
  pid_t pid_ = 0;
  Fd pidfd_;
  Fd stat_;
};

enum class Ending { ended, wall, memory, idle };

// Waits for the trampoline to end, until the wall-clock deadline, sampling the program for the
// memory limit and the idle watch when either is on. `sampled_kib`: the last resident size seen.
Ending watch(const Trampoline& trampoline, int usage_fd, const Limits& limits, Clock::time_point start,
             Program& program, long& sampled_kib) {
  using std::chrono::milliseconds;
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wall_seconds));
  const bool sampling = limits.memory_bytes > 0 || limits.idle_seconds > 0;
  const auto idle_window = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.idle_seconds));
  static const long page_kib = sysconf(_SC_PAGESIZE) / 1024;
  static const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
  struct Tick {
    Clock::time_point at;
    unsigned long long cpu_ticks;
  };
  std::deque<Tick> window;  // samples of the last idle_seconds, and the newest one before them
  Clock::time_point last_active = start;
  milliseconds interval(50);
  auto next_sample = start + interval;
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
    ProcSample s;
    if (!program.learn(usage_fd, trampoline.pid()) || !program.sample(s) || s.state == 'Z') continue;
    sampled_kib = s.rss_pages * page_kib;
    if (limits.memory_bytes > 0) {
      const double resident = static_cast<double>(sampled_kib) * 1024;
      if (resident > static_cast<double>(limits.memory_bytes)) return Ending::memory;
      // Near the limit, look more often: a program can touch hundreds of MiB in 50 ms.
      interval = milliseconds(2 * resident >= static_cast<double>(limits.memory_bytes) ? 10 : 50);
    }
    if (limits.idle_seconds > 0) {
      if (s.state == 'R' || s.state == 'D') last_active = now;
      window.push_back({now, s.cpu_ticks});
      while (window.size() >= 2 && window[1].at <= now - idle_window) window.pop_front();
      const Tick& base = window.front();
      if (base.at <= now - idle_window && last_active < now - idle_window) {
        const double span = std::chrono::duration<double>(now - base.at).count();
        const double cpu = static_cast<double>(s.cpu_ticks - base.cpu_ticks) / ticks_per_second;
        if (cpu < 0.02 * span) return Ending::idle;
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
  // RLIMIT_CPU counts whole seconds: round up, and judge the fraction on the measured time.
  std::string cpu_limit = std::to_string(static_cast<long>(std::ceil(std::max(0.0, limits.cpu_seconds))));
  std::string stack_limit = std::to_string(limits.stack_bytes);
  std::string address_limit = std::to_string(std::max<std::int64_t>(0, limits.address_space_bytes));
  char* argv[] = {trampoline.data(), program_copy.data(), cpu_limit.data(), stack_limit.data(), address_limit.data(), nullptr};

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
  // Its own process group (so that a time-out or stop_all ends it and its program together), no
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
void set_ending(const std::string& program, const Limits& limits, int wstatus, Result& result) {
  // SIGXCPU comes at the whole second the limit was rounded up to; the measured time may still read
  // a hair below it, since the kernel's check and its accounting differ by a tick.
  const bool sigxcpu = WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGXCPU;
  if (limits.cpu_seconds > 0 && (result.cpu_seconds >= limits.cpu_seconds || sigxcpu)) result.timed_out = result.out_of_cpu = true;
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

void collect_files(const fs::path& base, Result& result) {
  result.standard_output = read_whole(base / "stdout");
  result.standard_error = read_whole(base / "stderr");
  std::error_code error;
  fs::directory_iterator entries(base / "work", error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (entries->is_symlink(error) || !entries->is_regular_file(error)) result.others.push_back(name);
    else result.files[name] = read_whole(entries->path());
  }
  if (error) setup_failure("list", (base / "work").string(), error.value());
}

// A run whose writes failed for want of space may be judged only if the scratch disk has room:
// with less than 1 MiB free (or no inode) the failure is the machine's, not the program's.
void check_not_full(const fs::path& base, const std::string& standard_error) {
  struct statvfs disk {};
  if (statvfs(base.c_str(), &disk) != 0) setup_failure("examine", base.string(), errno);
  const bool no_blocks = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize) < 1 << 20;
  const bool no_inodes = disk.f_files > 0 && disk.f_favail == 0;
  if (!no_blocks && !no_inodes) return;
  const char* reason = standard_error.find("Disk quota exceeded") != std::string::npos ? "Disk quota exceeded" : std::strerror(ENOSPC);
  throw SetupError("the scratch folder " + base.parent_path().string() + " is full: " + reason);
}

}  // namespace

Result run(const std::string& program, const Folder& folder, const Limits& limits) {
  if (stopped()) throw Stopped("runner: stopped");
  if (folder.standard_input && folder.files.count(*folder.standard_input) == 0)
    throw std::invalid_argument("runner: the standard input \"" + *folder.standard_input + "\" is not a file of the folder");
  const fs::path base = make_scratch_folder("runner"), work = base / "work";
  const Cleanup cleanup{base};

  make_directory(work);
  for (const auto& [name, bytes] : folder.files) write_whole(work / name, bytes);
  for (const auto& [name, target] : folder.links)
    if (symlink(target.c_str(), (work / name).c_str()) != 0) setup_failure("create the link", (work / name).string(), errno);
  for (const auto& name : folder.directories) make_directory(work / name);
  for (const auto& name : folder.unreadable)
    if (chmod((work / name).c_str(), 0) != 0) setup_failure("take the permissions of", (work / name).string(), errno);

  const Fd in = open_or_throw(folder.standard_input ? (work / *folder.standard_input).string() : "/dev/null", O_RDONLY, "open");
  const Fd out = open_or_throw((base / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC, "create");
  const Fd err = open_or_throw((base / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC, "create");
  const Fd usage = open_or_throw((base / "usage").string(), O_RDWR | O_CREAT | O_TRUNC, "create");

  const auto start = Clock::now();
  Trampoline trampoline(spawn(program, work, limits, in.fd, out.fd, err.fd, usage.fd));
  Result result;
  result.memory_limit_bytes = limits.memory_bytes;
  result.address_space_limit_bytes = limits.address_space_bytes;
  Program watched;
  long sampled_kib = 0;
  const Ending ending = watch(trampoline, usage.fd, limits, start, watched, sampled_kib);
  if (ending != Ending::ended) {
    // Kill the program alone, so that the trampoline reaps it and reports its usage; kill the
    // whole group if the trampoline does not end soon after (or never said which pid it is).
    watched.kill_it(usage.fd);
    if (!wait_until(trampoline.pid(), Clock::now() + std::chrono::seconds(2))) kill(-trampoline.pid(), SIGKILL);
  }
  int wstatus = 0;
  rusage trampoline_usage{};
  trampoline.reap(wstatus, &trampoline_usage);
  result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (stopped()) throw Stopped("runner: stopped");
  if (!read_usage_report(usage.fd, result)) {
    // no report (the trampoline itself was killed): its own figures, which include the program's
    // CPU time only if it reaped the program, and may overstate the peak memory
    result.cpu_seconds = seconds(trampoline_usage.ru_utime) + seconds(trampoline_usage.ru_stime);
    result.peak_rss_kib = trampoline_usage.ru_maxrss;
  }
  result.timed_out = ending == Ending::wall;
  result.idle = ending == Ending::idle;
  set_ending(program, limits, wstatus, result);
  // The files made unreadable get their permissions back, so that what is left can be read back.
  for (const auto& name : folder.unreadable) chmod((work / name).c_str(), 0600);
  collect_files(base, result);
  check_not_full(base, result.standard_error);
  if (ending == Ending::memory) {
    result.out_of_memory = true;
    result.peak_rss_kib = std::max(result.peak_rss_kib, sampled_kib);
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
  for (const pid_t group : live_groups) kill(-group, SIGKILL);
}

bool stopped() { return stop_requested; }

void resume_for_tests() { stop_requested = false; }

}  // namespace runner
