// Writing a package's files: data/, the validators and the submissions as source folders (copied
// from the tree, never written twice), problem.yaml, .timelimit, the statement and README.md.
#pragma once

#include <string>
#include <vector>

#include "measure.h"
#include "package.h"
#include "select.h"

namespace package {

// Who a package is from and under which terms, as problem.yaml states them: the project's licence
// (LICENSE at the tree's top, CC0 1.0, which the format names "cc0") covers its code, its
// statements and the tests the packager writes.
inline constexpr const char* kSource = "Seventeen: seventeen programs, four tasks, one verdict";
inline constexpr const char* kLicense = "cc0";
inline constexpr const char* kRightsOwner = "The authors of Seventeen";

// Where the tree's files are: its sources, the examples, the statements, the build's manifest of
// each program's sources (programs.tsv).
struct Tree {
  std::string source_dir;
  std::string statements_dir;
  std::string manifest;
};

// The bytes of a file; std::runtime_error naming it when it cannot be read.
std::string read_file(const std::string& path);

// data/sample and data/secret: NAME.in, NAME.ans and NAME.desc of every test.
void write_tests(const std::string& out, const std::vector<Test>& samples, const std::vector<Test>& secret);

// input_validators/validate/ (and, for zentrofa, output_validators/zentrofa_check/): the packager's
// main of the judge's interface beside the copied tools/check sources it uses.
void write_validators(const std::string& out, Task task, const Tree& tree);

// submissions/FOLDER/NAME/: the program's sources as the build compiles them, each .cpp opened by
// the build's definitions for it and the choice of standard input and output (TASK_STDIO); for a
// contestant solution (slowest.h) its one file as it is, NAME.cpp.
void write_submission(const std::string& out, const Program& program, Verdict verdict, const Tree& tree);

// The command a judge compiles a submission folder with: every .cpp of it, together.
inline const std::vector<std::string> kJudgeCompile = {"g++", "-O2", "-std=gnu++23", "-static"};

// Builds every program of `task`, and its contestant solutions, as a judge does: its submission folder written under
// `scratch`/sources, compiled there with kJudgeCompile into `scratch`/bin/NAME, `jobs` at once;
// returns that bin folder. So the package's limit and placements are measured on the binaries a
// judge runs, whichever compiler built the tree. Throws std::runtime_error naming the program and
// the compiler's first message when one does not compile, or the compiler when it cannot start.
std::string build_as_judge(Task task, const Tree& tree, const std::string& scratch, int jobs);

// problem.yaml, .timelimit and problem_statement/problem.en.tex.
void write_problem(const std::string& out, Task task, const TimeLimit& limit, const Tree& tree);

// README.md: the cover table, the faults, each program and why it stands in its folder (the
// contestant solutions among them, and those left out with why), and the designed tests left out of
// the package.
void write_readme(const std::string& out, Task task, std::uint64_t seed, const std::vector<Test>& samples, const std::vector<Test>& secret,
                  const std::vector<std::string>& uncaught, const std::vector<Placement>& placements, const TimeLimit& limit,
                  double principal_seconds, const std::string& principal_test, const std::vector<LeftOut>& left_out = {},
                  const std::vector<LeftOut>& contestants_out = {});

}  // namespace package
