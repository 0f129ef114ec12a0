// The state of one cross-checker run and its phases: the designed tests (the bundled examples, the
// files themselves, the opening of each valid stream and the scheduled mutations), the random tests
// of a task, replaying one file; the failures they find, their shrinking, and the summary.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "judge.h"
#include "levels.h"
#include "options.h"
#include "results.h"

namespace xc {

using Clock = std::chrono::steady_clock;

// Where a test comes from: a bundled example, the valid or the malformed random stream, or the
// tests of the task files themselves (no input file, the input a folder, ...).
enum class Origin { example, valid, malformed, files };
inline constexpr const char* kOriginNames[] = {"example", "valid", "malformed", "files"};
inline constexpr int kOriginCount = 4;

// What one program did over the run.
struct Tally {
  long tests[kOriginCount] = {};     // by origin
  long verdicts[kVerdictCount] = {};  // by Verdict
  long answered = 0, refused = 0;
  std::vector<double> cpu;
  long rss = 0;
  // The runs judged right, as {the input's size measure, CPU seconds}: a person's program's cost
  // class is fitted over them (none after --merge, whose records hold no sizes).
  std::vector<std::pair<double, double>> sized;
};

struct Failure {
  Origin origin = Origin::valid;
  long index = 0;                    // the random test's number (its seed follows from it)
  std::string source;                // the generator command, the mutation, or the example's file
  std::optional<TestParams> params;  // how a valid random input was generated
  Test test{Task::buckets, "", std::nullopt, {}};
};

// A person's program (a --program under a new name) that keeps ending on a limit is stopped early:
// after kStopAfter of its runs ended on the same limit (TIMEOUT, IDLE or MEMORY) with no run of it
// judged right between them, counted in the order its runs end, it is not run on the rest of the
// run's tests, designed and random; runs already started finish. Until one of its runs ends other
// than on a limit, and again while a streak on a limit is open, it has at most kStopAfter runs in
// flight and in the streak together, so that a program that loops or sleeps on every input costs
// kStopAfter runs however many jobs the run has, the run on a small input before the tests
// (preflight, own.h) counted as the first when it ends on a limit. Only that run and its runs of
// the phases count: repeats of a failure and shrinking runs do not. The programs of the table
// always run in full: each of their failures is a fault of the project, counted.
inline constexpr int kStopAfter = 3;
struct EarlyStop {
  int in_a_row[3] = {};           // runs since its last right one that ended on: time-out, idle, memory limit
  std::optional<Verdict> limit;   // the limit that stopped it; none while it runs
  bool proven = false;            // a run of it ended other than on a limit: no bound on its runs in flight while no streak is open
  int in_flight = 0;              // runs started and not ended
  // The tests it was not run on once stopped (inputs made and prepared, that it would have been
  // given): the one count of them, for the console, results.tsv and the report page.
  long tests_not_run = 0;
  long announced = -1;            // the count last printed after a phase's failures (-1: never)
};

// What the search for a person's program's slowest input found (--slowest; own.h), for the summary.
struct SlowestFound {
  Task task;
  std::string name;  // the program
  std::string line;  // "1.01 s of CPU, past its 1.00 s limit: TIMEOUT: FILE", as the summary gives it
};

struct Context {
  Options options;
  std::map<Task, std::vector<Entrant>> entrants;  // filled before the first run, then read only
  std::map<Task, std::map<std::string, Tally>> tallies;
  // What the streams reached, by task: tests of each named shape of the valid stream's opening (in
  // the order of opening(task)) and of the malformed stream's scheduled mutations (in their order),
  // each as {taken by some program, taken by none}; and the tests of the random levels.
  std::map<Task, std::vector<std::array<long, 2>>> shape_tests, mutation_tests;
  std::map<Task, long> level_tests;
  // The designed tests given to this run (a shard's share of them), by task, and those of them
  // judged: the difference is what the last line reports as not run.
  std::map<Task, long> designed, designed_judged;
  std::map<std::string, long> blamed;             // program -> failing tests
  std::vector<std::string> example_rows;          // the rows of failing examples, for the summary
  Results results;                                // every judged test and failure, for --results and --html
  std::vector<SlowestFound> slowest;              // one per --program searched, in the order searched
  // Programs stopped early (EarlyStop), by task and program; guarded by `early_mutex` (taken alone,
  // never with `mutex`). Only a person's programs under new names get an entry.
  std::map<Task, std::map<std::string, EarlyStop>> early_stops;
  std::mutex early_mutex;
  std::condition_variable early_ended;            // a person's run ended: one waiting for a slot may start
  Clock::time_point started = Clock::now();       // the start of the run: the summary's time counts from here
  bool tty = false;
  std::mutex mutex;

  std::vector<const Entrant*> entrants_of(Task task) const;
};

// Runs every admitted entrant of the test on `jobs` threads at once and judges them.
void run_test(Test& test, int jobs, double scale);

// Early stopping (EarlyStop). may_run: before a run of the phases, whether `o` may run: it waits
// while its program has kStopAfter runs in flight and none judged right yet; false when its program
// is stopped early (then `o` is marked and the test counts as not run for it). end_run: after a run
// that may_run let start, counts how it ended toward its program's stop. all_stopped: whether every program of
// the task is stopped (its random tests end). stop_line: "stopped after 3 time-outs in a row; 15
// tests not run for NAME", empty for a program not stopped. announce_stops prints the stop lines
// of a task's programs whose counts changed since last printed, after that phase's failures.
bool may_run(Context& cx, Task task, Outcome& o);
void end_run(Context& cx, Task task, const Outcome& o);
bool all_stopped(Context& cx, Task task);
std::string stop_line(const EarlyStop& stop, const std::string& name);
void announce_stops(Context& cx, Task task);

// Counts a judged test in the tallies and what its stream reached, and keeps its record
// (thread-safe).
void record(Context& cx, const Failure& f);

// Whether a test is one of the designed ones: an example, a test of the files themselves, a shape
// of the valid stream's opening (levels.h) or a scheduled mutation (mutations.h).
bool designed_test(Task task, Origin origin, long index);

// The phases. designed_tests runs every designed test of this run's share (--tests may cut the
// numbered ones), of all tasks at once, whatever the clock; it returns the tasks that a failure
// stopped (unless --keep-going), which get no random tests. random_tests runs the random levels
// after the opening and the schedule until the deadline or --tests.
std::vector<Task> designed_tests(Context& cx);
void random_tests(Context& cx, Task task, Clock::time_point deadline);
int replay(Context& cx);

// The input of a judged test, made again from the seed and its number (an example read from its
// file, `what` its file name; a test of the files themselves: the input beside its layout).
std::optional<std::string> input_of(const Context& cx, Task task, Origin origin, long index, const std::string& what);

// Prints a failure, saves it under --failures, shrinks it (when `shrink`), prints a replay command.
void report_failure(Context& cx, Failure& failure, bool shrink);
// Reports the failures of one task and phase, in order: those with one cause (the same programs
// failing with the same verdicts and kinds of failure) as one block, its first test in full (shrunk
// for the first block when `shrink_first`), then the count and the other tests by number. At most
// 20 blocks; the rest are counted. `reported`: a failure of the same phase printed already (when
// it was found): its block is not printed again, and the failures of its cause are counted under it.
void report_failures(Context& cx, const std::vector<Failure*>& failures, bool shrink_first, const Failure* reported = nullptr);

// The command that writes the input of generated `params` into `file`: the generator beside this
// cross-checker (or on the PATH, where it was found there itself), from where the run began.
std::string rebuild_command(const Context& cx, const TestParams& params, const std::string& file);

// Why a hash-collision test (tips, shape hash-collide) ran out of time or memory, as one line of
// its failure block: "  collisions in the hash set's buckets: " then how many sums it piles into
// one bucket of how many buckets and which containers the probe of the judge's g++
// (gen/hash_buckets.h) found with that count. Empty for any other test, and when no program failed
// it with TIMEOUT or MEMORY (FLAKY of either included): a WRONG answer or a crash is not explained
// by collisions. Cost: the probe's counts, kept by the process, and one plan of its targets.
std::string collision_line(const Failure& f);

// One table per task, the failing examples, and the last line: OK (how much was checked) or FAILED
// (who is blamed). Returns the exit status.
int summary(Context& cx, double seconds);

// Parallel loop over 0..count-1 on `jobs` threads.
template <class F>
void parallel_for(std::size_t count, int jobs, F work);

}  // namespace xc

#include <atomic>
#include <thread>

template <class F>
void xc::parallel_for(std::size_t count, int jobs, F work) {
  std::atomic<std::size_t> next{0};
  auto loop = [&]() {
    for (std::size_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> threads;
  const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
  for (std::size_t k = 1; k < helpers; ++k) threads.emplace_back(loop);
  loop();
  for (auto& t : threads) t.join();
}
