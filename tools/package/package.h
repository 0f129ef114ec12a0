// The packager's shared data: a test of the package, the faults its tests must catch, the outcome
// of one submission on one test, and what the packager decides about each program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "answer_check.h"
#include "programs.h"

namespace package {

using programs::Program;
using programs::Task;

// Where a test comes from; its folder is data/sample for the examples, data/secret for the rest.
// slowest: a program's slowest input found by the search (slowest.h).
enum class Origin { sample, designed, separating, random, slowest };

struct Test {
  Origin origin = Origin::designed;
  std::string name;  // the file stem, unique within the package: "017-structured-extreme-n-0"
  std::string why;   // one line, its .desc: the shape and the generator command that writes it
  std::string text;  // the input's bytes
  std::string answer;  // the .ans bytes: the reference judge's answer (zentrofa: the principal's), a line end
  std::vector<int> catches;  // indices into faults_of(task): the faults a judge sees fail on this test
};

// A fault the project knows of a program that answers valid input: one planted-fault stand-in's
// kind, judged as a judge sees it (the answer's tokens, the exit status, the time and the memory).
struct Fault {
  std::string name;       // the stand-in's kind: "count16", "ascending"
  std::string condition;  // when it fails, in a few words: "an answer flipped when m > 65,536"
  // A fault that fails one run in `chance_in_256` of 256 on any test (the flaky stand-in): caught by
  // enough tests, not by a shape. 0 for the others.
  int chance_in_256 = 0;
};

// One judged run, as a judge reports it.
enum class Verdict { accepted, wrong_answer, time_limit_exceeded, run_time_error };
const char* verdict_folder(Verdict verdict);  // "accepted", "wrong_answer", ...

struct Outcome {
  Verdict verdict = Verdict::accepted;
  double cpu_seconds = 0;
  std::string detail;  // empty when accepted: "exit 1: ...", "token 1 is \"5\", not \"4\""
};

// What the packager decided for one program: its folder, its slowest accepted run, and the test
// that put it there (the first it failed, as a judge stops there).
struct Placement {
  const Program* program = nullptr;
  Verdict verdict = Verdict::accepted;
  double slowest_seconds = 0;  // the largest CPU time among the tests it passed
  std::string slowest_test;
  std::string failed_test;  // empty when accepted
  std::string detail;
  // time_limit_exceeded: the test on which it passes the limit times the margin, a judge's proof
  // on any machine.
  std::string shown_by;
};

// The white-space-separated tokens of a text, as a formatted reader splits them (blank, \t, \n,
// \v, \f, \r) and as a judge compares an answer.
inline std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> tokens;
  for (const std::string_view token : check::tokens_of(text)) tokens.emplace_back(token);
  return tokens;
}

}  // namespace package
