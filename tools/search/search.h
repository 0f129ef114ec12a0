// The slowest input, searched: over the generators' parameters and shapes (sizes, value ranges,
// value shapes, orders, seeds), the valid input within given bounds on which one program takes the
// most CPU time, within a wall-clock budget.
//
// Method: hill-climbing with restarts. The starts are the cross-checker's designed shapes of the
// task (its limit shapes and structured extremes) and every generator shape at the largest sizes
// the bounds allow; each is run once. Then, from the slowest start, one parameter at a time is
// changed (a size doubled, halved, set to its largest or to a random value, another shape, another
// seed) and the change kept when the program got slower by more than the noise margin (3% and
// 2 ms); after kPatience changes in a row that did not help, the climb restarts from the next
// slowest start, then from random points. A run that reaches the CPU-time limit is run twice more,
// and when two of the three reach it the search ends: no slower input can be told apart. The three slowest candidates are then run twice more each,
// and the one with the slowest median of its three runs is reported with that median: one run
// slowed by a busy machine does not decide it.
//
// Every candidate is an input the validator accepts for the task's principal program (or for the
// table's program given as Options::contract) and that lies
// within the bounds (its counts read back from the text itself); the others are counted and never
// run. A buckets candidate past the joint bound n^3 m is first given the operations it leaves. Generated text is capped at Bounds::input_bytes, so that the task's own bounds (2^30 - 1
// pairs) never ask for a file of gigabytes.
//
// Cost: one generation, one validation and one run per candidate (the run under the CPU-time
// limit); the budget bounds the search, and the finalists' repeats and the principal's run come
// after it (at most seven runs more). Candidates already run are remembered by their generator command
// and never run twice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levels.h"
#include "programs.h"

namespace search {

using programs::Task;

// The largest input a search may try. Counts are those of the task files: buckets items and
// operations, the zentrofa goal, tips pairs, kettrix positions and ranges.
struct Bounds {
  std::string name;                           // "the task's", "the contest's": for reports
  std::int64_t items = programs::kBucketsLimit;
  std::int64_t ops = 100000000;               // what gen_buckets writes at most
  std::int64_t work = programs::kInt64Max;    // buckets n^3 m: a candidate past it keeps its items, fewer operations
  std::int64_t goal = programs::kInt64Max;
  std::int64_t pairs = 1073741823;            // tips_sorted's capacity, 2^30 - 1
  std::int64_t n = 100498;                    // kettrix_diff's capacity
  std::int64_t q = programs::kInt32Max;
  std::int64_t input_bytes = std::int64_t{64} << 20;  // the generated text, in bytes
};

// The task's bounds: what the principal program holds (every count above at its default).
Bounds task_bounds();
// The bounds the judge's packages state (contest.h): tips n <= 10^6, kettrix n <= 10^5 and q <=
// 10^6, buckets n <= 55, m <= 200,000 and n^3 m <= 10^7; the task's for the zentrofa goal.
Bounds contest_bounds();
// The bounds named "task" or "contest"; nothing for another name.
std::optional<Bounds> bounds_named(const std::string& name);
// One line: the bounds of `task` in words ("n <= 1,000,000 pairs, inputs up to 64 MiB").
std::string bounds_text(Task task, const Bounds& bounds);

// Why `text` (an input of `task`) lies past `bounds`, in one line; nothing when it lies within.
std::optional<std::string> past_bounds(Task task, const std::string& text, const Bounds& bounds);

struct Options {
  Task task = Task::tips;
  std::string program;          // absolute path of what runs
  bool stdio = false;           // standard input and output in place of the task files
  double budget_seconds = 60;   // wall clock the search may spend before its repeats
  double cpu_limit = 2;         // seconds of CPU a run: each run is stopped there (the contest's limit)
  std::int64_t memory_mib = 1024;  // resident memory a run may hold
  std::uint64_t seed = 1;       // the search's own random choices (the generators' seeds are drawn from it)
  Bounds bounds = task_bounds();
  bool designed_starts = true;  // start from the designed shapes too, not only from the largest sizes
  std::string principal;        // the principal program (reads the task files); empty: not run
  // A program of the table whose contract the candidates must be inside (its capacity, its
  // bound); none: the principal's, what every solution of the task must answer.
  const programs::Program* contract = nullptr;
  // Called with one line at each new slowest candidate; none: silent.
  std::function<void(const std::string&)> progress;
};

// One candidate run: its generator parameters, where it came from, and how its run went.
struct Candidate {
  xc::TestParams params;
  std::string origin;    // "designed: ascending sums, n = 100,000", "largest: shape equal", "climb: pairs x2"
  double cpu = 0;        // CPU seconds of its run (the median of three for the slowest)
  bool past_limit = false;  // its run reached the CPU-time limit (two of three runs, once confirmed)
  std::string ended;     // how its run ended: "exit 0", "CPU time limit (2.00 s of CPU)", ...
};

struct Outcome {
  std::optional<Candidate> slowest;  // none when no candidate could be run (the budget, the bounds)
  std::string input;                 // its text
  std::vector<double> repeats;       // the CPU seconds of its three runs, in order (none when interrupted)
  int past_limit_runs = 0;           // how many of the three reached the limit
  std::optional<double> principal_cpu;  // the principal's CPU seconds on it; none when not run or it failed
  std::string principal_ended;
  std::optional<Candidate> slowest_designed;  // the slowest designed shape run (with designed_starts)
  long candidates = 0;     // candidates run
  long not_valid = 0;      // refused by the validator
  long past_bounds = 0;    // past the bounds (or past input_bytes)
  long not_made = 0;       // parameters the generator refuses
  long repeated = 0;       // met again and not rerun
  long not_answered = 0;   // runs of the program that ended other than with status 0 or at the limit
  std::string first_not_answered;  // how the first of them ended: "exit 2", "signal 11 (Segmentation fault)"
  double seconds = 0;      // wall clock of the whole search, repeats included
  bool stopped_at_limit = false;  // a candidate reached the limit in two of three runs, so the search ended early
  bool interrupted = false;       // runner::stop_all() ended it: what it had found so far
};

// Runs the search. Throws runner::SetupError when the runner cannot run at all.
Outcome find_slowest(const Options& options);

// The designed shapes of `task` (limit shapes and structured extremes of the cross-checker), with
// their labels, made with seeds drawn from `seed`: the starts of a search, before any check.
std::vector<std::pair<std::string, xc::TestParams>> designed_shapes(Task task, std::uint64_t seed);

}  // namespace search
