// Running the programs on a package's tests as a judge runs a submission: the test on standard
// input, the answer from standard output, under a CPU-time and a memory limit, judged by the
// answer's tokens (zentrofa: by the checker), and placing each program by what it does.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "package.h"

namespace package {

// A package's time limit: seconds, the multiplier and margin written in problem.yaml.
struct TimeLimit {
  int seconds = 1;
  // The limit is the slowest accepted time times this, rounded up. 2, not the format's default 5:
  // with 5 the limit would sit far above the principal's time, and a method 10 to 20 times slower
  // (buckets' nested grids) would pass it.
  double multiplier = 2;
  // A time_limit_exceeded program passes the limit times this on some test (and a second past the
  // limit at the least: clear_of), at every speed within kSpread. 1.5, not the format's default 2:
  // the slow methods this shows (quadratic, per-position, greedy) are cut at the trials' cap, far
  // past either; the constant-factor ones are past no margin at every speed (kMostSeconds).
  double margin = 1.5;
};
// Placing by the clock alone fails by the load: a method whose time stands near the limit, or near
// the limit times the margin, lands in one folder on one run and in another on the next. So every
// placement must hold at every speed of the machine from 1 / kSpread to kSpread times the speed it
// was measured at, all programs' times scaled together (a judge that measures its own limit from
// the accepted programs scales with them; the whole-second rounding does not). A time is taken as
// a ratio to the slowest accepted program's time, which is what a change of speed leaves alone.
inline constexpr double kSpread = 2;

// The most a limit may be: a contest's limit, a few seconds. 6, not less: buckets' nested-grid
// method, slower than the others by a constant that no whole-second limit separates at every
// speed of the machine (2.6 to 6.5 times the keyset method's time, 13 times the principal's), is
// accepted, and its time on the largest reachable set (a bundled example) sets the limit: 1.2 s
// idle (3 s), 1.9 s at a load of 40 (4 s), 2.4 s beside under_load.sh's busy loops at a load of
// 140 (5 s). Cost: the trials' cap, twice this times the margin, is what each slow method runs to.
inline constexpr int kMostSeconds = 6;

// Runs `work(i)` for i in 0..count-1 on `jobs` threads; the first exception a work throws stops
// the rest from starting and is thrown again here once every thread is done.
template <class Work>
void in_parallel(std::size_t count, int jobs, Work work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  std::mutex failure_lock;
  std::exception_ptr failure;
  for (int j = 0; j < std::max(jobs, 1); ++j)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < count;) {
        try {
          work(i);
        } catch (...) {
          const std::lock_guard<std::mutex> hold(failure_lock);
          if (!failure) failure = std::current_exception();
          next = count;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

// Judges one run of the program at `path` on `test` under `cpu_seconds` and the package's memory.
Outcome judge_run(Task task, const std::string& path, const Test& test, double cpu_seconds);

// Runs the principal on every test in parallel (`jobs` at once) and returns each CPU time (its
// slowest test run three times, the median kept); throws std::runtime_error when it fails one.
std::vector<double> principal_times(const Program& principal, const std::string& path, const std::vector<Test>& tests, int jobs);

// A program's runs on the tests in order, each under a CPU limit of trial_seconds(margin), stopped
// at its first run that fails whatever the limit (a wrong answer, an error, that CPU limit).
//
// The cap: a run cut there is clear of any limit up to kMostSeconds times the margin even at half
// the speed it was cut at, so that a cut run shows a slow method at every speed within kSpread.
inline double trial_seconds(double margin) { return kSpread * kMostSeconds * margin; }
struct Trial {
  const Program* program = nullptr;
  std::vector<double> seconds;  // CPU time of each test passed, in order
  int failed = -1;              // the test it failed whatever the limit, or -1
  Outcome failure;
};
Trial try_program(const Program& program, const std::string& path, const std::vector<Test>& tests, double margin);

// The limit a judge sets when the slowest accepted program takes `accepted_seconds`: that times
// the multiplier, rounded up to whole seconds, at least 1.
int limit_for(double accepted_seconds, const TimeLimit& limit);

// The CPU time a time_limit_exceeded program must pass under a limit of `seconds`: the limit times
// the margin, and at least a second past the limit (the format's verifier runs such a program
// under the limit plus one second at the least, and warns when it passes there).
double clear_of(int seconds, const TimeLimit& limit);

// Where a time of `ratio` times the slowest accepted program's (`accepted_seconds`) stands at
// every speed from 1 / kSpread to kSpread: under the limit at all of them; past clear_of(limit) at
// all of them; past the limit at all of them, not always clear of it; or under at one speed and
// past at another. Exact: the limit is a step function of the speed, so the speeds at the ends of
// its steps (and at the ends of the range) are the worst cases, and those are the ones checked.
enum class Standing { under, clear, past, unsure };
Standing standing(double ratio, double accepted_seconds, const TimeLimit& limit);

// The measurement a placement rests on, written into the package (measurements.tsv): the test,
// the program's CPU time there, and its ratio to the slowest accepted program's time (for a
// time_limit_exceeded program the median of paired runs; `at_least` when the runs were cut at
// the trials' CPU limit, the ratio then a lower bound).
struct Evidence {
  std::string test;
  double seconds = 0;
  double ratio = 0;
  bool at_least = false;
};

// A program placed from its trial, so that its folder holds at every speed within kSpread: a test
// clear of the margin at every speed makes it time_limit_exceeded (a test before it that is past
// the limit at some speeds only moves the test a judge stops at, not the verdict); a run that
// fails whatever the limit (a wrong answer, an error) with every test before it under the limit at
// every speed takes that verdict; under at every speed on every test, accepted. `refusal` names
// the program, the test and the figures where the folder would depend on the speed: a test past
// the limit at some speeds before an error, or past the limit and clear of the margin on no test.
// `ratio_on(i, at_least)` gives the ratio on test i, measured again by paired runs (at_least set
// when they were cut), for each test whose single trial run is not under at every speed; `cap` is
// the trials' CPU limit.
struct Placed {
  Placement placement;
  Evidence evidence;
  std::string refusal;  // empty when placed
};
template <class RatioOn>
Placed place(const Trial& trial, const std::vector<Test>& tests, double accepted_seconds, const TimeLimit& limit, double cap, RatioOn ratio_on);

// The median over `rounds` rounds of program A's CPU time on test `a` over program B's on test
// `b`, the two run one after the other in each round so that both see the same load; A under
// `cap` (a run cut there counts as `cap`, and `at_least` is set). Throws std::runtime_error when
// B fails its test.
double paired_ratio(Task task, const std::string& a_path, const Test& a, const std::string& b_path, const Test& b, double b_cpu_seconds,
                    double cap, int rounds, bool& at_least);

// The median CPU time of three runs of the program at `path` on `test`, `first` being one of them
// (the slowest accepted run sets the limit, and one run of it may be one slowed by the load).
double median_of_three(Task task, const std::string& path, const Test& test, double cpu_seconds, double first);

// measurements.tsv: the limit's figures and each placement's evidence, one program a line, so that
// a package can be checked from its files without timing a run.
void write_measurements(const std::string& out, const TimeLimit& limit, double accepted_seconds, const std::string& accepted_by,
                        const std::vector<Placement>& placements, const std::vector<Evidence>& evidence);

// The principal's answers where the task has no reference (zentrofa), checked by the checker.
std::string principal_answer(Task task, const std::string& path, const Test& test);

template <class RatioOn>
Placed place(const Trial& trial, const std::vector<Test>& tests, double accepted_seconds, const TimeLimit& limit, double cap, RatioOn ratio_on) {
  Placed out;
  Placement& p = out.placement;
  p.program = trial.program;
  const std::string name(trial.program->name);
  const std::string within = " within a factor of " + std::to_string(static_cast<int>(kSpread));
  const auto figures = [&](const Evidence& e) {
    return std::to_string(e.seconds).substr(0, 5) + " s on " + e.test + ", " + (e.at_least ? "at least " : "") +
           std::to_string(e.ratio).substr(0, 5) + " times the slowest accepted " + std::to_string(accepted_seconds).substr(0, 5) + " s";
  };
  const std::size_t ran = trial.seconds.size() + (trial.failed >= 0 ? 1 : 0);
  const bool cut = trial.failed >= 0 && trial.failure.verdict == Verdict::time_limit_exceeded;
  bool past = false;              // a test past the limit at every speed: time_limit_exceeded
  std::optional<Evidence> unsure;  // the first test past the limit at some speeds only
  for (std::size_t i = 0; i < ran; ++i) {
    const bool passed = i < trial.seconds.size();
    if (!passed && !cut) {  // a wrong answer or an error whatever the limit
      if (past) break;      // a judge stopped at the test past the limit
      if (unsure) {
        out.refusal = name + " fails " + tests[i].name + " (" + verdict_folder(trial.failure.verdict) + ") but at some speeds" + within +
                      " passes the limit of " + std::to_string(limit.seconds) + " s first: " + figures(*unsure);
        return out;
      }
      p.verdict = trial.failure.verdict;
      p.failed_test = tests[i].name;
      p.detail = trial.failure.detail;
      out.evidence = {tests[i].name, trial.failure.cpu_seconds, trial.failure.cpu_seconds / accepted_seconds, false};
      return out;
    }
    if (passed && standing(trial.seconds[i] / accepted_seconds, accepted_seconds, limit) == Standing::under) {
      if (trial.seconds[i] >= p.slowest_seconds) p.slowest_seconds = trial.seconds[i], p.slowest_test = tests[i].name;
      continue;
    }
    Evidence e;
    e.test = tests[i].name;
    e.seconds = passed ? trial.seconds[i] : cap;
    e.at_least = !passed;
    e.ratio = passed ? ratio_on(i, e.at_least) : cap / accepted_seconds;
    const Standing s = standing(e.ratio, accepted_seconds, limit);
    if (s == Standing::under) {  // the single run was slow; the paired runs put it under
      if (e.seconds >= p.slowest_seconds) p.slowest_seconds = e.seconds, p.slowest_test = e.test;
      continue;
    }
    if (p.failed_test.empty() && e.ratio * accepted_seconds > limit.seconds) {  // the first test past the limit at this speed
      p.failed_test = e.test;
      p.detail = "CPU time " + std::to_string(e.seconds).substr(0, 5) + " s, " + (e.at_least ? "at least " : "") +
                 std::to_string(e.ratio).substr(0, 4) + " times the slowest accepted program's, past the limit of " +
                 std::to_string(limit.seconds) + " s";
    }
    if (s == Standing::unsure) {
      if (!unsure) unsure = e;
      continue;
    }
    past = true;
    if (s == Standing::clear) {
      p.verdict = Verdict::time_limit_exceeded;
      p.shown_by = e.test;
      out.evidence = e;
      return out;
    }
    if (!unsure) unsure = e;
  }
  if (past)
    out.refusal = name + " passes the limit of " + std::to_string(limit.seconds) + " s (" + figures(*unsure) +
                  ") but on no test clear of the limit times the margin at every speed" + within;
  else if (unsure)
    out.refusal = name + " takes " + figures(*unsure) + ": under the limit of " + std::to_string(limit.seconds) +
                  " s at some speeds of the machine and past it at others" + within;
  return out;
}
}  // namespace package
