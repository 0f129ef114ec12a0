// Running one program on one input and judging the run alone: no vote among programs. What a
// program must do comes from the validator (inside its contract or not) and its row of the table;
// what it must answer comes from the reference judge (or a bundled .ans), byte for byte with the
// table's line-end rule; zentrofa answers from the checker.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tasks.h"

namespace runner {
struct Result;
}

namespace xc {

// One program under test.
struct Entrant {
  std::string name;     // the name it is reported under (and its refusals start with)
  const Program* row;   // its row of the table; a person's program runs under the principal's row
  std::string path;     // absolute: the runner starts it from inside its own folder
  bool own = false;     // a person's program (--program NAME=PATH)
  // Set by own.h for --program entrants.
  bool stdio = false;        // reads standard input and writes standard output, not the task files
  bool valid_only = false;   // given only the inputs it must answer (not --strict)
  // Judged as contest judges judge (not --strict): its answer holds the right tokens, whatever white
  // space stands between and after them; its standard error is shown in a failure, never judged.
  bool tokens = false;
  double cpu_seconds = 0;    // its own CPU-time limit (--cpu-limit); 0: its row's
  long memory_mib = 0;       // its own memory limit (--memory-limit); 0: the default (own.h)
};

// How the task files stand when a program starts. `normal`: the input file holds the test. The
// others try the program's handling of the files themselves: no input file, the input a folder, the
// output path a folder (it cannot be written), an output file left from an earlier run (it must
// be replaced by the answer, or emptied on a refusal), an input without read permission, and an
// output that cannot be written: the program runs under a file-size limit of zero, so that its
// first write of the answer fails (EFBIG, "File too large") on any machine without filling a disk;
// it must report that write, naming its output file, never end with status 0 and no answer.
enum class Files { normal, no_input, input_folder, output_folder, stale_output, unreadable_input, unwritable_output };
inline constexpr const char* kFilesNames[] = {"normal", "no input file", "the input a folder", "the output a folder",
                                              "an output file left from before", "the input unreadable", "the output unwritable"};

// What one program must do with one input.
struct Expectation {
  // Outside its contract: refuse with the line "PROGRAM: FILE: FAULT" (FILE is `file`, the input
  // unless the output is at fault), or stop at a documented assertion: `assertion` when one is
  // named, else any of its row's.
  std::optional<std::string> fault;
  std::string file;
  std::optional<std::string> assertion;
  bool may_give_up = false;          // zentrofa_sampler: a refusal is fine too
  bool admitted = true;              // inside its cost class (an input it must refuse always is)
  // A person's program judged as a contest judges (not --strict) gets what a contest's package
  // gives: the input in its canonical layout (contest.h), when that differs from the test's bytes,
  // and nothing past the contest's bounds or whose point is a lenient layout (`not_given` says why).
  std::optional<std::string> given;
  std::string not_given;
};
// `m` are the input's measures (tasks.h), taken once per test.
Expectation expectation(Task task, const std::string& input, const Measures& m, const Entrant& entrant, Files files = Files::normal);

// MEMORY: over its memory limit (stopped at it, or its peak above it), whatever it answered.
// IDLE: its CPU time stopped advancing while it had not ended (a blocked read, a sleep).
// FLAKY: the same input failed in some of its repeated runs and passed in others.
// SLOW: a program of the table answered right within its CPU-time limit, but in its least time over
// two runs past kSlowFactor times what its method costs on the input (Pace below).
enum class Verdict { ok, wrong, error, crash, timeout, memory, idle, flaky, slow };
inline constexpr const char* kVerdictNames[] = {"OK", "WRONG", "ERROR", "CRASH", "TIMEOUT", "MEMORY", "IDLE", "FLAKY", "SLOW"};
inline constexpr int kVerdictCount = 9;

// A slow-down is a fault. What a program's method costs on an input is the principal's CPU time on
// the same input times the ratio of the two methods' modelled costs there (method_ratio): measured
// beside it, on the same machine at the same load and in the same build, and not from a constant
// fitted on another machine. A program of the table that answers an input right takes at most
// kSlowFactor times that, or it is SLOW; runs under kSlowFloorSeconds of CPU are not judged (a
// process's start and a tiny input's reading are noise on a busy machine), nor inputs to refuse, nor
// a test where the principal did not answer right. The principal's time counts as kStartSeconds at
// least (a process's start). The factor stands well above the worst ratio the seventeen reach over
// `make` and the suite, loaded and sanitized (docs/crosscheck.md gives the figures).
inline constexpr double kSlowFactor = 20;
inline constexpr double kSlowFloorSeconds = 0.5;
inline constexpr double kStartSeconds = 0.002;

// How many times the principal's CPU time on an input of measures `m` the method of `program` takes
// there at most: its row's pace times the ratio of the cost classes' models (the benchmarks'
// fitted constants, bench/RESULTS.md), at least 1; the pace alone for a class of the principal's
// order. Cost: a few floating-point operations.
double method_ratio(const Program& program, const Measures& m);

// The principal's time on a test and what it makes of a program's there.
struct Pace {
  std::string principal;  // its name
  double principal_cpu = 0;
  double ratio = 1;       // method_ratio of the program judged
  double expected() const;  // max(principal_cpu, kStartSeconds) * ratio
};
// The reason of a SLOW verdict for a run of `cpu` seconds against `pace`; nothing when the run is
// under the floor or within the factor. "52.0x what its method costs here: 9.20 s of CPU against an
// expected 0.177 s (tips_sorted took 0.118 s, times 1.50 for the method; past 20x is SLOW)".
std::optional<std::string> slow_reason(double cpu, const Pace& pace);

// A failing program is run this many times in all on the input it failed, to tell a steady
// failure from one that comes and goes.
inline constexpr int kRepeats = 5;
// A program whose CPU time stops advancing for this long while it runs is stopped as idle.
inline constexpr double kIdleSeconds = 10;

struct Outcome {
  const Entrant* entrant = nullptr;
  Expectation expected;
  bool ran = false;
  bool stopped_early = false;  // not run: its program was stopped early (session.h, EarlyStop)
  bool answered = false;       // status 0 with an output file
  bool refused = false;        // a refusal or a documented assertion, in the convention's form
  std::string output;          // the output file (kept for the twin rule, cleared once judged)
  std::string shown;           // the answer as shown in tables
  std::string ended;           // "exit 0", "signal 6 (Aborted)", "CPU time limit (10.2 s of CPU)"
  std::string error_line;      // first line of standard error
  double cpu = 0;
  long rss = 0;
  std::int64_t memory_limit = 0;  // bytes: the limit this run was held to
  // A program of the table on an input it answered right: the principal's time there and the
  // method's ratio to it (kept for its runs repeated without the principal).
  std::optional<Pace> pace;
  Verdict verdict = Verdict::ok;
  std::string why;             // for a verdict other than OK
  // For a verdict other than OK: the kind of failure in fixed words, free of the test's figures
  // ("another answer", "a line end missing", "exit status 3", "signal 11", "memory limit"): the
  // failures of one program with the same verdict and kind have one cause and print as one block.
  std::string kind;
  // After repeats (FLAKY): the verdict of the failing runs, how many of how many failed, and how a
  // passing run ended.
  Verdict failing = Verdict::ok;
  int runs = 1, failed_runs = 0;
  std::string passing;
};

// One input and everything known about it: what the answer is and how each program ended.
struct Test {
  Task task;
  std::string input;
  // The answer without its line end: a bundled .ans, or the reference's; none for zentrofa, and none
  // when no program must answer.
  std::optional<std::string> answer;
  std::vector<Outcome> outcomes;  // one per entrant, in the entrants' order
  Files files = Files::normal;
  Measures measures{};            // the input's sizes (tasks.h): cost classes and memory limits
};

// A test of `input` for these entrants, with each one's expectation and the answer they must give.
Test prepare(Task task, std::string input, const std::vector<const Entrant*>& entrants, std::optional<std::string> answer = std::nullopt,
             Files files = Files::normal);

// Runs one entrant of a prepared test (skipped when outside its cost class). CPU-time limit: the
// table's, times `scale`; wall clock: a generous backstop. Thread-safe.
void run(const Test& test, Outcome& outcome, double scale);

// Judges every outcome of a test that has run.
void judge(Test& test);

// Runs every failing program of a judged test again (`every`: every program that ran), until each
// has run `repeats` times in all; one that fails in some runs and passes in others becomes FLAKY
// ("k of N runs failed"), shown with a failing run. Time-outs and idle runs, and a person's program's
// runs over its memory limit, are not repeated: each repeat would cost the whole limit. A SLOW run
// is run once more, whatever `repeats`, and judged by the faster of the two (on a busy machine a
// run only ever takes longer): SLOW when both are, else the faster run's outcome, OK.
// Thread-safe for distinct tests.
void repeat_failures(Test& test, int repeats, int jobs, double scale, bool every = false);


// How a run ended, as its outcome shows it: the runner's words, but a run over its memory limit
// with the limit as it was set and its peak rounded up ("64.6 MiB resident, limit 64 MiB"), never
// a figure at or under the limit it went past.
std::string ended(const runner::Result& r);

// The table of outcomes printed with a failure: program, how it ended, its answer, its verdict.
std::string outcome_table(const Test& test);

}  // namespace xc
