// Running the programs on a package's tests as a judge runs a submission: the test on standard
// input, the answer from standard output, under a CPU-time and a memory limit, judged by the
// answer's tokens (zentrofa: by the checker), and placing each program by what it does.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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
  // A time_limit_exceeded program passes the limit times this on some test. 1.5, not the format's
  // default 2: buckets' grid-set method is about 5 times its ordered-set method, which is accepted
  // and sets the limit; at 2 x 2 = 4 and a limit rounded up to whole seconds, the slow method stood
  // within a few percent of the margin (1.93 s against 2 s measured on a loaded machine), and the
  // package failed or passed by the load. At 2 x 1.5 it stands about 30% clear.
  double margin = 1.5;
};
// The most a limit may be: a contest's limit, a few seconds at most.
inline constexpr int kMostSeconds = 3;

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

// A program's runs on the tests in order, each under a CPU limit of kMostSeconds x margin (no
// package's limit can be more), stopped at its first run that fails whatever the limit (a wrong
// answer, an error, that CPU limit): enough to judge it under any limit up to kMostSeconds.
struct Trial {
  const Program* program = nullptr;
  std::vector<double> seconds;  // CPU time of each test passed, in order
  int failed = -1;              // the test it failed whatever the limit, or -1
  Outcome failure;
};
Trial try_program(const Program& program, const std::string& path, const std::vector<Test>& tests, double margin);

// The trial judged under `limit`: the first test it fails (a time past the limit fails), as a judge
// stops there; accepted when it fails none.
Placement judged(const Trial& trial, const std::vector<Test>& tests, const TimeLimit& limit);

// The principal's answers where the task has no reference (zentrofa), checked by the checker.
std::string principal_answer(Task task, const std::string& path, const Test& test);

}  // namespace package
