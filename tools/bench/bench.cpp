// bench: runs every program of the four tasks on tables of workloads of doubling size and on the
// fixed workloads the results record, and writes the tables, growth exponents, memory checks and
// plots (see report.cpp).
//
//   bench --programs build/bin --out bench              the full run, a few minutes
//   bench --programs build/bin --quick --out DIR        tiny workloads, one run each: checks the tool
//
// Each point: one warm-up run of every program, then several rounds that run each program once
// (5; 3 for a program whose run takes over half a second), so that a change of load touches the
// programs of a point alike; the median and spread of their CPU time (user + system) and their
// peak resident size. A series goes on doubling for a program while its cost model predicts a run
// within the time cap.
// Programs run one at a time, through the runner, each in a fresh folder whose task files are
// links to the generated input and to an output file in the benchmark's scratch folder: the
// benchmark never holds an input or an answer in memory (the runner would copy a file given as
// bytes, and read back every regular file left in the folder), so it stays small. The runner starts
// each program from a small trampoline, so a peak resident size is the program's own; the floors
// (an idle program's, and each program's own on its task's smallest input) are measured the same
// way and reported beside it.
//
// Exit status: 0 when every program answered, 1 when a program failed or disagreed with another
// on a workload (the results say where) or a result could not be written, 2 for bad usage, 130
// when interrupted (the scratch folder is removed, no results are written).
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench.h"
#include "fit.h"
#include "run.h"
#include "runner.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

// Set by SIGINT, SIGTERM, SIGHUP or SIGPIPE (output into a closed pipe). Checked before every
// program run: the run in progress finishes (its program has its own process group, so a Ctrl-C
// does not reach it), then the benchmark stops and removes its scratch folder.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void request_stop(int) { stop_requested = 1; }

struct Interrupted {};

void stop_if_requested() {
  if (stop_requested != 0) throw Interrupted{};
}

struct Options {
  std::string programs;   // the deliverable programs
  std::string tools;      // generators and baselines
  std::string out = "bench";
  bool quick = false;
  bool profile = true;    // a full run profiles under callgrind when valgrind is installed
  int runs = 0;           // 0: the mode's default
  int cpu = -1;           // the CPU to run on; -1: the fastest, found by calibration; -2: any
  double time_cap = 0;    // 0: the mode's default
  std::set<std::string> tasks, only;  // empty: every task, every program
};

const char kUsage[] =
    "usage: bench [--programs DIR] [--tools DIR] [--out DIR] [--quick] [--runs N] [--max-seconds S]\n"
    "             [--task T[,T...]] [--program P[,P...]] [--no-profile] [--cpu N|any]\n"
    "  --programs DIR    the programs (default: ../bin beside this tool)\n"
    "  --tools DIR       the generators and baselines (default: this tool's folder)\n"
    "  --out DIR         where RESULTS.md, results.csv and the plots go (default: bench)\n"
    "  --quick           tiny workloads, one run per point: checks that the tool works\n"
    "  --runs N          runs per point after the warm-up (default 5; 1 in quick mode)\n"
    "  --max-seconds S   a series stops before a run predicted to take longer (default 1.5; 0.5 quick)\n"
    "  --task LIST       only these tasks (buckets, zentrofa, tips, kettrix); repeatable\n"
    "  --program LIST    only these programs (and their task's baseline); repeatable\n"
    "  --no-profile      skip the callgrind profiles of a full run (taken when valgrind is installed)\n"
    "  --cpu N|any       run every program on CPU N, or wherever the system likes (default: the CPU\n"
    "                    that runs a calibration loop fastest)\n";

[[noreturn]] void usage_error(const std::string& why) {
  std::cerr << "bench: " << why << "\n" << kUsage;
  std::exit(2);
}

void split_into(const std::string& list, std::set<std::string>& into) {
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) into.insert(item);
}

Options parse_options(int argc, char** argv) {
  Options o;
  const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  o.tools = self.string();
  o.programs = (self.parent_path() / "bin").string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(a + " needs a value");
      return argv[++i];
    };
    auto number = [&](double lo, double hi) {
      const std::string v = value();
      char* end = nullptr;
      const double x = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(x >= lo && x <= hi)) usage_error(a + " " + v + " is not a number in range");
      return x;
    };
    if (a == "--programs") o.programs = value();
    else if (a == "--tools") o.tools = value();
    else if (a == "--out") o.out = value();
    else if (a == "--quick") o.quick = true;
    else if (a == "--no-profile") o.profile = false;
    else if (a == "--cpu") {
      const std::string v = value();
      o.cpu = v == "any" ? -2 : static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
      if (v != "any" && (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || o.cpu >= CPU_SETSIZE))
        usage_error("--cpu " + v + " is neither a CPU number nor \"any\"");
    }
    else if (a == "--runs") o.runs = static_cast<int>(number(1, 99));
    else if (a == "--max-seconds") o.time_cap = number(0.01, 3600);
    else if (a == "--task") split_into(value(), o.tasks);
    else if (a == "--program") split_into(value(), o.only);
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else usage_error("unknown argument \"" + a + "\"");
  }
  for (const std::string& t : o.tasks)
    if (t != "buckets" && t != "zentrofa" && t != "tips" && t != "kettrix") usage_error("unknown task \"" + t + "\"");
  for (const std::string& p : o.only)
    if (find_program(p) == nullptr) usage_error("unknown program \"" + p + "\"");
  // The runner starts each program inside its own folder: paths must not depend on ours.
  o.programs = fs::absolute(o.programs).string();
  o.tools = fs::absolute(o.tools).string();
  if (o.quick) o.profile = false;
  if (o.runs == 0) o.runs = o.quick ? 1 : 5;
  if (o.time_cap == 0) o.time_cap = o.quick ? 0.5 : 1.5;
  return o;
}

// ---- the machine ----

std::string first_line_of(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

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

// The benchmark's own resident and anonymous resident KiB (/proc/self/status).
void own_memory(long& rss, long& anon) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::max(rss, std::atol(line.c_str() + 6));
    if (line.rfind("RssAnon:", 0) == 0) anon = std::max(anon, std::atol(line.c_str() + 8));
  }
}

// ---- running ----

struct Context {
  Options options;
  std::string scratch;           // the benchmark's own folder: inputs, outputs
  RunInfo info;
  std::set<std::string> reported_missing;
};

std::string program_path(const Context& ctx, const std::string& name) {
  const Program* p = find_program(name);
  return (fs::path(p != nullptr && p->baseline ? ctx.options.tools : ctx.options.programs) / name).string();
}

bool is_runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Notes a missing program or generator once, in the progress and in the results.
void note_missing(Context& ctx, const std::string& name) {
  if (ctx.reported_missing.insert(name).second) {
    std::cout << "  (" << name << " is not built: skipped)\n" << std::flush;
    ctx.info.missing.push_back(name);
  }
}

// Runs `argv` with standard output into `out_path`; returns "" or why it failed.
std::string spawn_to_file(const std::vector<std::string>& argv, const std::string& out_path, const std::string& err_path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int e = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) return std::string("cannot start: ") + std::strerror(e);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return "failed (" + first_line_of(err_path) + ")";
}

// Writes the workload's input file into the scratch folder; returns "" or why it could not.
std::string prepare(Context& ctx, Workload& w, const std::string& name) {
  w.path = (fs::path(ctx.scratch) / (name + ".in")).string();
  if (w.generator.empty()) {
    std::ofstream out(w.path, std::ios::binary | std::ios::trunc);
    out << w.text;
    if (!out.flush()) return "cannot write " + w.path;
  } else {
    std::vector<std::string> argv = w.generator;
    argv[0] = (fs::path(ctx.options.tools) / argv[0]).string();
    if (!is_runnable(argv[0])) {
      note_missing(ctx, w.generator[0]);
      return w.generator[0] + " is not built";
    }
    const std::string why = spawn_to_file(argv, w.path, w.path + ".err");
    if (!why.empty()) return w.generator[0] + " " + why;
  }
  if (!derive_parameters(w)) return "cannot read back " + w.path;
  return "";
}

void discard(const Workload& w) {
  std::error_code ignored;
  fs::remove(w.path, ignored);
  fs::remove(w.path + ".err", ignored);
}

// The number of integers a baseline must report having read.
long long tokens_of(const Workload& w) {
  if (w.task == "buckets") return 2 + 2 * w.items + 2 * w.ops;
  if (w.task == "zentrofa") return 1;
  if (w.task == "tips") return w.pairs;  // the tips baseline writes n through the answer writer
  return 2 + w.n + 2 * w.q;
}

std::string first_bytes(const std::string& path, std::size_t limit, std::uintmax_t* size) {
  std::error_code e;
  *size = fs::file_size(path, e);
  if (e) *size = 0;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// One run of `name` on `w`: the folder holds links to the input and to the output file.
runner::Result run_once(const Context& ctx, const std::string& name, const Workload& w, const std::string& out_path) {
  stop_if_requested();
  std::error_code ignored;
  fs::remove(out_path, ignored);
  runner::Folder folder;
  folder.links[w.task + ".in"] = w.path;
  folder.links[w.task + ".out"] = out_path;
  runner::Limits limits;
  limits.wall_seconds = ctx.options.quick ? 60 : 300;
  return runner::run(program_path(ctx, name), folder, limits);
}

// The task's smallest valid input: nothing to read beyond the counts, nothing to hold.
const char* empty_input(const std::string& task) {
  if (task == "tips") return "0\n";
  return "0 0\n";  // buckets: n = m = 0; kettrix: n = q = 0; zentrofa: goal 0, bound 0
}

// Measures the program's own memory floor once (see RunInfo::program_floor).
void measure_own_floor(Context& ctx, const std::string& name, const std::string& task) {
  if (ctx.info.program_floor.count(name) != 0) return;
  Workload empty;
  empty.task = task;
  empty.text = empty_input(task);
  empty.path = (fs::path(ctx.scratch) / (task + "-empty.in")).string();
  std::ofstream(empty.path) << empty.text;
  const std::string out_path = (fs::path(ctx.scratch) / (name + ".out")).string();
  std::vector<double> peak;
  for (int i = 0; i < 4; ++i) {
    const runner::Result r = run_once(ctx, name, empty, out_path);
    if (!r.exited_with(0)) return;  // no floor of its own: the idle program's stands
    if (i > 0) peak.push_back(static_cast<double>(r.peak_rss_kib));
  }
  ctx.info.program_floor[name] = median(peak);
}

// One run of `name` added to `m`: false (with the failure noted) when it did not answer.
bool run_into(Context& ctx, Measurement& m, const Workload& w, bool counted) {
  const std::string out_path = (fs::path(ctx.scratch) / (m.program + ".out")).string();
  const runner::Result r = run_once(ctx, m.program, w, out_path);
  if (!r.exited_with(0) || !r.standard_error.empty()) {
    const std::string line = r.standard_error.substr(0, r.standard_error.find('\n'));
    m.failure = r.how_it_ended() + (line.empty() ? "" : ": " + line);
    return false;
  }
  std::uintmax_t size = 0;
  std::string answer = first_bytes(out_path, 64, &size);
  if (!answer.empty() && answer.back() == '\n' && size <= 64) answer.pop_back();
  if (w.task == "zentrofa" && !find_program(m.program)->baseline)
    answer = std::to_string(size > 0 ? size - 1 : 0) + " letters";
  m.answer = answer;
  if (counted) {
    m.cpu.push_back(r.cpu_seconds);
    m.peak.push_back(static_cast<double>(r.peak_rss_kib));
  }
  return true;
}

// Runs every program of `names` on `w`: a warm-up each (not in quick mode), then rounds in which
// each program runs once, so that a change of load on the machine during the point touches them
// all alike and their ratios stay fair. A program whose warm-up takes over half a second gets 3
// runs instead of the usual number; one that fails is not run again.
std::vector<Measurement> measure_together(Context& ctx, const std::vector<std::string>& names, const Workload& w) {
  std::vector<Measurement> all(names.size());
  std::vector<int> runs(names.size(), ctx.options.runs);
  for (std::size_t i = 0; i < names.size(); ++i) {
    measure_own_floor(ctx, names[i], w.task);
    all[i].program = names[i];
  }
  if (!ctx.options.quick) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      Measurement warm;
      warm.program = names[i];
      if (!run_into(ctx, warm, w, true)) {
        all[i].failure = warm.failure;
        continue;
      }
      if (warm.cpu.front() > 0.5) runs[i] = std::min(runs[i], 3);
    }
  }
  const int rounds = *std::max_element(runs.begin(), runs.end());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (round < runs[i] && all[i].failure.empty()) run_into(ctx, all[i], w, true);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Measurement& m = all[i];
    if (m.failure.empty() && find_program(m.program)->baseline && m.answer != std::to_string(tokens_of(w)))
      m.failure = "read " + m.answer + " of " + std::to_string(tokens_of(w)) + " integers";
  }
  own_memory(ctx.info.bench_rss, ctx.info.bench_anon);
  return all;
}

std::string seconds_text(double s) {
  char text[32];
  std::snprintf(text, sizeof text, s < 0.1 ? "%.4f s" : "%.3f s", s);
  return text;
}

void print_progress(const std::string& name, const std::string& where, const Measurement& m) {
  char line[256];
  if (!m.ok()) {
    std::snprintf(line, sizeof line, "  %-22s %-44s FAILED: %s", name.c_str(), where.c_str(), m.failure.c_str());
  } else {
    std::snprintf(line, sizeof line, "  %-22s %-44s %10s ±%4.1f%%  %8.1f MiB  (%zu run%s)", name.c_str(), where.c_str(),
                  seconds_text(median(m.cpu)).c_str(), 100 * spread(m.cpu), median(m.peak) / 1024, m.cpu.size(),
                  m.cpu.size() == 1 ? "" : "s");
  }
  std::cout << line << "\n" << std::flush;
}

// Programs of a task that give one exact answer must agree; marks those that differ from the
// principal program (or from the first to answer when the principal did not).
bool check_agreement(const std::string& task, std::vector<Measurement*> cells) {
  if (task == "zentrofa") return true;
  const Measurement* reference = nullptr;
  for (const Measurement* m : cells) {
    const Program* p = find_program(m->program);
    if (!m->ok() || p->baseline) continue;
    if (reference == nullptr || p->principal) reference = m;
  }
  bool agreed = true;
  for (Measurement* m : cells) {
    if (!m->ok() || find_program(m->program)->baseline || m == reference) continue;
    if (m->answer != reference->answer) {
      m->failure = "answered \"" + m->answer + "\" where " + reference->program + " answered \"" + reference->answer + "\"";
      agreed = false;
    }
  }
  return agreed;
}

bool selected(const Options& o, const std::string& task, const std::string& name) {
  if (!o.tasks.empty() && o.tasks.count(task) == 0) return false;
  if (o.only.empty()) return true;
  if (o.only.count(name) != 0) return true;
  // A task's baseline runs whenever one of its programs does.
  if (find_program(name)->baseline)
    for (const std::string& p : o.only)
      if (find_program(p)->task == task) return true;
  return false;
}

// The idle program's CPU time and peak: the floor under every measurement.
void measure_floor(Context& ctx) {
  const std::string idle = (fs::path(ctx.options.tools) / "baseline_idle").string();
  if (!is_runnable(idle)) {
    note_missing(ctx, "baseline_idle");
    return;
  }
  std::vector<double> cpu, peak;
  for (int i = 0; i < 9; ++i) {
    const runner::Result r = runner::run(idle, runner::Folder{});
    if (i == 0) continue;
    cpu.push_back(r.cpu_seconds);
    peak.push_back(static_cast<double>(r.peak_rss_kib));
  }
  ctx.info.floor_cpu = median(cpu);
  ctx.info.floor_fastest = *std::min_element(cpu.begin(), cpu.end());
  ctx.info.floor_peak = median(peak);
  std::cout << "floor (idle program): " << seconds_text(ctx.info.floor_cpu) << ", " << ctx.info.floor_peak / 1024
            << " MiB peak\n";
}

// A series in two passes. The first goes up the sizes: it writes each input, runs every program
// once on it as a warm-up (in quick mode that run is the measurement), and decides from the cost
// model which program goes on to the next size. The second runs rounds over every chosen (size,
// program) pair, one run each per round, so the runs of a size are spread over the whole series
// and a slow drift of the machine's speed touches every size alike instead of bending the
// exponent. The inputs stay on disk until the series is done.
bool run_series(Context& ctx, const Series& s, SeriesResult& result) {
  bool clean = true;
  const std::size_t entries = s.entries.size(), points = s.points.size();
  result.series = &s;
  result.workloads = s.points;
  result.cells.assign(entries, std::vector<Measurement>(points));
  result.notes.assign(entries, std::vector<std::string>(points));
  std::vector<std::vector<int>> runs(entries, std::vector<int>(points, 0));  // rounds each pair takes part in
  std::vector<bool> stopped(entries, false), prepared(points, false);
  std::vector<double> last_time(entries, 0), last_work(entries, 0);
  std::cout << "\n== " << s.title << "\n" << std::flush;

  for (std::size_t p = 0; p < points; ++p) {
    Workload& w = result.workloads[p];
    for (std::size_t e = 0; e < entries; ++e) {
      const Entry& entry = s.entries[e];
      std::string& note = result.notes[e][p];
      if (!selected(ctx.options, s.task, entry.program)) continue;
      if (w.size > entry.largest_size) continue;  // beyond the inputs it accepts
      if (!is_runnable(program_path(ctx, entry.program))) {
        note_missing(ctx, entry.program);
        note = "not built";
        continue;
      }
      if (stopped[e]) continue;
      if (!prepared[p]) {
        const std::string why = prepare(ctx, w, s.id + "-" + std::to_string(p));
        if (!why.empty()) {
          std::cout << "  " << w.label << ": " << why << "\n";
          for (std::size_t f = 0; f < entries; ++f) result.notes[f][p] = why;
          break;
        }
        prepared[p] = true;
      }
      const double work = entry.cost.work(w);
      if (last_work[e] > 0) {
        const double predicted = ctx.info.floor_cpu + std::max(0.0, last_time[e] - ctx.info.floor_cpu) * work / last_work[e];
        if (predicted > ctx.options.time_cap) {
          stopped[e] = true;
          note = "over the time cap";
          continue;
        }
      }
      measure_own_floor(ctx, entry.program, s.task);
      Measurement& m = result.cells[e][p];
      m.program = entry.program;
      Measurement warm;
      warm.program = entry.program;
      if (!run_into(ctx, ctx.options.quick ? m : warm, w, true)) {
        m.failure = ctx.options.quick ? m.failure : warm.failure;
        print_progress(m.program, w.label, m);
        stopped[e] = true;
        clean = false;
        continue;
      }
      const double t = ctx.options.quick ? m.cpu.back() : warm.cpu.back();
      if (ctx.options.quick) {
        print_progress(m.program, w.label, m);
      } else {
        runs[e][p] = t > 0.5 ? std::min(ctx.options.runs, 3) : ctx.options.runs;
        char line[200];
        std::snprintf(line, sizeof line, "  %-22s %-44s warm-up %s", m.program.c_str(), w.label.c_str(),
                      seconds_text(t).c_str());
        std::cout << line << "\n" << std::flush;
      }
      last_time[e] = t;
      last_work[e] = work;
    }
  }

  int rounds = 0;
  for (const auto& row : runs) rounds = std::max(rounds, *std::max_element(row.begin(), row.end()));
  for (int round = 0; round < rounds; ++round) {
    std::cout << "  round " << round + 1 << " of " << rounds << "\n" << std::flush;
    for (std::size_t p = 0; p < points; ++p)
      for (std::size_t e = 0; e < entries; ++e)
        if (round < runs[e][p] && result.cells[e][p].failure.empty())
          run_into(ctx, result.cells[e][p], result.workloads[p], true);
  }

  for (std::size_t p = 0; p < points; ++p) {
    std::vector<Measurement*> done;
    for (std::size_t e = 0; e < entries; ++e) {
      Measurement& m = result.cells[e][p];
      if (m.program.empty()) continue;
      if (m.failure.empty() && find_program(m.program)->baseline && m.answer != std::to_string(tokens_of(result.workloads[p])))
        m.failure = "read " + m.answer + " of " + std::to_string(tokens_of(result.workloads[p])) + " integers";
      if (!ctx.options.quick) print_progress(m.program, result.workloads[p].label, m);
      if (m.ok())
        done.push_back(&m);
      else if (!m.failure.empty())
        clean = false;
    }
    if (!check_agreement(s.task, done)) {
      clean = false;
      for (Measurement* m : done)
        if (!m->ok()) std::cout << "  DIFFERS: " << m->program << " " << m->failure << "\n";
    }
    if (prepared[p]) discard(result.workloads[p]);
  }
  own_memory(ctx.info.bench_rss, ctx.info.bench_anon);
  return clean;
}

bool run_fixed(Context& ctx, const FixedCase& c, FixedResult& result) {
  bool clean = true;
  result.fixed = &c;
  result.cells.assign(c.programs.size(), Measurement{});
  result.notes.assign(c.programs.size(), "");
  result.workload = c.workload;
  Workload w = c.workload;
  bool prepared = false;
  std::vector<Measurement*> done;
  std::vector<std::size_t> chosen;  // the programs run on it
  for (std::size_t i = 0; i < c.programs.size(); ++i) {
    const std::string& name = c.programs[i];
    if (!selected(ctx.options, w.task, name)) continue;
    if (!is_runnable(program_path(ctx, name))) {
      note_missing(ctx, name);
      result.notes[i] = "not built";
      continue;
    }
    if (!prepared) {
      const std::string why = prepare(ctx, w, "fixed");
      if (!why.empty()) {
        std::cout << "  " << w.label << ": " << why << "\n";
        for (auto& n : result.notes) n = why;
        return true;
      }
      prepared = true;
    }
    chosen.push_back(i);
  }
  std::vector<std::string> names;
  for (std::size_t i : chosen) names.push_back(c.programs[i]);
  std::vector<Measurement> measured = measure_together(ctx, names, w);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    Measurement& m = result.cells[chosen[k]];
    m = std::move(measured[k]);
    print_progress(m.program, w.label, m);
    if (!m.ok()) clean = false;
    else done.push_back(&m);
  }
  if (!check_agreement(w.task, done)) {
    clean = false;
    for (Measurement* m : done)
      if (!m->ok()) std::cout << "  DIFFERS: " << m->program << " " << m->failure << "\n";
  }
  if (prepared) discard(w);
  result.workload = w;
  return clean;
}

// The full path of `name` on PATH, or "" when it is not there.
std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (fs::path(dir.empty() ? "." : dir) / name).string();
    if (is_runnable(candidate)) return candidate;
  }
  return "";
}

// Drops what makes a callgrind entry long: "file:" before the function, template arguments,
// the parameter list, clone and recursion suffixes; sets `binary` to the file name of the object.
std::string short_function(const std::string& entry, std::string& binary) {
  std::string text = entry;
  const std::size_t open = text.rfind(" [");
  if (open != std::string::npos && text.back() == ']') {
    binary = fs::path(text.substr(open + 2, text.size() - open - 3)).filename().string();
    text.erase(open);
  }
  for (std::size_t i = 0; i < text.size(); ++i) {  // the first single colon ends the file name
    if (text[i] != ':') continue;
    if (i + 1 < text.size() && text[i + 1] == ':') {
      ++i;
      continue;
    }
    text.erase(0, i + 1);
    break;
  }
  std::string name;
  int angle = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && text.compare(i, 9, "<lambda(") != 0) ++angle;
    else if (c == '>' && angle > 0) --angle;
    else if (angle == 0 && c == '(' && !name.empty()) break;
    else if (angle == 0) name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\'' || std::isdigit(static_cast<unsigned char>(name.back()))))
    name.pop_back();
  int depth = 0;  // a return type ends at the last blank outside parentheses
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '(') ++depth;
    else if (name[i] == ')') --depth;
    else if (name[i] == ' ' && depth == 0) start = i + 1;
  }
  name.erase(0, start);
  if (name.rfind("0x", 0) == 0) name = "(no symbol)";
  return name;
}

// Runs the case's program under callgrind and keeps the instruction total and the top entries.
Profile take_profile(Context& ctx, const FixedCase& c, const std::string& valgrind, const std::string& annotate) {
  Profile p;
  p.program = c.programs.front();
  p.workload = c.workload.label;
  const std::string program = program_path(ctx, p.program);
  if (!is_runnable(program)) {
    note_missing(ctx, p.program);
    p.note = "not built";
    return p;
  }
  Workload w = c.workload;
  const std::string why = prepare(ctx, w, "profile");
  if (!why.empty()) {
    p.note = why;
    return p;
  }
  const fs::path dir = ctx.scratch;
  const std::string out = (dir / ("callgrind-" + p.program + ".out")).string();
  const std::string script = (dir / ("profile-" + p.program + ".sh")).string();
  std::ofstream(script) << "#!/bin/sh\nexec '" << valgrind << "' --tool=callgrind --callgrind-out-file='" << out << "' '"
                        << program << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  runner::Folder folder;
  folder.links[w.task + ".in"] = w.path;
  folder.links[w.task + ".out"] = (dir / (p.program + ".out")).string();
  runner::Limits limits;
  limits.wall_seconds = 900;
  stop_if_requested();
  const runner::Result r = runner::run(script, folder, limits);
  discard(w);
  if (!r.exited_with(0)) {
    p.note = "callgrind run failed: " + r.how_it_ended();
    return p;
  }
  const std::string listing = (dir / ("callgrind-" + p.program + ".txt")).string();
  const std::string failed = spawn_to_file({annotate, out}, listing, listing + ".err");
  if (!failed.empty()) {
    p.note = "callgrind_annotate " + failed;
    return p;
  }
  std::ifstream in(listing);
  std::map<std::string, double> shares;       // shortened function -> percent of all instructions
  std::map<std::string, std::string> object;  // shortened function -> the binary it lies in
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string count, share;
    if (!(fields >> count) || count.empty() || !std::isdigit(static_cast<unsigned char>(count[0]))) continue;
    std::string rest;
    std::getline(fields, rest);
    const std::size_t close = rest.find(')');
    if (rest.find('(') == std::string::npos || close == std::string::npos) continue;
    share = rest.substr(rest.find('(') + 1, close - rest.find('(') - 1);
    share.erase(0, share.find_first_not_of(' '));
    std::string entry = rest.substr(close + 1);
    entry.erase(0, entry.find_first_not_of(' '));
    if (entry == "PROGRAM TOTALS") {
      p.total = count;
    } else if (!p.total.empty()) {
      std::string binary;
      const std::string function = short_function(entry, binary);
      shares[function] += std::atof(share.c_str());
      if (!binary.empty()) object[function] = binary;
    }
  }
  // Entries that differ only in what was shortened (a recursion level, a clone) are one function.
  std::vector<std::pair<double, std::string>> ranked;
  for (const auto& [function, percent] : shares) ranked.push_back({percent, function});
  std::sort(ranked.rbegin(), ranked.rend());
  for (std::size_t i = 0; i < ranked.size() && i < 8; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f%%", ranked[i].first);
    const std::string& function = ranked[i].second;
    p.top.push_back({text, function + (object.count(function) != 0 ? " [" + object[function] + "]" : "")});
  }
  std::cout << "  " << p.program << " under callgrind: " << p.total << " instructions\n" << std::flush;
  return p;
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

// Pins the benchmark, and with it every program it starts (they inherit the affinity), to one CPU:
// the virtual CPUs of a shared machine differ in speed by up to half, and a program that lands on
// a different one for each run spreads its times that much. Without a CPU named, each allowed CPU
// runs the calibration loop three times and the fastest is kept. Returns what the results say.
std::string pin_cpu(int wanted) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (wanted == -2 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "any (not pinned)";
  auto pin = [](int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  };
  if (wanted >= 0) {
    if (!pin(wanted)) usage_error("cannot run on CPU " + std::to_string(wanted));
    return "CPU " + std::to_string(wanted) + " (chosen with --cpu)";
  }
  // One random cycle through 2^20 slots (Sattolo's shuffle), so the walk visits all of them.
  std::vector<std::uint32_t> cycle(std::size_t{1} << 20);
  for (std::uint32_t i = 0; i < cycle.size(); ++i) cycle[i] = i;
  std::uint64_t x = 88172645463325252ULL;
  for (std::size_t i = cycle.size() - 1; i > 0; --i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    std::swap(cycle[i], cycle[x % i]);
  }
  int best = -1;
  double best_time = 0, worst_time = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed) || !pin(cpu)) continue;
    double t = calibration_seconds(cycle);
    for (int i = 0; i < 2; ++i) t = std::min(t, calibration_seconds(cycle));
    if (best < 0 || t < best_time) {
      best = cpu;
      best_time = t;
    }
    worst_time = std::max(worst_time, t);
  }
  if (best < 0 || !pin(best)) {
    sched_setaffinity(0, sizeof allowed, &allowed);
    return "any (not pinned)";
  }
  char text[160];
  std::snprintf(text, sizeof text, "CPU %d, the fastest of %d in a calibration loop (%.1f ms; the slowest took %.1f ms)",
                best, CPU_COUNT(&allowed), best_time * 1000, worst_time * 1000);
  return text;
}

std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return text;
}

bool has_gnuplot() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && is_runnable((fs::path(dir) / "gnuplot").string())) return true;
  return false;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  Context ctx;
  ctx.options = parse_options(argc, argv);
  const auto start = std::chrono::steady_clock::now();

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "bench: cannot create a scratch folder " << pattern << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  ctx.scratch = pattern;
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } cleanup{ctx.scratch};
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal_number, request_stop);
  try {

  RunInfo& info = ctx.info;
  info.date = utc_now();
  for (int i = 0; i < argc; ++i) info.command += (i > 0 ? " " : "") + std::string(argv[i]);
  info.cpu_model = cpu_model();
  info.cores = std::thread::hardware_concurrency();
  utsname u{};
  if (uname(&u) == 0) info.kernel = std::string(u.sysname) + " " + u.release;
  info.compiler = BENCH_COMPILER;
  info.build_type = BENCH_BUILD_TYPE;
  info.load_before = load_average();
  info.quick = ctx.options.quick;
  info.runs = ctx.options.runs;
  info.time_cap = ctx.options.time_cap;
  info.gnuplot = has_gnuplot();

  std::cout << "bench: " << (info.quick ? "quick mode" : "full run") << ", programs from " << ctx.options.programs
            << ", results into " << ctx.options.out << "\n"
            << "machine: " << info.cores << " cores, " << info.cpu_model << "; load " << info.load_before << "\n";
  if (!is_runnable(ctx.options.programs) || !fs::is_directory(ctx.options.programs)) {
    std::cerr << "bench: no folder of programs at " << ctx.options.programs << "\n";
    return 2;
  }
  info.cpu = pin_cpu(ctx.options.cpu);
  std::cout << "running on " << info.cpu << "\n";
  measure_floor(ctx);

  bool clean = true;
  const std::vector<Series> series = make_series(info.quick);
  std::vector<SeriesResult> series_results(series.size());
  for (std::size_t i = 0; i < series.size(); ++i) {
    if (!ctx.options.tasks.empty() && ctx.options.tasks.count(series[i].task) == 0) continue;
    clean = run_series(ctx, series[i], series_results[i]) && clean;
  }

  const std::vector<FixedCase> fixed = make_fixed_cases(info.quick);
  std::vector<FixedResult> fixed_results(fixed.size());
  std::cout << "\n== fixed workloads\n";
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    if (!ctx.options.tasks.empty() && ctx.options.tasks.count(fixed[i].workload.task) == 0) continue;
    clean = run_fixed(ctx, fixed[i], fixed_results[i]) && clean;
  }

  std::vector<Profile> profiles;
  if (ctx.options.profile) {
    const std::string valgrind = find_in_path("valgrind"), annotate = find_in_path("callgrind_annotate");
    std::cout << "\n== profiles (callgrind)\n";
    if (valgrind.empty() || annotate.empty()) {
      std::cout << "  valgrind is not installed: no profiles\n";
    } else {
      for (const FixedCase& c : make_profile_cases())
        if (selected(ctx.options, c.workload.task, c.programs.front()))
          profiles.push_back(take_profile(ctx, c, valgrind, annotate));
    }
  }

  info.load_after = load_average();
  info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string error;
  if (!write_report(ctx.options.out, ctx.scratch, info, series_results, fixed_results, profiles, error)) {
    std::cerr << "bench: " << error << "\n";
    return 1;
  }
  std::cout << "\nresults: " << (fs::path(ctx.options.out) / "RESULTS.md").string() << " (" << static_cast<int>(info.seconds)
            << " s; load " << info.load_after << ")\n";
  if (!clean) std::cout << "bench: some programs failed or disagreed; see the results\n";
  return clean ? 0 : 1;
  } catch (const Interrupted&) {
    std::cerr << "bench: interrupted; no results written\n";
    return 130;
  } catch (const std::exception& e) {  // the runner could not set a run up (no folder, no fork)
    std::cerr << "bench: " << e.what() << "\n";
    return 1;
  }
}
