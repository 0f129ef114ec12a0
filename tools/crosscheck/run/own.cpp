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
#include <sstream>

#include "figures.h"
#include "run_command.h"
#include "keep.h"
#include "levels.h"
#include "nearest.h"
#include "runner.h"
#include "session.h"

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

std::optional<double> principal_cpu(const Context& cx, Task task, const std::string& input) {
  const Program& principal = programs::principal_of(task);
  std::string path;
  auto it = cx.entrants.find(task);
  if (it != cx.entrants.end())
    for (const Entrant& e : it->second)
      if (!e.own && e.row == &principal) path = e.path;
  std::error_code ec;
  if (path.empty()) {  // not in this run: the one built beside this tool (build/tools/crosscheck -> build/bin)
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    path = (self.parent_path().parent_path() / "bin" / std::string(principal.name)).string();
  }
  if (path.empty() || access(path.c_str(), X_OK) != 0) return std::nullopt;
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

}  // namespace xc
