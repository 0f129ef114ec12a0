// crosscheck: runs the programs of each task on the bundled examples, generated valid inputs and
// malformed ones, and judges every run alone against the validator and the reference judge (the
// checker for zentrofa). `crosscheck --help` explains every flag; README shows the whole flow.
//
// Files, by folder:
//   design/  levels.cpp (the streams' order, the size levels, shrinking's smaller parameters),
//            shapes_TASK.cpp (each task's named shapes), mutations.cpp (malformed inputs, as a
//            table), tasks.cpp (cost classes, inputs taken apart)
//   run/     options.cpp (the command line), judge.cpp (running and judging one program on one
//            input), phases.cpp (the designed tests, random tests, replay), shrink.cpp, own.cpp (a
//            person's programs: sources compiled, scripts run on the real interpreter, --stdio,
//            their contract and limits, --slowest's search for their slowest input), stop.cpp (an
//            interrupting signal or the machine's trouble ends the run)
//   report/  report.cpp (failures, one block per cause, and the summary), results.cpp (the records
//            of a run, their file, --merge), html.cpp (the report page), keep.cpp (--keep, failure
//            folders never reused, commands that work from any folder)
//
// Cost: the designed tests run in full first (their count is fixed by the tables of levels.h and
// mutations.h, and by the examples); with --slowest, the search's budget for each person's program
// (and at most seven runs more) after them; the budget (--seconds, or --tests) bounds the random
// tests after that; every run is bounded by its CPU-time limit and every shrink by its own deadline.
// Memory: the designed tests' inputs, all prepared at once (some tens of MB), then the inputs of
// the random tests in flight.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "runner.h"
#include "keep.h"
#include "own.h"
#include "session.h"
#include "stop.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

std::string names(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& n : list) out += (out.empty() ? "" : ", ") + n;
  return out;
}

[[noreturn]] void nothing_to_check(const std::string& why) {
  std::printf("crosscheck: nothing to check: %s\n", why.c_str());
  std::exit(2);
}

bool wanted(const Options& o, const std::string& name) {
  return o.only.empty() || std::find(o.only.begin(), o.only.end(), name) != o.only.end();
}

// Whether a person's program under a new name is among the task's: then the task's own programs
// run only when asked (--with-task-programs, or --only naming them); the answers come from the
// reference judge (the checker for zentrofa) either way.
bool own_alone(const Options& o, Task task) {
  return !o.with_task_programs && std::any_of(o.own.begin(), o.own.end(), [&](const OwnProgram& q) {
           return q.task == task && !programs::find_program(q.name) && wanted(o, q.name);
         });
}

bool named_in_only(const Options& o, const std::string& name) { return std::find(o.only.begin(), o.only.end(), name) != o.only.end(); }

// Where the task's programs come from: --programs, else (asked for beside a person's programs) the
// folder of programs built beside this tool (build/tools/crosscheck -> build/bin).
std::optional<std::string> programs_folder(const Options& o) {
  if (o.programs_dir) return o.programs_dir;
  if (!o.with_task_programs && o.only.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return (self.parent_path().parent_path() / "bin").string();
}

// The programs of a task: the table's found in the programs folder (or given by --program under
// their name), then a person's programs under the principal's row. Says which table programs are
// missing.
std::vector<Entrant> find_entrants(const Options& o, Task task, std::vector<std::string>& missing) {
  std::vector<Entrant> out;
  const bool alone = own_alone(o, task);
  const std::optional<std::string> folder = programs_folder(o);
  for (const Program* p : programs::programs_of(task)) {
    const std::string name(p->name);
    if (!wanted(o, name)) continue;
    auto own = std::find_if(o.own.begin(), o.own.end(), [&](const OwnProgram& q) { return q.name == name; });
    if (own != o.own.end()) {
      out.push_back({name, p, own->path, false});
      continue;
    }
    if (!folder || (alone && !named_in_only(o, name))) continue;
    const fs::path path = fs::absolute(fs::path(*folder) / name);
    if (access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path)) out.push_back({name, p, path.string(), false});
    else missing.push_back(name);
  }
  for (const OwnProgram& q : o.own)
    if (q.task == task && !programs::find_program(q.name) && wanted(o, q.name)) out.push_back({q.name, &programs::principal_of(task), q.path, true});
  return out;
}

void find_all_entrants(Context& cx) {
  const Options& o = cx.options;
  std::vector<std::string> missing;
  for (Task task : o.tasks) {
    std::vector<std::string> missing_here;
    cx.entrants[task] = find_entrants(o, task, missing_here);
    const std::string t(programs::task_name(task));
    if (cx.entrants[task].empty()) {
      if (!o.only.empty()) nothing_to_check("--only leaves no program of " + t);
      nothing_to_check((o.programs_dir ? *o.programs_dir : std::string("--program")) + " holds no program of " + t + " (" + names(programs::names_of(task)) + ")");
    }
    missing.insert(missing.end(), missing_here.begin(), missing_here.end());
  }
  if (!missing.empty()) std::printf("missing in %s (skipped): %s\n", programs_folder(o).value_or("").c_str(), names(missing).c_str());
}

// A flag's number as the command line gave it: the shortest text that reads back as the same
// double ("2", "0.5"), not std::to_string's six decimals.
std::string exact(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// The flags that choose the programs, repeated in every replay command.
std::string program_flags(const Options& o) {
  std::string flags;
  if (o.programs_dir) flags += " --programs " + shell_word(*o.programs_dir);
  for (const OwnProgram& q : o.own) flags += " --program " + shell_word(q.name + "=" + q.source);
  if (o.time_scale != build_scale()) flags += " --time-scale " + exact(o.time_scale);
  if (o.python) flags += " --python " + shell_word(*o.python);
  if (o.stdio) flags += " --stdio";
  if (o.strict) flags += " --strict";
  if (o.with_task_programs) flags += " --with-task-programs";
  if (o.cpu_limit) flags += " --cpu-limit " + exact(*o.cpu_limit);
  if (o.memory_limit) flags += " --memory-limit " + std::to_string(*o.memory_limit);
  std::string cxxflags;
  for (const std::string& w : o.cxxflags) cxxflags += (cxxflags.empty() ? "" : " ") + w;
  if (!cxxflags.empty()) flags += " --cxxflags " + shell_word(cxxflags);
  return flags;
}

// SIGINT and SIGTERM are taken by one thread (blocked in all others, which inherit the mask): the
// first ends every program in flight and lets the phases stop and the summary print; if that takes
// more than 1.8 s (the promise is 2), or at a second signal, the process ends with the same status
// as soon as every program in flight has ended whole (runner::end_all_for_exit: a killed sanitized
// program can take seconds to go on a loaded machine, and nothing of a run may outlive the tool).
//
// A forced exit and the normal one never overlap: once main is done (exiting, taken under
// exit_mutex), a forced exit does nothing and the process ends by its own exit, with the status
// the run gave; a forced exit under way holds the mutex, so main waits for it. Otherwise a second
// signal during the normal exit's work (a sanitized build's leak check at exit starts a tracer
// process of its own) would end the tool in the middle of it and leave that process behind.
std::mutex exit_mutex;
bool exiting = false;

void forced_exit(int signal, bool before_summary) {
  const std::lock_guard<std::mutex> lock(exit_mutex);
  if (exiting) return;
  if (before_summary) {
    std::fprintf(stdout, "\ncrosscheck: interrupted by %s; stopped before the summary\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    std::fflush(stdout);
  }
  runner::end_all_for_exit(60);
  _exit(128 + signal);
}

void watch_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) return;
    stop_for_signal(signal);
    std::thread([signal] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1800));
      forced_exit(signal, true);
    }).detach();
    int again = 0;
    if (sigwait(&set, &again) == 0) forced_exit(signal, false);
  }).detach();
}

// Why `dir` cannot hold the failures (a path under a plain file, no permission, a full disk), or
// nothing: makes the folder and a probe file in it, then removes what it made.
std::optional<std::string> cannot_write(const fs::path& dir) {
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path p = fs::absolute(dir).lexically_normal(); !fs::exists(p, ec) && p != p.parent_path(); p = p.parent_path()) missing.push_back(p);
  std::vector<fs::path> made;
  std::optional<std::string> why;
  for (auto p = missing.rbegin(); p != missing.rend() && !why; ++p) {
    if (mkdir(p->c_str(), 0777) == 0) made.push_back(*p);
    else why = "cannot create " + p->string() + ": " + std::strerror(errno);
  }
  if (!why) {
    const fs::path probe = fs::path(dir) / ".crosscheck-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char byte[4096] = {};
    if (fd < 0 || write(fd, byte, sizeof byte) != static_cast<ssize_t>(sizeof byte) || fsync(fd) != 0)
      why = "cannot write in " + fs::path(dir).string() + ": " + std::strerror(errno);
    if (fd >= 0) close(fd), unlink(probe.c_str());
  }
  for (auto p = made.rbegin(); p != made.rend(); ++p) rmdir(p->c_str());
  return why;
}

[[noreturn]] void machine_trouble(const std::string& what) {
  std::printf("crosscheck: %s; no program was run\n", what.c_str());
  std::exit(2);
}

Clock::time_point after(Clock::time_point from, double seconds) {
  return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

// The files a run or a merge will write, tried before anything runs: --html and --results, one line
// and status 2 for the first that cannot be written. Nothing is left behind by the trying.
void check_outputs(const Options& o) {
  if (o.html)
    if (const auto why = cannot_write_file(*o.html)) {
      std::printf("crosscheck: --html %s: cannot write: %s\n", o.html->c_str(), why->c_str());
      std::exit(2);
    }
  if (o.results_dir && o.merge.empty())
    if (const auto why = cannot_write(*o.results_dir)) {
      std::printf("crosscheck: --results %s: %s\n", o.results_dir->c_str(), why->c_str());
      std::exit(2);
    }
}

int main_job(int argc, char** argv) {
  Context cx;
  cx.options = parse_options(argc, argv);
  if (!cx.options.keep && !cx.options.replay) check_outputs(cx.options);
  if (!cx.options.merge.empty()) {
    const int status = merge(cx);
    return cx.results.header.shard == 0 ? finish(cx, status, cx.results.header.seconds) : status;  // 0: joined
  }
  if (cx.options.keep) return keep_example(cx.options);
  watch_signals();
  try {
    runner::check_scratch();
  } catch (const std::exception& error) {
    machine_trouble(std::string(error.what()) + " (the scratch folder; set TMPDIR)");
  }
  prepare_own(cx.options);  // before anything runs: a wrong path or a source that does not compile stops here
  cx.options.command = program_flags(cx.options);
  cx.tty = isatty(1) != 0;
  find_all_entrants(cx);
  for (auto& [task, entrants] : cx.entrants) apply_own(cx.options, entrants);
  if (!cx.options.replay) {
    for (Task task : cx.options.tasks) {
      const fs::path dir = fs::path(cx.options.examples_dir) / programs::task_name(task);
      std::error_code ec;
      if (!fs::is_directory(dir, ec)) nothing_to_check("no examples folder " + dir.string() + " (see --examples)");
    }
    if (const auto why = cannot_write(cx.options.failures_dir)) machine_trouble(*why + " (the failures folder, see --failures)");
  }
  preflight(cx);  // runs a person's programs once: after every folder and file the run needs is known to be there
  if (cx.options.replay) return replay(cx);
  const Options& o = cx.options;
  const std::string own_limits = xc::own_limits(cx);
  std::printf("crosscheck: seed %llu, %d jobs, %s, CPU-time limits x%.3g, shrink %.0f s%s%s\n", static_cast<unsigned long long>(o.seed), o.jobs,
              o.tests ? (std::to_string(*o.tests) + " valid and " + std::to_string(*o.tests) + " malformed tests per task, the designed ones first").c_str()
                      : ("the designed tests in full, then random tests for " + std::to_string(static_cast<long>(o.seconds)) + " s").c_str(),
              o.time_scale, o.shrink_seconds, o.interpreter.empty() ? "" : (", python: " + o.interpreter).c_str(),
              own_limits.empty() ? "" : ("; " + own_limits).c_str());
  if (o.shards > 1)
    std::printf("crosscheck: shard %d of %d: the tests numbered %d, %d, ... of each stream, designed and random%s\n", o.shard, o.shards, o.shard - 1,
                o.shard - 1 + o.shards, o.shard == 1 ? ", the examples and the files themselves" : "");
  std::fflush(stdout);
  // The designed tests first, in full; the budget starts when they end and covers only the random
  // levels. A task stopped by a failure gets none.
  const std::vector<Task> stopped = designed_tests(cx);
  // --slowest: each person's program's slowest input, searched before the random tests (own.h).
  slowest_inputs(cx);
  std::vector<Task> tasks;
  for (Task task : o.tasks)
    if (std::find(stopped.begin(), stopped.end(), task) == stopped.end()) tasks.push_back(task);
  const auto end = after(Clock::now(), o.seconds);
  // Each task gets a share of what is left in proportion to its number of programs (so each run
  // gets about the same time), then spends it on valid and malformed tests together.
  std::size_t runs_left = 0;
  for (Task task : tasks) runs_left += cx.entrants[task].size();
  for (Task task : tasks) {
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    const double share = left * static_cast<double>(cx.entrants[task].size()) / static_cast<double>(runs_left);
    runs_left -= cx.entrants[task].size();
    if (stopping()) break;
    random_tests(cx, task, after(Clock::now(), share));
  }
  // The whole run's wall time, from the start of main_job: compiling and the first runs included.
  const double took = std::chrono::duration<double>(Clock::now() - cx.started).count();
  return finish(cx, summary(cx, took), took);
}

}  // namespace
}  // namespace xc

int main(int argc, char** argv) {
  const int status = xc::main_job(argc, argv);
  const std::lock_guard<std::mutex> lock(xc::exit_mutex);  // waits for a forced exit under way
  xc::exiting = true;
  return status;
}
