// What every task test needs on top of the runner: where the programs are, how to run one on an
// input text, and the two outcomes of the error convention (an answer, or a refusal).
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "runner.h"

namespace support {

inline std::string program_path(const std::string& name) { return std::string(PROGRAM_DIR) + "/" + name; }

// Runs `program` in a fresh folder holding one file, `input_name`, with `input`.
inline runner::Result run_on(const std::string& program, const std::string& input_name, const std::string& input,
                             double wall_seconds = 60) {
  runner::Folder folder;
  folder.files[input_name] = input;
  runner::Limits limits;
  limits.wall_seconds = wall_seconds;
  return runner::run(program_path(program), folder, limits);
}

// Status 0, nothing on standard error, and `output_name` holds exactly `expected`.
inline ::testing::AssertionResult answered(const runner::Result& r, const std::string& output_name,
                                           const std::string& expected) {
  if (!r.exited_with(0)) return ::testing::AssertionFailure() << r.how_it_ended() << ", stderr: " << r.standard_error;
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
  if (!r.exited_with(1)) return ::testing::AssertionFailure() << r.how_it_ended() << ", stderr: " << r.standard_error;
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
  if (r.exited || r.signal != SIGABRT) return ::testing::AssertionFailure() << r.how_it_ended();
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
  return runner::run(program_path(program), folder);
}

}  // namespace support
