// The benchmark's data: workloads, the programs with the cost and memory their methods state,
// the series of doubling workloads and the fixed workloads, and what one measurement found.
//
// catalogue.cpp and workloads.cpp fill the tables, models.cpp derives the parameters a model needs from a generated
// input, bench.cpp and the files of driver.h run everything, report.cpp writes the results.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace bench {

// One input file of a task, and the parameters the cost and memory models read.
struct Workload {
  std::string task;                    // "buckets", "zentrofa", "tips" or "kettrix"
  std::string label;                   // how the tables name it, e.g. "2,000,000 pairs, all sums distinct"
  double size = 0;                     // its size within its series; 0 for a fixed workload
  std::vector<std::string> generator;  // generator and arguments; empty when `text` is the input
  std::string text;                    // the input itself, for zentrofa ("G N")

  // What the input holds (set by the catalogue).
  int64_t items = 0, ops = 0;      // buckets
  int64_t goal = 0, bound = 0;     // zentrofa
  int64_t pairs = 0, distinct = 0; // tips (distinct = number of distinct sums)
  int64_t n = 0, q = 0;            // kettrix
  std::string shape;               // the generator's shape

  // Derived from the generated file by models.cpp (buckets only): the reachable-set method's work
  // summed over the operations, Σ (1 + k·log2(k + 2)) for k candidates per operation, and the
  // largest numbers of configurations alive at once.
  double set_work = 0;
  double most_candidates = 0;      // max over operations of (members before + candidates)
  double most_members = 0;         // max over operations of (members before + 2 · members after)
  double largest_set = 0;          // the most members a reachable set had

  std::string path;                // the input file, once written
};

using Model = double (*)(const Workload&);

// What a program's method states about its memory, in bytes, for one workload.
struct MemoryModel {
  const char* text;  // e.g. "4n bytes (the sum array)"
  Model bytes;
};

// What a program's method states about its time: the order in words and a count of the method's
// dominant steps, whose log-log slope over a series is the exponent the order predicts there.
struct CostModel {
  const char* order;  // e.g. "n log n"
  Model work;
};

// A program of tools/programs.h, or a baseline, with the memory its method states.
struct Program {
  std::string name;
  std::string task;
  bool principal = false;
  bool baseline = false;   // a read-only floor, built beside the benchmark
  MemoryModel memory;
};

// A program within a series, with the sizes it is run on.
struct Entry {
  std::string program;
  CostModel cost;
  double largest_size = std::numeric_limits<double>::infinity();  // beyond its accepted inputs
  double fit_from = 0;  // the exponent is fitted on sizes from here on, where the stated order holds
  const char* not_fitted = nullptr;  // why this series does not judge its exponent, if it does not
};

// A table of workloads of doubling size, every entry run on each while its time allows.
struct Series {
  std::string id;         // names its plot file: "tips-distinct" -> tips-distinct.svg
  std::string task;
  std::string title;      // e.g. "tips: n pairs, all sums distinct"
  std::string size_name;  // e.g. "n (pairs)"
  std::vector<Workload> points;  // ascending size
  std::vector<Entry> entries;
  std::string caption;    // one line under the plot's title: why the methods cost what they do here
};

// One workload the results record on its own, with the programs run on it.
struct FixedCase {
  Workload workload;
  std::vector<std::string> programs;
};

// The outcome of running one program on one workload several times.
struct Measurement {
  std::string program;
  std::vector<double> cpu;     // seconds, user + system, one per run (warm-up excluded)
  std::vector<double> peak;    // KiB, one per run
  std::string failure;         // why the program did not answer; empty when every run answered
  std::string answer;          // the output's first bytes, final line end trimmed (compared within a task)
  bool ok() const { return failure.empty() && !cpu.empty(); }
};

// ---- catalogue.cpp ----
const std::vector<Program>& programs();  // the seventeen programs, then the four baselines
const Program* find_program(const std::string& name);
// "" when the tables hold what a run needs: a cost model for every program and baseline in a
// series of its task (full and quick mode alike), and only programs of their own task in every
// series, fixed workload and profile. Otherwise what is missing or wrong.
std::string catalogue_gap();

// ---- workloads.cpp ----
std::vector<Series> make_series(bool quick);
std::vector<FixedCase> make_fixed_cases(bool quick);
// Programs profiled under callgrind in a full run, each on one workload (smaller than the fixed
// ones where the profile would take long: callgrind runs a program about fifty times slower).
std::vector<FixedCase> make_profile_cases();

// ---- models.cpp ----
// Fills the derived parameters of a generated workload (see Workload); false if the file cannot
// be read as the task's input.
bool derive_parameters(Workload& w);
// zentrofa: the run lengths of the greedy block construction for goal g (first run the longest
// whose score fits, then later runs of tetrahedral weight), and those of the bisection method,
// whose runs stop at 1,999,999 letters; plus the summation steps the bisection takes in all.
std::vector<int64_t> block_runs(int64_t g);
std::vector<int64_t> bisect_runs(int64_t g, double* summation_steps);
// The letters of the block construction's answer for goal g, with one separator counted per run.
double blocks_letters(int64_t g);
// The goal whose answer is one first run of `letters` letters, or for more letters than one run of
// the bisection method holds, full runs of 1,999,999 and one shorter run (that method's answer
// then has `letters` letters 'a' and one separator per further run). 0 if no goal up to 2^63 − 1.
int64_t goal_for_letters(int64_t letters);

}  // namespace bench
