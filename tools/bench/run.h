// What a benchmark run found, handed from the driver (driver.h) to the report (report.cpp).
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bench.h"

namespace bench {

// One series as run: cells[e][p] is entry e on point p. A cell with no runs carries a note
// ("not built", "over the time cap", ...) or nothing when the size lies beyond what the entry takes.
// idle[p] holds the idle program's runs at point p, one per round, each just before the programs'
// runs of that round on the point: the floor those runs are judged against, measured under the
// same load (see idle_floor).
struct SeriesResult {
  const Series* series = nullptr;
  std::vector<Workload> workloads;  // the points with their derived parameters, once generated
  std::vector<std::vector<Measurement>> cells;
  std::vector<std::vector<std::string>> notes;
  std::vector<Measurement> idle;    // by point; no runs where no program ran (or no idle program)
};

struct FixedResult {
  const FixedCase* fixed = nullptr;
  Workload workload;               // with its derived parameters, once generated
  std::vector<Measurement> cells;  // one per program of the case, in its order
  std::vector<std::string> notes;
};

// A callgrind profile of one program on one workload: its instruction count and the functions
// that executed the most instructions themselves (inlined code counts in its caller).
struct Profile {
  std::string program;
  std::string workload;
  std::string total;                                      // instructions, as callgrind prints them
  std::vector<std::pair<std::string, std::string>> top;   // share ("44.4%"), function
  std::string note;                                       // why there is no profile
};

// The machine, the settings and the floor of the run.
struct RunInfo {
  std::string date;          // UTC, when the run started
  std::string command;       // the command line of the run
  std::string cpu_model;
  unsigned cpus = 0;         // the CPUs the benchmark may use: its affinity mask
  unsigned cpus_online = 0;  // the CPUs the machine has online
  std::string kernel;
  std::string compiler;
  std::string build_type;
  std::string cpu;           // which CPU the programs ran on, and why
  std::string load_before;   // /proc/loadavg: 1, 5 and 15 minutes
  std::string load_after;
  bool quick = false;
  int runs = 0;              // runs per point after the warm-up
  double time_cap = 0;       // seconds: a series stops before a point predicted to take longer
  double seconds = 0;        // wall time of the whole run
  // The idle program measured once at the start: its time serves the time cap's predictions before
  // any round has run, and where a point has no idle runs of its own; its peak is the memory floor.
  double floor_cpu = 0;      // median CPU seconds of the idle program
  double floor_fastest = 0;  // its fastest run
  double floor_peak = 0;     // median peak KiB of the idle program (C++ streams initialised)
  // A program's own memory floor: its median peak on its task's smallest input, which holds
  // nothing (the runtime it loads, what it sets up whatever the input), capped at floor_peak so
  // that memory taken regardless of the input still shows above it.
  std::map<std::string, double> program_floor;
  double floor_of(const std::string& program) const {
    auto it = program_floor.find(program);
    return it == program_floor.end() ? floor_peak : std::min(it->second, floor_peak);
  }
  long bench_rss = 0;        // the benchmark's own resident KiB when it forks (children start from it)
  long bench_anon = 0;       // of which anonymous KiB (what a forked child counts as its own)
  std::vector<std::string> missing;  // programs, baselines or generators not found
  bool gnuplot = false;
};

// The memory tolerance: a program is flagged when its peak above the floor exceeds its model by
// more than this (the runtime's buffers and allocator bookkeeping that the floor does not hold).
inline constexpr double kMemorySlackKiB = 1024;
// The exponent tolerance: flagged when the measured and the stated exponents differ by more.
inline constexpr double kExponentSlack = 0.15;
// A point is fitted only when its fastest run takes at least kFittableFloors times the idle
// program's fastest run (so that an error in the floor moves it little) and kFittableSeconds
// above it.
inline constexpr double kFittableFloors = 4;
inline constexpr double kFittableSeconds = 0.003;

// The time floor of point p of a series: the fastest of the idle program's runs between the rounds
// on that point (a disturbance only ever adds time), or the start's fastest run when it has none.
// A program's runs at p are fitted above this floor, and only when well above it.
inline double idle_floor(const SeriesResult& r, std::size_t p, const RunInfo& info) {
  if (p >= r.idle.size() || r.idle[p].cpu.empty()) return info.floor_fastest;
  const std::vector<double>& cpu = r.idle[p].cpu;
  return *std::min_element(cpu.begin(), cpu.end());
}

// Writes RESULTS.md, results.csv and one SVG per series (when gnuplot is there) into `out`.
// Returns false with `error` set when a file cannot be written.
bool write_report(const std::string& out, const std::string& scratch, RunInfo& info,
                  const std::vector<SeriesResult>& series, const std::vector<FixedResult>& fixed,
                  const std::vector<Profile>& profiles, std::string& error);

}  // namespace bench
