// The program runner: runs one program in a fresh temporary folder that holds the given task
// files, under a CPU-time limit and a wall-clock backstop, and reports how it ended, what it wrote to its standard streams,
// every entry left in the folder, its CPU time and its peak memory.
//
// Used by the tests and by every tool (cross-checker, benchmark), so that no program ever runs in
// the source tree. Safe to call from several threads at once: each call has its own folder and
// child process and touches no shared state.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// What the folder holds before the program starts.
struct Folder {
  std::map<std::string, std::string> files;        // name -> bytes (regular files)
  std::map<std::string, std::string> links;        // name -> link target, e.g. "/dev/full"
  std::vector<std::string> directories;            // empty folders, e.g. an unreadable "x.in"
  // A file of the folder connected as standard input (its name, e.g. "tips.in"); else /dev/null.
  std::optional<std::string> standard_input;
};

struct Limits {
  // CPU time (user + system) the program may use; 0 for none. Enforced by the kernel (RLIMIT_CPU,
  // whole seconds, rounded up) and checked again on the measured time, so a program past it is
  // reported as timed out however long it took on the clock: a busy machine never makes a correct
  // program fail.
  double cpu_seconds = 0;
  double wall_seconds = 20;                        // backstop: killed (SIGKILL) past this
  std::size_t stack_bytes = std::size_t{256} << 20;  // the programs' call-stack reserve
};

struct Result {
  bool timed_out = false;     // past the CPU-time limit or the wall-clock backstop
  bool out_of_cpu = false;    // timed out by the CPU-time limit
  bool exited = false;        // ended through exit/return (then `status` holds the status)
  int status = -1;            // exit status when `exited`
  int signal = 0;             // terminating signal when not `exited` (SIGKILL or SIGXCPU after a time-out)
  std::string standard_error;
  std::string standard_output;
  // Every entry left in the folder: regular files with their bytes. Links and other entries are
  // listed in `others` and never followed (a link to /dev/full must not be read).
  std::map<std::string, std::string> files;
  std::vector<std::string> others;
  double cpu_seconds = 0;     // user + system time of the child
  double wall_seconds = 0;
  long peak_rss_kib = 0;      // peak resident set size of the child

  bool exited_with(int s) const { return exited && status == s; }
  // The bytes of a regular file left in the folder, or nothing if there is none by that name.
  std::optional<std::string> file(const std::string& name) const;
  // True when the standard error holds an AddressSanitizer or UBSan report.
  bool sanitizer_report() const;
  // One line for logs: "exit 0", "exit 1", "signal 6 (Aborted)", "CPU time limit 10 s",
  // "wall-clock limit 40 s".
  std::string how_it_ended() const;
};

// Runs `program` (an absolute path) with no arguments in a new folder under $TMPDIR (or /tmp)
// laid out as `folder`, and removes the folder afterwards. Standard input is /dev/null, or the
// folder's `standard_input` file.
// Sanitizer runtimes are told to exit with status 99 (not 1, which the programs use for a refusal)
// unless ASAN_OPTIONS or UBSAN_OPTIONS are already set.
// Throws std::runtime_error only when the run itself could not be set up (no folder, no fork).
Result run(const std::string& program, const Folder& folder, const Limits& limits = {});

}  // namespace runner
