// The program runner: runs one program in a fresh temporary folder that holds the given task
// files, under a CPU-time limit, a memory limit, an idle watch and a wall-clock backstop, and
// reports how it ended, what it wrote to its standard streams, every entry left in the folder, its
// CPU time and its peak memory.
//
// A run is its process tree: the program and every process it starts, directly or not, including
// one that leaves the process group or session (setsid) or whose parent ends first. The CPU time
// is the tree's, the memory its resident total, and when the run ends, however it ends (a normal
// exit too), every process of the tree is killed and reaped: nothing a solution starts outlives its
// run, and nothing it leaves holding a standard stream keeps the run waiting. The runner follows
// the tree without cgroups: its trampoline is a child subreaper, so orphans of the tree come back to
// it, and the tree is read from /proc (see runner_exec.cpp).
//
// Used by the tests and by every tool (cross-checker, benchmark), so that no program ever runs in
// the source tree. Safe to call from several threads at once: each call has its own folder and
// child process; the only shared state is the registry of runs in progress that stop_all() ends
// (one mutex, taken twice a run).
//
// The runner's own trouble (no scratch space, a failed spawn, a file it cannot write or read back)
// is thrown as SetupError and never reported as the program's failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

// What the folder holds before the program starts.
struct Folder {
  std::map<std::string, std::string> files;        // name -> bytes (regular files)
  std::map<std::string, std::string> links;        // name -> link target, e.g. "/dev/full"
  std::vector<std::string> directories;            // empty folders, e.g. an unreadable "x.in"
  // Names of `files` left with no permissions at all (mode 000): unreadable, except to root.
  std::vector<std::string> unreadable;
  // The name of one of `files` to connect as the program's standard input; nothing: /dev/null.
  std::optional<std::string> standard_input;
};

// The wall-clock backstop of a run under `cpu_seconds` of CPU: four times the CPU limit and 30 s
// more, which no loaded machine reaches for a run within its CPU time.
inline double backstop_seconds(double cpu_seconds) { return 4 * cpu_seconds + 30; }

struct Limits {
  // CPU time (user + system) the whole process tree may use; 0 for none. Sampled on the tree while
  // it runs (every 50 ms) and the run ended past it; set on each process as the kernel's backstop
  // (RLIMIT_CPU, a second past the limit rounded up); and checked again on the measured time of
  // the tree, so a program past it is reported as timed out however long it took on the clock: a
  // busy machine never makes a correct program fail.
  double cpu_seconds = 0;
  // The wall-clock backstop: the run is ended past this. A backstop only, far past what any run
  // within its CPU time takes on a loaded machine: a limit on the clock fails correct programs
  // on a busy one (CI runs beside its own busy loops).
  double wall_seconds = 600;
  std::size_t stack_bytes = std::size_t{256} << 20;  // the programs' call-stack reserve
  // Resident size the run is judged on, for the whole tree; 0 for none. The tree's resident total
  // is sampled while it runs (every 50 ms, every 10 ms once it holds half of it): the run is ended
  // as soon as a sample exceeds it, and judged again, once it ended, on the larger of the sampled
  // peak and the largest peak the kernel measured for one of its processes.
  std::int64_t memory_bytes = 0;
  // Address-space limit (RLIMIT_AS) set on each process of the tree, so that a large allocation
  // fails at once instead of being sampled after the fact; 0 for none. Set it in a normal build
  // only: a sanitized program reserves terabytes of address space and cannot run under any such limit.
  std::int64_t address_space_bytes = 0;
  // Stops a tree that waits instead of computing (a blocked read, a sleep); 0 for off. Idle: over
  // the last idle_seconds of wall time no sample saw a process of the tree running or ready to run
  // (state R) or in disk wait (D), and the tree's CPU time advanced by less than 2% of that window.
  // A program that waits for a CPU on a busy machine is in state R, so load never makes a correct
  // program idle. A process is judged on its main thread's state: one whose main thread waits
  // while its other threads compute is still judged by its CPU time.
  double idle_seconds = 0;
  // File-size limit (RLIMIT_FSIZE) on each process of the tree, in bytes; nothing (the default) for
  // none, 0 to let no byte be written to a file. SIGXFSZ is ignored in the program, so a write
  // past the limit fails with EFBIG instead of killing it, and the program can report it. The
  // standard streams the runner captures are not files of the program's and stay writable.
  std::optional<std::int64_t> file_size_bytes;
};

struct Result {
  bool timed_out = false;     // past the CPU-time limit or the wall-clock backstop
  bool out_of_cpu = false;    // timed out by the CPU-time limit
  // Past the memory limit: killed for it while running, or its measured peak exceeds it, or it
  // failed (abnormal end or non-zero status) after an allocation failed under the address-space
  // limit (see allocation_failed).
  bool out_of_memory = false;
  bool idle = false;          // stopped by the idle watch (then timed_out stays false)
  bool exited = false;        // ended through exit/return (then `status` holds the status)
  int status = -1;            // exit status when `exited`
  int signal = 0;             // terminating signal when not `exited` (SIGKILL or SIGXCPU after a time-out)
  std::string standard_error;
  std::string standard_output;
  // Every entry left in the folder: regular files with their bytes. Links and other entries are
  // listed in `others` and never followed (a link to /dev/full must not be read).
  std::map<std::string, std::string> files;
  std::vector<std::string> others;
  double cpu_seconds = 0;     // user + system time of the whole process tree
  double wall_seconds = 0;
  // Peak resident size of the tree: the larger of its resident total as sampled (when a limit had
  // it sampled) and the largest peak the kernel measured for one of its processes.
  long peak_rss_kib = 0;
  double cpu_limit_seconds = 0;                // the limits the run was judged on, for how_it_ended
  std::int64_t memory_limit_bytes = 0;
  std::int64_t address_space_limit_bytes = 0;

  bool exited_with(int s) const { return exited && status == s; }
  // The bytes of a regular file left in the folder, or nothing if there is none by that name.
  std::optional<std::string> file(const std::string& name) const;
  // True when the standard error holds an AddressSanitizer or UBSan report.
  bool sanitizer_report() const;
  // One line for logs, every figure in three significant figures: "exit 0", "exit 1",
  // "signal 6 (Aborted)", "CPU time limit (2.00 s of CPU)" (at least the limit: a run measured at
  // 1.99778 s under a 2 s limit shows 2.00), "wall-clock limit (40.0 s)",
  // "memory limit (700 MiB resident, limit 64.0 MiB)",
  // "memory limit (an allocation failed under the 64.0 MiB address-space limit)",
  // "idle (0.0100 s of CPU in 10.1 s)", "idle (0 s of CPU in 10.1 s)".
  std::string how_it_ended() const;
};

// The runner itself could not do its part: create its folder, write an input file, open the
// capture files, start the program, read back what the program left, or its scratch disk is full.
// The message names the path and the system's reason. Never the program's fault.
struct SetupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by run() once stop_all() has been called.
struct Stopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs `program` (an absolute path) with no arguments in a new folder under scratch_root() laid
// out as `folder`, and removes the folder afterwards, whatever happens. Standard input is
// /dev/null unless `folder.standard_input` names one of its files. When it returns, every process
// of the run's tree has ended and been reaped.
// Sanitizer runtimes are told to exit with status 99 (not 1, which the programs use for a refusal)
// unless ASAN_OPTIONS or UBSAN_OPTIONS are already set.
// Throws SetupError when the run could not be set up or read back, or when the scratch folder's
// disk has less than 1 MiB free after the run (the program's writes may have been cut short);
// Stopped when stop_all() was called before or during the run; std::invalid_argument when
// `folder.standard_input` is not one of its files; std::runtime_error when `program` does not exist.
Result run(const std::string& program, const Folder& folder, const Limits& limits = {});

// True when a standard error names a failed allocation: "std::bad_alloc", "MemoryError",
// "Cannot allocate memory" or "cannot allocate".
bool allocation_failed(const std::string& standard_error);

// Where runs make their folders: $TMPDIR, or /tmp when it is unset or empty.
std::string scratch_root();

// Makes a probe folder in scratch_root(), writes a few KiB into a file there and removes both;
// throws SetupError naming the path and the reason when any step fails. Cheap (a few system calls):
// tools call it before a long series of runs.
void check_scratch();

// Marks the runner stopped and ends every run in progress with its whole process tree; those
// runs, and every later one, throw Stopped. For a thread that received SIGINT or SIGTERM through
// sigwait, not for a signal handler (it takes a mutex). Sticky for the life of the process.
void stop_all();
// For a caller about to end its own process before its runs have returned (a second interrupt, a
// stop that takes too long): stops the runner as stop_all() does, kills the tree of every run in
// progress from here as well, and waits until every call of run() in progress has returned (its
// tree ended and reaped, its folder removed), up to `seconds`. Returns how many had not by then
// (0: nothing of any run is left). Ending the process without it orphans the trampolines, and
// what they are still ending (a sanitized program's teardown, seconds on a loaded machine)
// outlives the caller, as do the runs' folders. Safe beside runs in progress, as long as the
// threads that called run() can get on (it returns only when they did); not from a signal handler.
int end_all_for_exit(double seconds);
// True once stop_all() has been called (and not undone by resume_for_tests).
bool stopped();
// Undoes stop_all(), so that a test can go on running after testing it. Not for tools.
void resume_for_tests();

}  // namespace runner
