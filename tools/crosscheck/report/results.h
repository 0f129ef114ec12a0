// The records of a cross-checker run: every judged test with every program's outcome on it, and
// every failure as it was printed. They feed the HTML report (html.h), are written to a results
// folder (--results DIR) by each shard of a split run, and are read back and joined by --merge.
//
// File: DIR/results.tsv, one record a line, fields separated by tabs; a field's backslashes, tabs
// and line ends are escaped (\\, \t, \n), so any bytes survive. The first line names the format,
// the last is "end" (a file without it was cut short and is refused). Size: about 45 bytes per
// run (the default run: 11,020 runs, 480 KB), so a million tests of four programs write some 180 MB.
// Memory: the records stay in memory until the run ends, about 400 bytes per test of four programs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "judge.h"

namespace xc {

enum class Origin;  // session.h
struct Context;
struct Failure;

// One program's run on one test.
struct RunRecord {
  bool ran = false;            // false: outside its cost class, not run
  int verdict = 0;             // index into kVerdictNames
  bool answered = false, refused = false;
  double cpu = 0;              // seconds
  long rss = 0;                // peak memory, KiB
  double cpu_limit = 0;        // seconds: the table's limit times --time-scale
  std::int64_t memory_limit = 0;  // bytes: the program's limit for this input's size
  std::string why;             // for a verdict other than OK
};

// One judged test.
struct TestRecord {
  Task task = Task::buckets;
  int origin = 0;       // index into kOriginNames
  long index = 0;       // the random test's number; the example's position among its task's
  std::string what;     // the example's name, the shape ("crlf", "57 items", "level 2"), the case of the
                        // files themselves, the mutation
  std::vector<RunRecord> runs;  // one per entrant, in the entrants' order
  bool failed() const;
};

// A failure as report_failure printed it.
struct FailureRecord {
  Task task = Task::buckets;
  int origin = 0;
  long index = 0;
  std::string header;     // "FAILURE tips valid test 3 (limit: ...)"
  std::string blame;      // "  tips_sorted WRONG: ..." lines
  std::string input;      // excerpt of the input (excerpt() below)
  std::string shrunk;     // excerpt of the shrunk input; empty when not shrunk
  std::string outcomes;   // the outcome table (on the shrunk input when there is one)
  std::string reproduce;  // the command that replays it
  std::string keep;       // the command that keeps its input as an example; empty for an example or
                          // the files themselves, which have no saved input
};

// What a run was asked to do: shards of one run agree on all of it but the shard number.
struct RunHeader {
  std::uint64_t seed = 0;
  std::optional<long> tests;  // --tests; none: a time budget
  double seconds = 0;         // the run's own length
  int shard = 1, shards = 1;
  bool keep_going = false;
  double time_scale = 1;
  std::map<Task, long> designed;  // the designed tests given to this run (a shard's share), by task
  std::map<Task, std::vector<std::string>> programs;  // the entrants of each task, in order
};

struct Results {
  RunHeader header;
  std::vector<TestRecord> tests;
  std::vector<FailureRecord> failures;
  std::map<std::string, long> blamed;  // as Context::blamed: program (or "(the judges)") -> failing tests
};

// The counts of one task's tests, the one definition that the console, results.tsv, a merge and
// the page all show: a test counts when some program of the run was given it (ran); a test that
// came up but went to no program (each must refuse it and none is held to refusals, or its cost
// class keeps it from all) is counted apart, as `ungiven`, never among the tests. Runs and verdicts
// count the runs that happened, a verdict by its index in kVerdictNames, so that a new verdict is
// counted with no new code. Invariants: the origins sum to `tests`, the verdicts to `runs`.
struct Counts {
  long tests = 0;
  std::array<long, 4> by_origin = {};  // indexed by Origin (kOriginCount of them)
  long runs = 0;
  std::array<long, kVerdictCount> verdicts = {};
  long failing = 0;                    // tests with a failing run
  long ungiven = 0;
  void add(const TestRecord& t);
  bool operator==(const Counts&) const = default;
};

// The counts of `task` over the records of a run or a merge. Cost: one pass over the records.
Counts task_counts(const Results& r, Task task);

// The first `lines` lines of a text, each cut at 120 bytes, unprintable bytes shown as \xNN (as in
// refusals), "..." when more follow.
std::string excerpt(const std::string& text, std::size_t lines = 12);

// The record of a judged test: what it is and each program's outcome with its limits.
TestRecord test_record(const Context& cx, const Failure& f);

// Counts a judged test in the tallies of `cx` (its programs' runs and verdicts, the tests of its
// task, what its stream reached); `names` are its task's entrants in the order of its runs. A run
// counts each test as it is judged, a merge each record it reads. Not thread-safe: the caller locks.
void count_test(Context& cx, const TestRecord& t, const std::vector<std::string>& names);

// Writes DIR/results.tsv (and DIR itself); the system's reason when it cannot, else nothing. The
// file of a run that did not finish (interrupted, or the machine's trouble) has no "end" line, so
// that a merge refuses it rather than count its tests as the whole share.
std::optional<std::string> write_results(const Results& r, const std::string& dir, bool finished = true);

// Why `file` could not be written, or nothing: opened for writing as it is (an existing file is
// left unchanged) or created and removed again, so that a check leaves no file behind.
std::optional<std::string> cannot_write_file(const std::string& file);

// `crosscheck --merge DIR...`: reads each shard's results, refuses shards of different runs and
// names a missing or duplicated shard (status 2), then prints the failures and the summary of the
// whole run (status 0 or 1 as a single run) and writes the report when --html is given.
int merge(Context& cx);

// The end of a run or a merge: fills the records' header (a run), writes --results and --html, and
// prints their paths. A file that could not be written is said on the last line
// ("crosscheck: --html FILE: cannot write: REASON"), never after it. Returns `status`, or 2 when a
// file asked for could not be written on a run that found no failure.
int finish(Context& cx, int status, double seconds);

}  // namespace xc
