// Running one program on one input and judging the run alone: no vote among programs. What a
// program must do comes from the validator (inside its contract or not) and its row of the table;
// what it must answer comes from the reference judge (or a bundled .ans), byte for byte with the
// table's line-end rule; zentrofa answers from the checker.
#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tasks.h"

namespace xc {

// One program under test.
struct Entrant {
  std::string name;     // the name it is reported under (and its refusals start with)
  const Program* row;   // its row of the table; a person's program runs under the principal's row
  std::string path;     // absolute: the runner starts it from inside its own folder
  bool own = false;     // a person's program (--program NAME=PATH)
};

// What one program must do with one input.
struct Expectation {
  std::optional<std::string> fault;  // outside its contract: refuse (or a documented assertion)
  bool may_give_up = false;          // zentrofa_sampler: a refusal is fine too
  bool admitted = true;              // inside its cost class (an input it must refuse always is)
};
Expectation expectation(Task task, const std::string& input, const Entrant& entrant);

enum class Verdict { ok, wrong, error, crash, timeout };
inline constexpr const char* kVerdictNames[] = {"OK", "WRONG", "ERROR", "CRASH", "TIMEOUT"};
inline constexpr int kVerdictCount = static_cast<int>(std::size(kVerdictNames));

struct Outcome {
  const Entrant* entrant = nullptr;
  Expectation expected;
  bool ran = false;
  bool answered = false;       // status 0 with an output file
  bool refused = false;        // a refusal or a documented assertion, in the convention's form
  std::string output;          // the output file (kept for the twin rule, cleared once judged)
  std::string shown;           // the answer as shown in tables
  std::string ended;           // "exit 0", "signal 6 (Aborted)", "CPU time limit (10.2 s of CPU)"
  std::string error_line;      // first line of standard error
  double cpu = 0;
  long rss = 0;
  Verdict verdict = Verdict::ok;
  std::string why;             // for a verdict other than OK
};

// One input and everything known about it: what the answer is and how each program ended.
struct Test {
  Task task;
  std::string input;
  // The answer without its line end: a bundled .ans, or the reference's; none for zentrofa, and none
  // when no program must answer.
  std::optional<std::string> answer;
  std::vector<Outcome> outcomes;  // one per entrant, in the entrants' order
};

// A test of `input` for these entrants, with each one's expectation and the answer they must give.
Test prepare(Task task, std::string input, const std::vector<const Entrant*>& entrants, std::optional<std::string> answer = std::nullopt);

// Runs one entrant of a prepared test (skipped when outside its cost class). CPU-time limit: the
// table's, times `scale`; wall clock: a generous backstop. Thread-safe.
void run(const Test& test, Outcome& outcome, double scale);

// Judges every outcome of a test that has run.
void judge(Test& test);

// The table of outcomes printed with a failure: program, how it ended, its answer, its verdict.
std::string outcome_table(const Test& test);

}  // namespace xc
