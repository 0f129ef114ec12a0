// What every task test needs on top of the runner: where the programs are, how to run one on an
// input text, and the two outcomes of the error convention (an answer, or a refusal).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "runner.h"

namespace support {

// True in a build with AddressSanitizer and UBSan, where every program start costs about 0.1-0.2 s
// instead of a few milliseconds: long sweeps are sampled there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline std::string program_path(const std::string& name) { return std::string(PROGRAM_DIR) + "/" + name; }

// A test's run is judged on its CPU time, never on the clock: a loaded machine (CI runs beside its
// own busy loops) stretches a run's wall time many times over. The CPU limit only stops a program
// that loops: every program answers the tests' inputs in well under a second of CPU, a few seconds
// under the sanitizers.
inline constexpr double kCpuSeconds = kSanitized ? 300 : 60;

inline runner::Limits limits_for(double cpu_seconds) {
  runner::Limits limits;
  limits.cpu_seconds = cpu_seconds;
  limits.wall_seconds = runner::backstop_seconds(cpu_seconds);  // as the cross-checker's
  return limits;
}

// How the run ended, for a failure message. A run ended by the wall-clock backstop within its CPU
// time was starved by the machine: said so, so that it does not read as the program's failure.
inline std::string ended(const runner::Result& r) {
  if (r.timed_out && !r.out_of_cpu)
    return r.how_it_ended() + " after " + std::to_string(r.cpu_seconds) +
           " s of CPU: the machine was too busy to give the run its CPU time (the backstop), not the program's fault";
  return r.how_it_ended();
}

// Runs `program` in a fresh folder holding one file, `input_name`, with `input`, under a CPU-time
// limit of `cpu_seconds` and its backstop.
inline runner::Result run_on(const std::string& program, const std::string& input_name, const std::string& input,
                             double cpu_seconds = kCpuSeconds) {
  runner::Folder folder;
  folder.files[input_name] = input;
  return runner::run(program_path(program), folder, limits_for(cpu_seconds));
}

// Runs `program` on every input, a few at a time (the runner is thread-safe), and returns the
// results in input order.
inline std::vector<runner::Result> run_all(const std::string& program, const std::string& input_name,
                                           const std::vector<std::string>& inputs, double cpu_seconds = kCpuSeconds) {
  std::vector<runner::Result> results(inputs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < inputs.size();) results[i] = run_on(program, input_name, inputs[i], cpu_seconds);
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (auto& w : workers) w.join();
  return results;
}

// Status 0, nothing on standard error, and `output_name` holds exactly `expected`.
inline ::testing::AssertionResult answered(const runner::Result& r, const std::string& output_name,
                                           const std::string& expected) {
  if (!r.exited_with(0)) return ::testing::AssertionFailure() << ended(r) << ", stderr: " << r.standard_error;
  if (!r.standard_error.empty()) return ::testing::AssertionFailure() << "stderr not empty: " << r.standard_error;
  auto out = r.file(output_name);
  if (!out) return ::testing::AssertionFailure() << "no " << output_name;
  if (*out != expected)
    return ::testing::AssertionFailure() << output_name << " holds \"" << *out << "\", expected \"" << expected << "\"";
  return ::testing::AssertionSuccess();
}

// The refusal of the error convention: status 1, exactly one line on standard error that starts
// with "program: ", and no answer (the output file is absent or empty).
inline ::testing::AssertionResult refused(const runner::Result& r, const std::string& program,
                                          const std::string& output_name) {
  if (!r.exited_with(1)) return ::testing::AssertionFailure() << ended(r) << ", stderr: " << r.standard_error;
  const std::string& e = r.standard_error;
  if (e.rfind(program + ": ", 0) != 0 || e.empty() || e.back() != '\n' || e.find('\n') != e.size() - 1)
    return ::testing::AssertionFailure() << "stderr is not one line naming " << program << ": \"" << e << "\"";
  auto out = r.file(output_name);
  if (out && !out->empty()) return ::testing::AssertionFailure() << output_name << " holds an answer: " << *out;
  return ::testing::AssertionSuccess();
}

// A documented assertion: abnormal end (SIGABRT), the expression named on standard error, no answer.
inline ::testing::AssertionResult asserted(const runner::Result& r, const std::string& expression,
                                           const std::string& output_name) {
  if (r.exited || r.signal != SIGABRT) return ::testing::AssertionFailure() << ended(r);
  if (r.standard_error.find(expression) == std::string::npos)
    return ::testing::AssertionFailure() << "stderr does not name " << expression << ": " << r.standard_error;
  auto out = r.file(output_name);
  if (out && !out->empty()) return ::testing::AssertionFailure() << output_name << " holds an answer: " << *out;
  return ::testing::AssertionSuccess();
}

// Runs `program` with its output file linked to /dev/full: the write must fail loudly.
inline runner::Result run_with_full_disk(const std::string& program, const std::string& input_name,
                                         const std::string& input, const std::string& output_name) {
  runner::Folder folder;
  folder.files[input_name] = input;
  folder.links[output_name] = "/dev/full";
  return runner::run(program_path(program), folder, limits_for(kCpuSeconds));
}

}  // namespace support
