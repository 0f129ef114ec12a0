// The machine the benchmark runs on: its CPU model, load and CPUs, the benchmark's own memory,
// starting a helper process, and the choice of the one CPU every program runs on.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "driver.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

namespace {

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::string load_average() {
  std::istringstream in(first_line_of("/proc/loadavg"));
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " / " + b + " / " + c;
}

std::string cpu_model() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

unsigned usable_cpus() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
  return online_cpus();
}

unsigned online_cpus() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : std::thread::hardware_concurrency();
}

void own_memory(long& rss, long& anon) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::max(rss, std::atol(line.c_str() + 6));
    if (line.rfind("RssAnon:", 0) == 0) anon = std::max(anon, std::atol(line.c_str() + 8));
  }
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

bool is_runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (fs::path(dir.empty() ? "." : dir) / name).string();
    if (is_runnable(candidate)) return candidate;
  }
  return "";
}

std::string spawn_to_file(const std::vector<std::string>& argv, const std::string& out_path,
                          const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int e = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) return std::string("cannot start: ") + std::strerror(e);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return "failed (" + first_line_of(err_path) + ")";
}

// ---- the CPU the programs run on ----

namespace {

// One random cycle through 2^20 slots (Sattolo's shuffle), so that a walk along it visits all.
std::vector<std::uint32_t> random_cycle() {
  std::vector<std::uint32_t> cycle(std::size_t{1} << 20);
  for (std::uint32_t i = 0; i < cycle.size(); ++i) cycle[i] = i;
  std::uint64_t x = 88172645463325252ULL;
  for (std::size_t i = cycle.size() - 1; i > 0; --i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    std::swap(cycle[i], cycle[x % i]);
  }
  return cycle;
}

// CPU seconds this thread takes for a fixed piece of work like the programs': integer arithmetic
// and a walk through a random cycle over 4 MB (cache misses). About 60 ms on a current core.
double calibration_seconds(const std::vector<std::uint32_t>& cycle) {
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  std::uint64_t x = 1;
  for (int i = 0; i < 20000000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
  std::uint32_t at = static_cast<std::uint32_t>(x >> 44) % static_cast<std::uint32_t>(cycle.size());
  for (int i = 0; i < 1000000; ++i) at = cycle[at];
  volatile std::uint32_t sink = at;
  (void)sink;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

bool pin(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

struct Calibration {
  int best = -1;           // the fastest CPU, -1 when none could be had
  double best_time = 0;    // its fastest of three loops
  double worst_time = 0;   // the slowest CPU's fastest of three
};

// Each allowed CPU runs the calibration loop three times; the fastest CPU is kept.
Calibration calibrate(const cpu_set_t& allowed) {
  const std::vector<std::uint32_t> cycle = random_cycle();
  Calibration c;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed) || !pin(cpu)) continue;
    double t = calibration_seconds(cycle);
    for (int i = 0; i < 2; ++i) t = std::min(t, calibration_seconds(cycle));
    if (c.best < 0 || t < c.best_time) {
      c.best = cpu;
      c.best_time = t;
    }
    c.worst_time = std::max(c.worst_time, t);
  }
  return c;
}

}  // namespace

// The virtual CPUs of a shared machine differ in speed by up to half, and a program that lands on
// a different one for each run spreads its times that much: the benchmark pins itself, and with it
// every program it starts (they inherit the affinity), to one CPU of its affinity mask.
std::string pin_cpu(int wanted) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (wanted == -2 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "any (not pinned)";
  if (wanted >= 0) return pin(wanted) ? "CPU " + std::to_string(wanted) + " (chosen with --cpu)" : "";
  const Calibration c = calibrate(allowed);
  if (c.best < 0 || !pin(c.best)) {
    sched_setaffinity(0, sizeof allowed, &allowed);
    return "any (not pinned)";
  }
  char text[160];
  std::snprintf(text, sizeof text, "CPU %d, the fastest of %d in a calibration loop (%.1f ms; the slowest took %.1f ms)",
                c.best, CPU_COUNT(&allowed), c.best_time * 1000, c.worst_time * 1000);
  return text;
}

}  // namespace bench
