// Each program's slowest input, as a package holds it: the search (tools/search) finds, for each
// accepted and each too-slow program of a package, the valid input within the contest's bounds on
// which it takes the most CPU time; its findings are recorded in a checked-in table
// (tools/package/slowest.tsv), and the packager turns each row into a secret test by running the
// generator command the row gives. So a package follows from the tree and the seed alone, never from
// the machine's load at `make package`; `package --search SECONDS` runs the search afresh and
// rewrites the task's rows.
//
// The contestant-style solutions of tests/contestant are submissions of their task's package too,
// placed by the verdict the package's tests give them; they are listed here as programs of their own
// (not of the project's seventeen).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "package.h"

namespace package {

// The contestant solutions of `task` (tests/contestant/NAME.cpp), as programs outside the table of
// the seventeen: never principal, their cost class unknown to the project (fast).
const std::vector<const Program*>& contestants_of(Task task);
bool is_contestant(const Program& program);
// tests/contestant/NAME.cpp under `source_dir`.
std::string contestant_source(const std::string& source_dir, const Program& program);
// A program of `task` by name, the seventeen's or a contestant's; nothing for another name.
const Program* program_named(Task task, const std::string& name);

// One row of the table: what the search found for one program.
struct SlowestRow {
  int line = 0;            // its line in the file (for errors), 0 when not read from one
  std::string task;        // "tips"
  std::string program;     // "tips_set", "tips_hash"
  std::string folder;      // the program's folder when it was searched: accepted or time_limit_exceeded
  std::string command;     // the generator command without its folder: "gen_tips --seed 7 --pairs 1000000 --shape equal"
  double cpu = 0;          // the CPU seconds measured on it (the median of three runs)
  double limit = 0;        // the CPU-time limit a run had in the search
  // The principal's CPU seconds on it (under its own limit, programs.h); none when it did not answer
  // within that limit.
  std::optional<double> principal;
  double budget = 0;       // the search's wall-clock budget, seconds
  std::string date;        // "2027-01-04"
};

// The table's header line and its path in the tree.
inline constexpr const char* kSlowestHeader = "task\tprogram\tfolder\tcommand\tcpu\tlimit\tprincipal\tbudget\tdate";
std::string default_slowest_table(const std::string& source_dir);  // SOURCE_DIR/tools/package/slowest.tsv

// Reads the table (lines starting with '#' are comments). Throws std::runtime_error "PATH:LINE:
// why" for a row that is malformed: a field count other than 9, a number that is not one, a
// folder other than accepted and time_limit_exceeded, an unknown task, or the header missing; and
// a file that cannot be read. An empty file is an empty table.
std::vector<SlowestRow> read_slowest(const std::string& path);
// The table's text: its comment, the header, the rows in the order given.
std::string slowest_text(const std::vector<SlowestRow>& rows);

// Whether a row's input joins the secret data: an accepted program's slowest does (the limit is
// measured on it, and where it takes the program past the limit it is what makes the program
// fail), unless the principal itself takes more than the most a package's limit may be there, or
// does not answer within its own limit: then the package's bounds admit an input its principal
// cannot answer within a contest's limit, and no package could hold it (the row records it). A
// time_limit_exceeded program's row does not join, as the package's other tests made that program
// fail already when it was searched (the row records how slow the search made it, against a cap).
// So a package holds one more input of up to 20 MB only where it changes what the package measures.
bool joins(const SlowestRow& row);

// The secret tests of `task`'s rows that join: each command run as the generator of the task at
// `tool_dir`/gen_TASK (no shell; the command's first word must be gen_TASK), its output in its
// contest form; rows with the same bytes give one test whose line names every program. Every row
// of the task is checked so, those that join no package too. Throws
// std::runtime_error naming the file and line for an unknown program of the task, a generator that
// refuses the parameters (its message), or an input outside the contest's bounds. `scratch`: a
// folder for the generator's output.
std::vector<Test> slowest_tests(Task task, const std::vector<SlowestRow>& rows, const std::string& table_path, const std::string& tool_dir,
                                const std::string& scratch);

// Adds the slowest tests to `secret`: one whose bytes a secret test has already is not added again,
// its line appended to that test's instead (so every row's program is named by the test it became).
void add_slowest(std::vector<Test>& secret, std::vector<Test> slowest);

// What the search measured, as a row's test says it: "tips_set 0.412 s of CPU under a limit of
// 2 s (the principal 0.21 s; accepted, searched 60 s on 2027-01-04)".
std::string slowest_line(const SlowestRow& row);

}  // namespace package
