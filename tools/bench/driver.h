// The driver's parts, shared by the files that run a benchmark:
//   bench.cpp     the options and main
//   machine.cpp   what the machine is, the CPU the programs run on (pinning, calibration), processes
//   measure.cpp   one workload: input files, runs, floors, agreement, progress lines
//   series.cpp    a series of doubling workloads and a fixed workload, run from start to end
//   profile.cpp   callgrind profiles
#pragma once

#include <set>
#include <string>
#include <vector>

#include "bench.h"
#include "run.h"

namespace bench {

struct Options {
  std::string programs;   // the deliverable programs
  std::string tools;      // generators and baselines
  std::string out = "bench";
  bool quick = false;
  bool profile = true;    // a full run profiles under callgrind when valgrind is installed
  bool runner_cost = false;  // measure only the runner's cost per run (runner_cost.cpp)
  int runs = 0;           // 0: the mode's default
  int cpu = -1;           // the CPU to run on; -1: the fastest, found by calibration; -2: any
  double time_cap = 0;    // 0: the mode's default
  std::set<std::string> tasks, only;  // empty: every task, every program
};

struct Context {
  Options options;
  std::string scratch;           // the benchmark's own folder: inputs, outputs
  RunInfo info;
  std::set<std::string> reported_missing;
};

// ---- machine.cpp ----
std::string load_average();  // "1.20 / 4.03 / 3.86"
std::string cpu_model();
// The CPUs this process may run on: the size of its affinity mask (a container or `taskset` may
// allow fewer than the machine has); the machine's count where the mask cannot be read.
unsigned usable_cpus();
unsigned online_cpus();
void own_memory(long& rss, long& anon);  // raises to the benchmark's resident and anonymous KiB
std::string utc_now();
bool is_runnable(const std::string& path);
std::string find_in_path(const std::string& name);  // "" when not on PATH
// Runs `argv` (argv[0] a path, or a name looked up on PATH) with standard output into `out_path`
// and standard error into `err_path`; returns "" or why it failed.
std::string spawn_to_file(const std::vector<std::string>& argv, const std::string& out_path,
                          const std::string& err_path);
// Pins the benchmark, and every program it starts, to one CPU (see machine.cpp): `wanted` as
// Options::cpu. Returns what the results say about it, or "" when CPU `wanted` cannot be had.
std::string pin_cpu(int wanted);

// ---- measure.cpp ----
// Thrown before a program run once a signal asked the benchmark to stop.
struct Interrupted {};
void install_stop_handlers();
void stop_if_requested();
bool selected(const Options& o, const std::string& task, const std::string& name);
std::string program_path(const Context& ctx, const std::string& name);
void note_missing(Context& ctx, const std::string& name);
std::string prepare(Context& ctx, Workload& w, const std::string& name);  // "" or why not
void discard(const Workload& w);
void measure_floor(Context& ctx);
void run_idle(const Context& ctx, Measurement& m);  // one run of the idle program, added when it ends cleanly
void measure_own_floor(Context& ctx, const std::string& name, const std::string& task);
bool run_into(Context& ctx, Measurement& m, const Workload& w);
void check_tokens_read(Measurement& m, const Workload& w);
std::vector<Measurement> measure_together(Context& ctx, const std::vector<std::string>& names, const Workload& w);
// A time for the console, in three significant figures: "0.0123 s".
std::string seconds_text(double s);
void print_progress(const std::string& name, const std::string& where, const Measurement& m);
// False when programs of the task disagree; the differing ones are marked failed and printed.
bool agree(const std::string& task, const std::vector<Measurement*>& cells);

// ---- series.cpp ----
bool run_series(Context& ctx, const Series& s, SeriesResult& result);
bool run_fixed(Context& ctx, const FixedCase& c, FixedResult& result);

// ---- profile.cpp ----
std::vector<Profile> take_profiles(Context& ctx);

// ---- runner_cost.cpp ----
// Measures the runner's cost per run against a bare posix_spawn + waitpid, prints it and writes
// runner-cost.md into the results folder; the exit status of the benchmark (1 when a run failed).
int measure_runner_cost(Context& ctx);

}  // namespace bench
