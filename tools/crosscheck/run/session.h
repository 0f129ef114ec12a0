// The state of one cross-checker run and its phases: the designed tests (the bundled examples, the
// files themselves, the opening of each valid stream and the scheduled mutations), the random tests
// of a task, replaying one file; the failures they find, their shrinking, and the summary.
#pragma once

#include <array>
#include <chrono>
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
};

struct Failure {
  Origin origin = Origin::valid;
  long index = 0;                    // the random test's number (its seed follows from it)
  std::string source;                // the generator command, the mutation, or the example's file
  std::optional<TestParams> params;  // how a valid random input was generated
  Test test{Task::buckets, "", std::nullopt, {}};
};

struct Context {
  Options options;
  std::map<Task, std::vector<Entrant>> entrants;  // filled before the first run, then read only
  std::map<Task, std::map<std::string, Tally>> tallies;
  std::map<Task, long> tests;                     // inputs judged, by task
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
  bool tty = false;
  std::mutex mutex;

  std::vector<const Entrant*> entrants_of(Task task) const;
};

// Runs every admitted entrant of the test on `jobs` threads at once and judges them.
void run_test(Test& test, int jobs, double scale);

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

// Prints a failure, saves it under --failures, shrinks it (when `shrink`), prints a replay command.
void report_failure(Context& cx, Failure& failure, bool shrink);
// Reports the failures of one task and phase, in order: those with one cause (the same programs
// failing with the same verdicts and kinds of failure) as one block, its first test in full (shrunk
// for the first block when `shrink_first`), then the count and the other tests by number. At most
// 20 blocks; the rest are counted.
void report_failures(Context& cx, const std::vector<Failure*>& failures, bool shrink_first);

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
