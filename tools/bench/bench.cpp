// bench: runs every program of the four tasks on tables of workloads of doubling size and on the
// fixed workloads the results record, and writes the tables, growth exponents, memory checks and
// plots (see report.cpp).
//
//   bench --programs build/bin --out bench              the full run, a few minutes
//   bench --programs build/bin --quick --out DIR        tiny workloads, one run each: checks the tool
//   bench --programs build/bin --runner-cost            the runner's cost per run only (runner_cost.cpp)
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
#include <sys/utsname.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver.h"
#include "nearest.h"
#include "programs.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: bench [--programs DIR] [--tools DIR] [--out DIR] [--quick] [--runs N] [--max-seconds S]\n"
    "             [--task T[,T...]] [--program P[,P...]] [--no-profile] [--cpu N|any] [--runner-cost]\n"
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
    "                    that runs a calibration loop fastest)\n"
    "  --runner-cost     only the runner's cost per run against a bare posix_spawn + waitpid of the\n"
    "                    same program; writes runner-cost.md into --out\n";

[[noreturn]] void usage_error(const std::string& why) {
  std::cerr << "bench: " << why << "\n" << kUsage;
  std::exit(2);
}

void split_into(const std::string& list, std::set<std::string>& into) {
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) into.insert(item);
}

int cpu_option(const std::string& v) {
  if (v == "any") return -2;
  const int cpu = static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
  if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos || cpu >= CPU_SETSIZE)
    usage_error("--cpu " + v + " is neither a CPU number nor \"any\"");
  return cpu;
}

// Checks the named tasks and programs, makes the folders absolute (the runner starts each program
// inside its own folder) and fills the mode's defaults.
void settle(Options& o) {
  for (const std::string& t : o.tasks)
    if (!programs::task_named(t)) usage_error("unknown task \"" + t + "\"");
  for (const std::string& p : o.only)
    if (find_program(p) == nullptr) usage_error("unknown program \"" + p + "\"");
  o.programs = fs::absolute(o.programs).string();
  o.tools = fs::absolute(o.tools).string();
  if (o.quick) o.profile = false;
  if (o.runs == 0) o.runs = o.quick ? 1 : 5;
  if (o.time_cap == 0) o.time_cap = o.quick ? 0.5 : 1.5;
}

Options parse_options(int argc, char** argv) {
  Options o;
  const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  o.tools = self.string();
  o.programs = (self.parent_path() / "bin").string();
  for (int i = 1; i < argc; ++i) {
    // "--flag=value" is "--flag value"; a flag that takes no value refuses one.
    std::string a = argv[i];
    std::optional<std::string> inline_value;
    if (const std::size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) inline_value = a.substr(eq + 1), a.resize(eq);
    bool value_taken = false;
    auto value = [&]() -> std::string {
      value_taken = true;
      if (inline_value) return *inline_value;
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
    else if (a == "--runner-cost") o.runner_cost = true;
    else if (a == "--cpu") o.cpu = cpu_option(value());
    else if (a == "--runs") o.runs = static_cast<int>(number(1, 99));
    else if (a == "--max-seconds") o.time_cap = number(0.01, 3600);
    else if (a == "--task") split_into(value(), o.tasks);
    else if (a == "--program") split_into(value(), o.only);
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      usage_error("unknown argument \"" + a + "\"" +
                  tools::did_you_mean(a, {"--programs", "--tools", "--out", "--quick", "--no-profile", "--runner-cost", "--cpu", "--runs",
                                          "--max-seconds", "--task", "--program", "--help"}));
    }
    if (inline_value && !value_taken) usage_error(a + " takes no value, not \"" + *inline_value + "\"");
  }
  settle(o);
  return o;
}

// Said before the run and again after it, beside the path of the results, where a user looks.
const char kNoGnuplot[] =
    "bench: gnuplot is not installed, so no plots are drawn (Debian: apt-get install gnuplot-nox)";

// The machine and the settings, before anything runs.
void describe_run(Context& ctx, int argc, char** argv) {
  RunInfo& info = ctx.info;
  info.date = utc_now();
  for (int i = 0; i < argc; ++i) info.command += (i > 0 ? " " : "") + std::string(argv[i]);
  info.cpu_model = cpu_model();
  info.cpus = usable_cpus();
  info.cpus_online = online_cpus();
  utsname u{};
  if (uname(&u) == 0) info.kernel = std::string(u.sysname) + " " + u.release;
  info.compiler = BENCH_COMPILER;
  info.build_type = BENCH_BUILD_TYPE;
  info.load_before = load_average();
  info.quick = ctx.options.quick;
  info.runs = ctx.options.runs;
  info.time_cap = ctx.options.time_cap;
  info.gnuplot = !find_in_path("gnuplot").empty();
  std::cout << "bench: " << (info.quick ? "quick mode" : "full run") << ", programs from " << ctx.options.programs
            << ", results into " << ctx.options.out << "\n"
            << "machine: " << info.cpu_model << ", " << info.cpus << " of " << info.cpus_online
            << " CPUs usable; load " << info.load_before << "\n";
  if (!info.gnuplot) std::cout << kNoGnuplot << "\n";
}

// Runs the series, the fixed workloads and the profiles the options select; false when a program
// failed or disagreed.
bool run_everything(Context& ctx, std::vector<SeriesResult>& series_results, std::vector<FixedResult>& fixed_results,
                    std::vector<Profile>& profiles, const std::vector<Series>& series,
                    const std::vector<FixedCase>& fixed) {
  const std::set<std::string>& tasks = ctx.options.tasks;
  bool clean = true;
  series_results.assign(series.size(), {});
  for (std::size_t i = 0; i < series.size(); ++i)
    if (tasks.empty() || tasks.count(series[i].task) != 0) clean = run_series(ctx, series[i], series_results[i]) && clean;

  fixed_results.assign(fixed.size(), {});
  std::cout << "\n== fixed workloads\n";
  for (std::size_t i = 0; i < fixed.size(); ++i)
    if (tasks.empty() || tasks.count(fixed[i].workload.task) != 0)
      clean = run_fixed(ctx, fixed[i], fixed_results[i]) && clean;

  if (ctx.options.profile) profiles = take_profiles(ctx);
  return clean;
}

// The scratch folder, removed whatever way main ends.
struct Scratch {
  std::string path;
  Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    else std::cerr << "bench: cannot create a scratch folder " << pattern << ": " << std::strerror(errno) << "\n";
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

int benchmark(Context& ctx, int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  RunInfo& info = ctx.info;
  describe_run(ctx, argc, argv);
  if (!is_runnable(ctx.options.programs) || !fs::is_directory(ctx.options.programs)) {
    std::cerr << "bench: no folder of programs at " << ctx.options.programs << "\n";
    return 2;
  }
  info.cpu = pin_cpu(ctx.options.cpu);
  if (info.cpu.empty()) {
    std::cerr << "bench: cannot run on CPU " << ctx.options.cpu << "\n" << kUsage;
    return 2;
  }
  std::cout << "running on " << info.cpu << "\n";
  if (ctx.options.runner_cost) return measure_runner_cost(ctx);
  measure_floor(ctx);

  const std::vector<Series> series = make_series(info.quick);
  const std::vector<FixedCase> fixed = make_fixed_cases(info.quick);
  std::vector<SeriesResult> series_results;
  std::vector<FixedResult> fixed_results;
  std::vector<Profile> profiles;
  const bool clean = run_everything(ctx, series_results, fixed_results, profiles, series, fixed);

  info.load_after = load_average();
  info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string error;
  if (!write_report(ctx.options.out, ctx.scratch, info, series_results, fixed_results, profiles, error)) {
    std::cerr << "bench: " << error << "\n";
    return 1;
  }
  std::cout << "\nresults: " << (fs::path(ctx.options.out) / "RESULTS.md").string() << " ("
            << static_cast<int>(info.seconds) << " s; load " << info.load_after << ")\n";
  if (!info.gnuplot) std::cout << kNoGnuplot << "\n";
  if (!clean) std::cout << "bench: some programs failed or disagreed; see the results\n";
  return clean ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  // The catalogue must give every program its models before anything is measured.
  if (const std::string gap = catalogue_gap(); !gap.empty()) {
    std::cerr << "bench: " << gap << "\n";
    return 2;
  }
  Context ctx;
  ctx.options = parse_options(argc, argv);
  const Scratch scratch;
  if (scratch.path.empty()) return 1;
  ctx.scratch = scratch.path;
  install_stop_handlers();
  try {
    return benchmark(ctx, argc, argv);
  } catch (const Interrupted&) {
    std::cerr << "bench: interrupted; no results written\n";
    return 130;
  } catch (const std::exception& e) {  // the runner could not set a run up (no folder, no fork)
    std::cerr << "bench: " << e.what() << "\n";
    return 1;
  }
}
