// The program runner; see runner.h.
//
// One run: make a private folder (mkdtemp) with a "work" subfolder laid out as asked, and spawn the
// trampoline runner_exec in "work" with its standard streams on /dev/null and two capture files;
// it sets the resource limits, starts the program and reports its CPU time and peak RSS (see
// runner_exec.cpp for why); the caller waits on a pidfd with the wall-clock backstop, reaps the
// trampoline, collects the folder and removes it. A run
// past the CPU limit is a time-out whatever ended it (SIGXCPU, SIGKILL, or a finish just past it).
// posix_spawn is safe in a threaded caller, so callers may run several runs at once.
#include "runner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace runner {
namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_whole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("runner: cannot write " + path.string());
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

// The trampoline's report: the program's pid, then, once it has ended, its usage
// ("user_s user_us sys_s sys_us maxrss_kib").
long reported_pid(const fs::path& path) {
  std::ifstream in(path);
  long pid = 0;
  return in >> pid ? pid : 0;
}

bool read_usage_report(const fs::path& path, Result& result) {
  std::ifstream in(path);
  long pid = 0, user_s = 0, user_us = 0, sys_s = 0, sys_us = 0, maxrss = 0;
  if (!(in >> pid >> user_s >> user_us >> sys_s >> sys_us >> maxrss)) return false;
  result.cpu_seconds = seconds(timeval{user_s, user_us}) + seconds(timeval{sys_s, sys_us});
  result.peak_rss_kib = maxrss;
  return true;
}

// Waits for the child until `deadline`; returns false if it is still running then.
bool wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      int r = poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
      if (r > 0) {
        close(pidfd);
        return true;
      }
    } else {  // no pidfd: poll the child's state every millisecond
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return true;
      usleep(1000);
    }
  }
  if (pidfd >= 0) close(pidfd);
  return false;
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

std::string Result::how_it_ended() const {
  std::ostringstream text;
  if (out_of_cpu) {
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

namespace {

// Spawns the trampoline (posix_spawn: no copy of this process's pages, however large and threaded
// the caller) in `base`/work with its streams in `base`; it sets the limits on the program.
pid_t spawn(const std::string& program, const fs::path& base, const Limits& limits, const std::string& input_path) {
  const std::string work_dir = (base / "work").string(), out_path = (base / "stdout").string(),
                    err_path = (base / "stderr").string(), usage_path = (base / "usage").string();
  std::vector<std::string> env_strings = child_environment();
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string trampoline = RUNNER_EXEC, program_copy = program;
  // RLIMIT_CPU counts whole seconds: round up, and judge the fraction on the measured time.
  std::string cpu_limit = std::to_string(static_cast<long>(std::ceil(std::max(0.0, limits.cpu_seconds))));
  std::string stack_limit = std::to_string(limits.stack_bytes);
  char* argv[] = {trampoline.data(), program_copy.data(), cpu_limit.data(), stack_limit.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 3, usage_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("runner: cannot start " + trampoline + ": " + std::strerror(spawned));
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
  for (const auto& entry : fs::directory_iterator(base / "work")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !entry.is_symlink()) result.files[name] = read_whole(entry.path());
    else result.others.push_back(name);
  }
}

}  // namespace

Result run(const std::string& program, const Folder& folder, const Limits& limits) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/runner-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("runner: cannot create a folder in " + pattern);
  const fs::path base = pattern, work = base / "work";
  struct Cleanup {
    fs::path path;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } cleanup{base};

  fs::create_directory(work);
  for (const auto& [name, bytes] : folder.files) write_whole(work / name, bytes);
  for (const auto& [name, target] : folder.links) fs::create_symlink(target, work / name);
  for (const auto& name : folder.directories) fs::create_directory(work / name);

  const auto start = std::chrono::steady_clock::now();
  const std::string input_path = folder.standard_input ? (work / *folder.standard_input).string() : "/dev/null";
  const pid_t pid = spawn(program, base, limits, input_path);
  Result result;
  const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(limits.wall_seconds));
  if (!wait_until(pid, deadline)) {
    // Kill the program alone, so that the trampoline reaps it and reports its usage; kill the
    // whole group if the trampoline has not said which pid it is or does not end soon after.
    result.timed_out = true;
    const long program_pid = reported_pid(base / "usage");
    if (program_pid > 0) kill(static_cast<pid_t>(program_pid), SIGKILL);
    if (program_pid <= 0 || !wait_until(pid, std::chrono::steady_clock::now() + std::chrono::seconds(2))) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
  }
  int wstatus = 0;
  rusage usage{};
  while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!read_usage_report(base / "usage", result)) {
    // no report (the trampoline itself was killed): its own figures, which include the program's
    // CPU time only if it reaped the program, and may overstate the peak memory
    result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.peak_rss_kib = usage.ru_maxrss;
  }
  set_ending(program, limits, wstatus, result);
  collect_files(base, result);
  return result;
}

}  // namespace runner
