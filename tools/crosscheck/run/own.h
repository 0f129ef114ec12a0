// A person's own programs (--program NAME=PATH): made runnable before anything runs (a C++ source
// compiled, a Python script wrapped, a path checked), told how to take their input (task files or
// --stdio), what they are held to (valid inputs only unless --strict) and their limits, and tried
// once on a small valid input so that a program that writes its answer elsewhere is told so once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "judge.h"
#include "options.h"

namespace xc {

struct Context;

// Checks --programs and every --program path and makes each runnable: a .cpp/.cc/.cxx compiled into
// `<build>/own/NAME` (again only when the source, the compiler or the flags changed), a .py wrapped
// by `<build>/own/NAME` (a shell script that execs the interpreter on it: --python, else the one
// python3 on the PATH names as its executable, asked once and kept in Options::interpreter),
// anything else must be an
// executable file. Sets each OwnProgram's `path` to what runs. On a mistake prints one line
// "crosscheck: ..." (after the compiler's own messages) and exits with status 2.
void prepare_own(Options& o);

// Sets what the options say about a person's programs on the entrants of every task: --stdio on
// every --program, and on those beside the task's programs (not under a table name) their own
// limits and, unless --strict, valid inputs only and a contest judge's comparison (tokens, standard
// error not judged).
void apply_own(const Options& o, std::vector<Entrant>& entrants);

// Runs each --program once on a small valid input of its task. A program that exits 0 without
// writing TASK.out (or, under --stdio, writes TASK.out and nothing on standard output), or that
// cannot be started, is told so in one line; status 2. Cost: one run per --program.
void preflight(Context& cx);

// The CPU-time limit of one run of `e` in seconds, before --time-scale: --cpu-limit for a program
// beside the task's programs, else its row's.
double cpu_limit_seconds(const Entrant& e);

// The memory limit of one run of `e` on an input of `size` items (tasks.h measure()). A table program: its row's (programs.h). A person's
// program: --memory-limit, else the larger of the principal program's limit for this input and
// 1024 MiB (the principal's limit models its own method, too tight for an arbitrary solution: an
// interpreter's solution of the largest generated tests holds about 250 MiB).
std::int64_t memory_limit_bytes(const Entrant& e, std::optional<std::int64_t> size, bool sanitized);

// For the run's first line: the CPU-time and memory limits a person's program (under a new name)
// gets a run, and the flags that set a contest's; empty when there is none.
std::string own_limits(const Context& cx);

// The CPU time of the task's principal program on `input`: the one in this run, else the one built
// beside this tool (build/bin); none when there is none or it did not answer. Cost: one run.
std::optional<double> principal_cpu(const Context& cx, Task task, const std::string& input);

// --slowest SECONDS: for each --program of the run (in shard 1 of a split run), after the designed
// tests and before the random ones, the search of tools/search for its slowest valid input, with
// that wall-clock budget, under the program's own CPU-time and memory limits (times --time-scale),
// within the bounds it is judged under: the contest's for a program judged as a contest judges
// (not --strict), the task's otherwise, and a table program's own contract for a --program under a
// table name. Prints one block per program: the input's CPU time (the median of three runs)
// against the limit, the principal's time on it, how it was found, the generator command that
// rebuilds it byte for byte and where it is saved (a folder of its own under --failures). Past the
// limit (TIMEOUT in two of three runs) it is a failure of the program: blamed, kept for --results
// and the page; within it, information. A program stopped early (session.h, EarlyStop) is not
// searched. An interrupt ends the search at once: the slowest input so far is printed and saved.
// Cost: the budget per program, then at most 6 runs of it and one of the principal.
void slowest_inputs(Context& cx);

// One line for the summary: how a --program was run and under which limits; empty for the others.
std::string own_summary(const Entrant& e, const Options& o, double time_scale);

}  // namespace xc
