// The cross-checker's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tasks.h"

namespace xc {

// A person's program: --program NAME=PATH (or --program PATH: NAME is PATH's file name without its
// extension). `path` is what runs (absolute): PATH itself, or what
// own.cpp made of a source (a compiled .cpp, a wrapper around a .py); `source` is PATH as given.
struct OwnProgram {
  std::string name, path;
  Task task;
  std::string source;
};

struct Options {
  std::optional<std::string> programs_dir;
  std::vector<OwnProgram> own;
  std::vector<std::string> only;  // empty: every program found
  // --with-task-programs: the task's own programs run beside a person's programs under new names
  // (without it, or an --only naming them, a person's programs run alone).
  bool with_task_programs = false;
  std::vector<Task> tasks;        // empty until parsed: every task
  std::optional<long> tests;
  double seconds = 0;             // budget of the random tests, after the designed ones
  std::uint64_t seed = 0;
  int jobs = 1;
  std::string failures_dir = "failures";
  std::string examples_dir;
  double time_scale = 1;
  double shrink_seconds = 0;
  bool keep_going = false;
  std::optional<std::string> replay;
  int repeat = 1;                 // with --replay: runs of each program (FLAKY when they differ)
  std::string self = "crosscheck";
  std::string start_dir;          // where the run was started: printed commands cd there first
  std::string command;            // the flags that choose programs, for replay commands
  // A person's programs (own.h): standard streams in place of the task files, the whole contract
  // (refusals included) in place of valid inputs only, their own limits, extra compiler flags.
  bool stdio = false;
  bool strict = false;
  std::optional<double> cpu_limit;      // seconds
  std::optional<long> memory_limit;     // MiB
  std::vector<std::string> cxxflags;    // after -O2 -std=c++20, one flag a word
  // --slowest SECONDS: after the designed tests, each --program gets a search for its slowest input
  // (tools/search) with this wall-clock budget; none: no search.
  std::optional<double> slowest;
  // The interpreter of a .py --program: --python (absolute, checked to be an executable file), else
  // set by prepare_own() to what python3 on the PATH names as its executable; empty when no .py
  // program is in the run.
  std::optional<std::string> python;    // --python
  std::string interpreter;
  // --keep FILE --name NAME: copy FILE into the examples folder (keep.cpp) instead of checking.
  std::optional<std::string> keep;
  std::string keep_name;
  bool examples_given = false;          // --examples on the command line, repeated in --keep commands
  int shard = 1, shards = 1;      // --shard I/N: this run is part I of N of the same tests
  std::optional<std::string> results_dir;  // --results DIR: the records of every test and failure
  std::optional<std::string> html;         // --html FILE: the report page
  std::vector<std::string> merge;          // --merge DIR...: join the results of a split run
};

// Parses the command line; prints help (status 0) or one line of usage error (status 2) and exits.
Options parse_options(int argc, char** argv);

// The NAME of --program PATH: PATH's file name without its extension, in the letters a NAME may
// hold ("tips_quicksort.cpp": tips_quicksort; other bytes become '_').
std::string program_name_of(const std::string& path);

// The CPUs this process may run on (its affinity mask), at least 1.
int usable_cpus();

// The time limits' factor of this build: a sanitized build runs several times slower.
double build_scale();
// Whether this build (and so the programs built with it) runs under the sanitizers.
bool sanitized_build();

}  // namespace xc
