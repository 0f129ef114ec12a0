// The cross-checker's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tasks.h"

namespace xc {

// A person's program: --program NAME=PATH.
struct OwnProgram {
  std::string name, path;
  Task task;
};

struct Options {
  std::optional<std::string> programs_dir;
  std::vector<OwnProgram> own;
  std::vector<std::string> only;  // empty: every program found
  std::vector<Task> tasks;        // empty until parsed: every task
  std::optional<long> tests;
  double seconds = 0;             // budget of the whole run, examples included
  std::uint64_t seed = 0;
  int jobs = 1;
  std::string failures_dir = "failures";
  std::string examples_dir;
  double time_scale = 1;
  double shrink_seconds = 0;
  bool keep_going = false;
  std::optional<std::string> replay;
  std::string self = "crosscheck";
  std::string command;            // the flags that choose programs, for replay commands
  int shard = 1, shards = 1;      // --shard I/N: this run is part I of N of the same tests
  std::optional<std::string> results_dir;  // --results DIR: the records of every test and failure
  std::optional<std::string> html;         // --html FILE: the report page
  std::vector<std::string> merge;          // --merge DIR...: join the results of a split run
};

// Parses the command line; prints help (status 0) or one line of usage error (status 2) and exits.
Options parse_options(int argc, char** argv);

// The CPUs this process may run on (its affinity mask), at least 1.
int usable_cpus();

// The time limits' factor of this build: a sanitized build runs several times slower.
double build_scale();

}  // namespace xc
