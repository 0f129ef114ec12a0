// A person's own programs; see own.h.
//
// Compiling: the compiler CMake used for this project (CROSSCHECK_CXX), else `c++` on the PATH, is
// started with an argument vector (never through a shell), writing to a temporary file that is
// renamed into place, so that two runs at once never see half a program. Beside the program a stamp
// holds the source's path and hash, the compiler and the flags; the source is compiled again only
// when the stamp differs. Headers the source includes are not followed: a change there alone needs
// a touch of the source. Cost: one hash of each source per run.
#include "own.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "contest.h"
#include "figures.h"
#include "run_command.h"
#include "keep.h"
#include "levels.h"
#include "nearest.h"
#include "runner.h"
#include "search.h"
#include "session.h"
#include "shapes.h"
#include "stop.h"

#ifndef CROSSCHECK_CXX
#define CROSSCHECK_CXX "c++"
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace xc {
namespace {

// The least memory limit of a person's program: the principal's limit models the principal's own
// method, too tight for another one, and an interpreter's solution of the largest generated tests
// holds about 250 MiB (Python, a set of 10^6 sums). --memory-limit sets a contest's own.
constexpr std::int64_t kContestMemoryMib = 1024;

[[noreturn]] void stop(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "crosscheck: %s\n", line.c_str());
  std::exit(2);
}

std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `path` through a temporary file and a rename: readers see the old or the new.
bool replace_file(const fs::path& path, const std::string& bytes, fs::perms perms) {
  const fs::path temporary = path.string() + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::permissions(temporary, perms, ec);
  fs::rename(temporary, path, ec);
  return !ec;
}

bool ends_with(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool is_source(const std::string& path) { return ends_with(path, ".cpp") || ends_with(path, ".cc") || ends_with(path, ".cxx"); }

// 64-bit FNV-1a: enough to tell an edited source from the one compiled.
std::string hash_of(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Where compiled programs and wrappers go: `own/` in the build folder this tool was built into
// (build/tools/crosscheck -> build/own).
fs::path own_folder() {
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) stop("cannot find this tool's own folder (/proc/self/exe): " + ec.message());
  const fs::path dir = self.parent_path().parent_path() / "own";
  fs::create_directories(dir, ec);
  if (ec) stop("cannot create " + dir.string() + " for compiled programs: " + ec.message());
  return dir;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + shell_word(w);
  return out;
}

// Runs the compiler with this argument vector, its messages going to our standard error; its status.
int run_compiler(const std::vector<std::string>& args) {
  const tools::Spawned c = tools::run_command(args, 2);
  if (!c.started) stop("cannot start the compiler " + args[0] + ": " + std::strerror(c.error));
  return c.status;
}

// Compiles a C++ source into `dir/NAME` unless the stamp beside it says it is up to date.
std::string compile(const OwnProgram& q, const fs::path& dir, const std::vector<std::string>& extra) {
  const auto source = read_file(q.source);
  if (!source) stop("--program " + q.name + ": cannot read " + q.source + ": " + std::strerror(errno));
  const fs::path program = dir / q.name, stamp_path = dir / (q.name + ".stamp");
  std::vector<std::string> flags = {"-O2", "-std=c++20"};
  flags.insert(flags.end(), extra.begin(), extra.end());
  const std::string stamp = "source " + q.source + "\nhash " + hash_of(*source) + "\ncompiler " + CROSSCHECK_CXX + "\nflags " + joined(flags) + "\n";
  if (read_file(stamp_path) == stamp && access(program.c_str(), X_OK) == 0) {
    std::printf("%s: %s compiled earlier with %s %s (same source and flags): %s\n", q.name.c_str(), q.source.c_str(), CROSSCHECK_CXX,
                joined(flags).c_str(), program.c_str());
    return program.string();
  }
  const std::string temporary = program.string() + ".tmp" + std::to_string(getpid());
  std::vector<std::string> args = {CROSSCHECK_CXX};
  args.insert(args.end(), flags.begin(), flags.end());
  args.insert(args.end(), {"-o", program.string(), q.source});
  std::printf("%s: compiling: %s\n", q.name.c_str(), joined(args).c_str());
  args[args.size() - 2] = temporary;  // written beside it, then renamed into place
  std::fflush(stdout);
  const int status = run_compiler(args);
  if (status != 0) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    stop("--program " + q.name + ": " + q.source + " does not compile (the compiler's status " + std::to_string(status) + ", its messages above)");
  }
  std::error_code ec;
  fs::rename(temporary, program, ec);
  if (ec || !replace_file(stamp_path, stamp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read))
    stop("cannot write " + program.string() + ": " + ec.message());
  return program.string();
}

// The interpreter python3 on the PATH stands for: what it names as its own executable
// (sys.executable), asked once with an argument vector, never through a shell. python3 on the PATH
// may be a launcher (a version manager's shim, a shell script that picks a version and execs it):
// run through it, each run of a solution would pay the launcher's start-up as its own CPU time.
// Cost: one start of python3, at most once per run.
std::string ask_python(const std::string& who) {
  int out[2];
  if (pipe(out) != 0) stop(who + ": cannot ask python3 for its executable: " + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>("import sys; print(sys.executable)"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; spawned == 0 && ((got = read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR));)
    if (got > 0) answer.append(buffer, static_cast<std::size_t>(got));
  close(out[0]);
  if (spawned != 0) stop(who + " needs python3, and there is none on the PATH (" + std::strerror(spawned) + "; see --python)");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
    stop(who + ": python3 on the PATH did not name its executable (python3 -c \"import sys; print(sys.executable)\"; see --python)");
  std::error_code ec;
  if (answer[0] != '/' || !fs::is_regular_file(answer, ec) || access(answer.c_str(), X_OK) != 0)
    stop(who + ": python3 on the PATH names " + answer + " as its executable, and that is not an executable file (see --python)");
  return answer;
}

std::string wrap_python(const OwnProgram& q, const fs::path& dir, Options& o) {
  if (o.interpreter.empty()) o.interpreter = o.python ? *o.python : ask_python("--program " + q.name + ": " + q.source);
  const fs::path wrapper = dir / q.name;
  // exec: the interpreter takes the wrapper's place, so the run is the interpreter's alone.
  const std::string script = "#!/bin/sh\n# written by crosscheck --program " + q.name + "\nexec " + shell_word(o.interpreter) + " " + shell_word(q.source) + "\n";
  if (read_file(wrapper) != script && !replace_file(wrapper, script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                                         fs::perms::others_read | fs::perms::others_exec))
    stop("cannot write " + wrapper.string());
  std::printf("%s: runs %s on %s (through %s)\n", q.name.c_str(), q.source.c_str(), o.interpreter.c_str(), wrapper.string().c_str());
  return wrapper.string();
}

// For a --program path that does not exist: the existing file nearest to it, by the edit distance
// of its name among the files of its folder (ties: the first in name order), or what is missing
// instead ("there is no folder DIR"). Cost: one listing of the folder.
std::string nearest_file(const fs::path& missing) {
  const fs::path dir = missing.parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "there is no folder " + dir.string();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
  if (names.empty()) return dir.string() + " holds no file";
  std::sort(names.begin(), names.end());
  const std::string want = missing.filename().string();
  std::size_t best = 0;
  for (std::size_t i = 1; i < names.size(); ++i)
    if (tools::edit_distance(want, names[i]) < tools::edit_distance(want, names[best])) best = i;
  return "the nearest file there: " + (dir / names[best]).string();
}

bool is_own_name(const Options& o, const std::string& name) {
  for (const OwnProgram& q : o.own)
    if (q.name == name) return true;
  return false;
}

std::string mib(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MiB", bytes / 1048576.0);
  return text;
}

}  // namespace

void prepare_own(Options& o) {
  if (o.programs_dir) {
    std::error_code ec;
    if (!fs::exists(*o.programs_dir, ec)) stop("--programs " + *o.programs_dir + ": no such folder");
    if (!fs::is_directory(*o.programs_dir, ec)) stop("--programs " + *o.programs_dir + ": not a folder");
  }
  std::optional<fs::path> dir;
  for (OwnProgram& q : o.own) {
    if (q.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") != std::string::npos || q.name[0] == '.' ||
        q.name[0] == '-')
      stop("--program " + q.name + ": a NAME holds letters, digits, _ . and - only");
    std::error_code ec;
    const auto status = fs::status(q.source, ec);
    if (!fs::exists(status)) stop("--program " + q.name + ": no such file: " + q.source + " (" + nearest_file(q.source) + ")");
    if (!fs::is_regular_file(status)) stop("--program " + q.name + ": not a file: " + q.source);
    if (is_source(q.source) || ends_with(q.source, ".py")) {
      if (!dir) dir = own_folder();
      q.path = is_source(q.source) ? compile(q, *dir, o.cxxflags) : wrap_python(q, *dir, o);
    } else if (access(q.source.c_str(), X_OK) != 0) {
      stop("--program " + q.name + ": " + q.source + " is not executable (chmod +x it; a C++ source ends in .cpp, .cc or .cxx, a Python one in .py)");
    }
  }
}

void apply_own(const Options& o, std::vector<Entrant>& entrants) {
  for (Entrant& e : entrants) {
    if (!is_own_name(o, e.name)) continue;
    e.stdio = o.stdio;
    if (!e.own) continue;  // under a table name: that program's contract and limits
    e.valid_only = !o.strict;
    e.tokens = !o.strict;
    e.cpu_seconds = o.cpu_limit.value_or(0);
    e.memory_mib = o.memory_limit.value_or(0);
  }
}

double cpu_limit_seconds(const Entrant& e) { return e.cpu_seconds > 0 ? e.cpu_seconds : e.row->cpu_seconds; }

std::int64_t memory_limit_bytes(const Entrant& e, std::optional<std::int64_t> size, bool sanitized) {
  const std::int64_t row = programs::memory_limit_bytes(*e.row, size, sanitized);
  if (!e.own) return row;
  if (e.memory_mib > 0) return std::int64_t{e.memory_mib} << 20;
  return std::max(row, kContestMemoryMib << 20);
}

std::string own_summary(const Entrant& e, const Options& o, double time_scale) {
  if (!is_own_name(o, e.name)) return "";
  std::string source = e.path;
  for (const OwnProgram& q : o.own)
    if (q.name == e.name) source = q.source;
  std::string line = e.name + ": " + source + (e.stdio ? ", standard input and output" : ", " + programs::input_name(e.row->task) + " and " +
                                                                                              programs::output_name(e.row->task));
  if (!e.own) return line + ", in place of the table's program";
  const std::string cpu = "CPU-time limit " + tools::significant(cpu_limit_seconds(e) * time_scale) + " s" +
                          (e.cpu_seconds > 0 ? " (--cpu-limit)" : " (the principal's; --cpu-limit sets one)");
  line += std::string(e.valid_only ? ", the inputs it must answer only (--strict: all)" : ", every input, refusals judged (--strict)") +
          (!e.tokens                      ? ", exact bytes, silent standard error"
           : e.row->task == Task::zentrofa ? ", answers judged by the checker (any line of lowercase letters whose score is the goal; white space around it free), standard error "
                                             "not judged (--strict: exact bytes, silent)"
                                           : ", answers compared token by token, standard error not judged (--strict: exact bytes, silent)") +
          ", " + cpu;
  line += e.memory_mib > 0 ? ", memory limit " + mib(static_cast<double>(std::int64_t{e.memory_mib} << 20)) + " (--memory-limit)"
                           : ", memory limit " + mib(static_cast<double>(kContestMemoryMib << 20)) + " or the principal's when larger (--memory-limit sets one)";
  return line;
}

std::string own_limits(const Context& cx) {
  std::vector<std::string> seen;
  for (const auto& [task, entrants] : cx.entrants)
    for (const Entrant& e : entrants) {
      if (!e.own) continue;
      const std::string cpu = tools::significant(cpu_limit_seconds(e) * cx.options.time_scale) + " s of CPU";
      const std::string memory = e.memory_mib > 0 ? mib(static_cast<double>(std::int64_t{e.memory_mib} << 20))
                                                  : mib(static_cast<double>(kContestMemoryMib << 20)) + " (or the principal's when larger)";
      const std::string limits = cpu + " and " + memory;
      if (std::find(seen.begin(), seen.end(), limits) == seen.end()) seen.push_back(limits);
    }
  if (seen.empty()) return "";
  std::string text;
  for (const std::string& limits : seen) text += (text.empty() ? "" : "; ") + limits;
  return "own programs get " + text + " a run (a contest's limits: --cpu-limit S, --memory-limit MIB)";
}

namespace {

// The task's principal program: the one in this run, else the one built beside this tool
// (build/tools/crosscheck -> build/bin); empty when there is none.
std::string principal_path(const Context& cx, Task task) {
  const Program& principal = programs::principal_of(task);
  std::string path;
  auto it = cx.entrants.find(task);
  if (it != cx.entrants.end())
    for (const Entrant& e : it->second)
      if (!e.own && e.row == &principal) path = e.path;
  std::error_code ec;
  if (path.empty()) {
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) return "";
    path = (self.parent_path().parent_path() / "bin" / std::string(principal.name)).string();
  }
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

}  // namespace

std::optional<double> principal_cpu(const Context& cx, Task task, const std::string& input) {
  const Program& principal = programs::principal_of(task);
  const std::string path = principal_path(cx, task);
  if (path.empty()) return std::nullopt;
  runner::Folder folder;
  folder.files[programs::input_name(task)] = input;
  runner::Limits limits;
  limits.cpu_seconds = principal.cpu_seconds * cx.options.time_scale;
  limits.wall_seconds = runner::backstop_seconds(limits.cpu_seconds);
  limits.idle_seconds = kIdleSeconds;
  try {
    const runner::Result r = runner::run(path, folder, limits);
    if (!r.exited_with(0)) return std::nullopt;
    return r.cpu_seconds;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void preflight(Context& cx) {
  const Options& o = cx.options;
  for (auto& [task, entrants] : cx.entrants) {
    for (const Entrant& e : entrants) {
      if (!is_own_name(o, e.name)) continue;
      const std::string in = programs::input_name(task), out = programs::output_name(task);
      runner::Folder folder;
      folder.files[in] = generate(random_params(task, o.seed, 0));
      if (e.stdio) folder.standard_input = in;
      runner::Limits limits;
      limits.cpu_seconds = cpu_limit_seconds(e) * o.time_scale;
      limits.wall_seconds = runner::backstop_seconds(limits.cpu_seconds);  // a backstop only, as for every run
      limits.idle_seconds = kIdleSeconds;                 // a program that sleeps or blocks ends here as in every test
      // Its memory limit as in every run: a program that allocates without end stops here too.
      limits.memory_bytes = memory_limit_bytes(e, measure(task, folder.files[in]).size, sanitized_build());
      limits.address_space_bytes = sanitized_build() ? 0 : 2 * limits.memory_bytes + (std::int64_t{1} << 30);
      std::printf("%s: one run on a small valid input first, to see how it takes its files (CPU-time limit %s s, stopped when idle for %s s)\n",
                  e.name.c_str(), tools::significant(limits.cpu_seconds).c_str(), tools::significant(kIdleSeconds).c_str());
      std::fflush(stdout);
      runner::Result r;
      try {
        r = runner::run(e.path, folder, limits);
      } catch (const std::exception& error) {
        stop("--program " + e.name + ": " + error.what());
      }
      if ((r.exited_with(126) || r.exited_with(127)) && r.standard_error.empty())
        stop("--program " + e.name + ": " + e.path + " could not be started (status " + std::to_string(r.status) +
             " with nothing on standard error): a program for another machine, or a script without its #! line?");
      if (r.idle || r.out_of_cpu || r.timed_out || r.out_of_memory) {
        // The first of the runs on a limit that stop a program early (session.h, EarlyStop): a
        // program that loops on every input costs kStopAfter runs in all, this one included.
        const Verdict v = r.out_of_memory ? Verdict::memory : r.idle ? Verdict::idle : Verdict::timeout;
        if (e.own) {
          const std::lock_guard<std::mutex> lock(cx.early_mutex);
          ++cx.early_stops[task][e.name].in_a_row[v == Verdict::timeout ? 0 : v == Verdict::idle ? 1 : 2];
          std::printf("%s: that run ended on a limit (%s): the first of the %d runs in a row on a limit that stop a program early\n",
                      e.name.c_str(), ended(r).c_str(), kStopAfter);
        } else {
          std::printf("%s: that run ended on a limit (%s): the tests will tell how it fares\n", e.name.c_str(), ended(r).c_str());
        }
        std::fflush(stdout);
      }
      if (!r.exited_with(0)) continue;
      if (!e.stdio && !r.file(out)) {
        const std::size_t wrote = r.standard_output.size();
        stop(e.name + " exits 0 without writing " + out + " in its current folder" +
             (wrote > 0 ? " (it wrote " + std::to_string(wrote) + " bytes to standard output)" : "") +
             ": a program that reads standard input and writes standard output needs --stdio");
      }
      if (e.stdio && r.standard_output.empty() && r.file(out))
        stop(e.name + " writes " + out + " and nothing to standard output: a program that reads " + in + " and writes " + out + " runs without --stdio");
    }
  }
}

namespace {

// The bounds a --program is searched within: those of the inputs the check gives it. A program
// judged as a contest judges gets the contest's (contest.h), any other the task's, a table
// program's capacity on top (search::Options::contract).
search::Bounds bounds_of(const Entrant& e) {
  return e.own && e.valid_only ? search::contest_bounds() : search::task_bounds();
}

// How the search's figure reads: "1.01 s of CPU (the median of three runs: 1.00, 1.01, 1.03)".
std::string figure_of(const search::Outcome& r) {
  std::string figure = tools::significant(r.slowest->cpu) + " s of CPU";
  if (r.repeats.empty()) return figure + " (one run; interrupted before its repeats)";
  std::string runs;
  for (double t : r.repeats) runs += (runs.empty() ? "" : ", ") + tools::significant(t);
  return figure + " (the median of three runs: " + runs + ")";
}

bool write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// One --program's search and its block (slowest_inputs).
void search_one(Context& cx, Task task, const Entrant& e) {
  const Options& o = cx.options;
  const std::string t(programs::task_name(task));
  {
    const std::lock_guard<std::mutex> lock(cx.early_mutex);
    const auto& stops = cx.early_stops[task];
    if (const auto it = stops.find(e.name); it != stops.end() && it->second.limit) {
      std::printf("%s: no search for its slowest input: it was stopped early (above), every run ending on a limit\n", e.name.c_str());
      std::fflush(stdout);
      return;
    }
  }
  search::Options so;
  so.task = task, so.program = e.path, so.stdio = e.stdio, so.budget_seconds = *o.slowest, so.seed = o.seed;
  so.cpu_limit = cpu_limit_seconds(e) * o.time_scale;
  so.memory_mib = memory_limit_bytes(e, std::nullopt, sanitized_build()) >> 20;
  so.bounds = bounds_of(e);
  so.contract = e.own ? nullptr : e.row;
  so.principal = principal_path(cx, task);
  so.progress = [](const std::string& line) {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  };
  const std::string limit = tools::significant(so.cpu_limit) + " s";
  std::printf("%s: searching for its slowest input for %s s (--slowest): %s bounds (%s)%s, CPU-time limit %s and %lld MiB a run; each new "
              "slowest candidate:\n",
              e.name.c_str(), tools::significant(so.budget_seconds).c_str(), so.bounds.name.c_str(), search::bounds_text(task, so.bounds).c_str(),
              so.contract ? (", inside " + std::string(so.contract->name) + "'s contract").c_str() : "", limit.c_str(),
              static_cast<long long>(so.memory_mib));
  std::fflush(stdout);
  search::Outcome r;
  try {
    r = search::find_slowest(so);
  } catch (const std::exception& error) {  // the runner cannot run at all: the machine's trouble
    stop_for_trouble(std::string("the search for the slowest input of ") + e.name + " cannot run: " + error.what());
    return;
  }
  const std::string counts = std::to_string(r.candidates) + " candidates run in " + tools::significant(r.seconds) + " s (budget " +
                             tools::significant(so.budget_seconds) + " s); " + std::to_string(r.not_made) + " refused by the generator, " +
                             std::to_string(r.past_bounds) + " past the bounds, " + std::to_string(r.not_valid) + " not valid, " +
                             std::to_string(r.repeated) + " met again" +
                             (r.stopped_at_limit ? "; it ended at the first candidate that reached the limit in two of three runs" : "") +
                             (r.interrupted ? "; interrupted" : "");
  const std::lock_guard<std::mutex> lock(cx.mutex);
  if (!r.slowest) {
    std::printf("%s: the search ran no candidate (%s)\n", e.name.c_str(), counts.c_str());
    std::fflush(stdout);
    return;
  }
  const search::Candidate& best = *r.slowest;
  const bool past = best.past_limit;
  const std::string folder_name = t + "-" + std::to_string(o.seed) + "-slowest-" + e.name;
  const fs::path dir = fresh_folder(o.failures_dir, folder_name);
  if (dir.empty()) {
    stop_for_trouble("cannot create a folder for " + folder_name + " in " + o.failures_dir + " (the failures folder, see --failures)");
    return;
  }
  const fs::path file = dir / "input.in";
  FailureRecord kept;
  // No test number of its own: one past every stream's, so that the page lists it after the task's
  // tests (a number below 0 has no place in the streams' schedule).
  kept.task = task, kept.origin = static_cast<int>(Origin::valid), kept.index = std::numeric_limits<long>::max();
  kept.header = (past ? "FAILURE " + t + " slowest input of " + e.name : "slowest input of " + e.name + " (" + t + ")") +
                (r.interrupted ? " so far (interrupted)" : "") + ", found by the search (--slowest " + tools::significant(so.budget_seconds) + ")";
  const std::string verdict = past ? " TIMEOUT: " : ": ";
  kept.outcomes = e.name + verdict + figure_of(r) +
                  (past ? ", past its " + limit + " limit" + (r.repeats.empty() ? "" : " in " + std::to_string(r.past_limit_runs) + " of 3 runs")
                        : ", within its " + limit + " limit (" + best.ended + ")") + "\n";
  std::string lines = "  " + kept.outcomes + "  found as: " + best.origin + "\n";
  const std::string principal(programs::principal_of(task).name);
  if (r.principal_cpu) lines += "  the principal " + principal + ": " + tools::significant(*r.principal_cpu) + " s of CPU on it\n";
  else if (!r.principal_ended.empty()) lines += "  the principal " + principal + " did not answer it: " + r.principal_ended + "\n";
  else lines += "  the principal " + principal + " was not run (" + (so.principal.empty() ? "none built beside this tool" : "interrupted") + ")\n";
  if (r.slowest_designed)
    lines += "  the slowest designed shape: " + tools::significant(r.slowest_designed->cpu) + " s of CPU, " + r.slowest_designed->origin + "\n";
  if (r.not_answered > 0)
    lines += "  " + std::to_string(r.not_answered) + " of its runs in the search did not answer (the first: " + r.first_not_answered +
             "): the search ranks runs by CPU time alone; the tests judge the answers\n";
  lines += "  rebuild: " + rebuild_command(cx, best.params, file.string()) + "\n";
  if (!write_bytes(file, r.input)) {
    stop_for_trouble("cannot write " + file.string() + " (the failures folder, see --failures)");
    return;
  }
  lines += "  saved " + file.string() + " (" + grouped(static_cast<std::int64_t>(r.input.size())) + " bytes)\n";
  lines += "  search: " + counts + "\n";
  std::ofstream(dir / "info.txt", std::ios::binary) << "task: " << t << "\nhow made: the search for the slowest input (--slowest), seed " << o.seed
                                                    << "\ninput: " << describe(best.params) << "\n" << kept.header << "\n" << lines;
  std::printf("%s\n%s", kept.header.c_str(), lines.c_str());
  kept.blame = lines, kept.input = excerpt(r.input);
  if (past) {
    kept.reproduce = from_start(o, shell_word(o.self) + o.command + " --only " + e.name + " --task " + t + " --replay " + shell_word(file.string()));
    std::printf("  reproduce: %s\n", kept.reproduce.c_str());
    ++cx.blamed[e.name];
    cx.results.failures.push_back(std::move(kept));
  }
  std::fflush(stdout);
  cx.slowest.push_back({task, e.name, tools::significant(best.cpu) + " s of CPU" +
                                          (past ? ", past its " + limit + " limit: TIMEOUT" : ", within its " + limit + " limit") +
                                          (r.interrupted ? ", so far (interrupted)" : "") + ": " + file.string()});
}

}  // namespace

void slowest_inputs(Context& cx) {
  const Options& o = cx.options;
  if (!o.slowest || o.shard != 1) return;  // a split run searches once, in its first shard
  for (Task task : o.tasks)
    for (const Entrant* e : cx.entrants_of(task)) {
      if (stopping()) return;
      if (is_own_name(o, e->name)) search_one(cx, task, *e);
    }
}

}  // namespace xc
