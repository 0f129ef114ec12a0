// slowest: searches for the valid input on which one program takes the most CPU time (search.h),
// prints it against a contest's limit with the principal program's time on it and the generator
// command that rebuilds it, and writes it to a file.
//
// A C++ source or a Python script is made runnable as the cross-checker makes a --program (the
// same code: compiled once into build/own/NAME, again only when it changed). Status: 0 when the
// slowest input found stays within the CPU-time limit, 1 when it is past it, 2 on a usage error or
// when nothing could be run; 130 after an interrupt (the slowest input so far is still written).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "figures.h"
#include "options.h"
#include "own.h"
#include "runner.h"
#include "search.h"
#include "shapes.h"
#include "shrink_params.h"

namespace fs = std::filesystem;

namespace {

// The defaults quoted here are text only. main sets a search option only when its flag was given,
// so the real values live in search::Options and a change there has to be repeated here.
const char kUsage[] =
    "usage: slowest --program PATH [--task T] [--stdio] [--budget SECONDS] [--cpu-limit S]\n"
    "               [--seed S] [--bounds task|contest] [--out FILE]\n"
    "Searches the generators' sizes, shapes and seeds for the valid input on which PATH takes the\n"
    "most CPU time, prints it against the limit with the principal program's time on it and the\n"
    "generator command that rebuilds it, and writes it to FILE.\n"
    "  --program PATH   a C++ source (.cpp, .cc, .cxx: compiled with -O2 -std=c++20 into build/own/),\n"
    "                   a Python script (.py: run on python3's own executable) or an executable\n"
    "  --task T         buckets, zentrofa, tips or kettrix (default: the prefix of PATH's file name,\n"
    "                   tips_mine.cpp: tips)\n"
    "  --stdio          the program reads standard input and writes standard output (a contest\n"
    "                   solution); without it, it reads T.in and writes T.out\n"
    "  --budget S       wall-clock seconds the search may spend (default 60); then the slowest input\n"
    "                   is run twice more (its figure: the median of three) and the principal once\n"
    "  --cpu-limit S    CPU seconds a run gets, the contest's limit (default 2): a run that reaches\n"
    "                   it ends the search, as no slower input can be told apart\n"
    "  --seed S         the search's random choices (default 1): the same seed, the same candidates\n"
    "  --bounds B       task (default): what the principal program holds; contest: what the judge's\n"
    "                   packages state (tips n <= 10^6, kettrix n <= 10^5 and q <= 10^6); inputs up\n"
    "                   to 64 MiB either way\n"
    "  --out FILE       where the slowest input goes (default T-slowest.in)\n"
    "  --help           this text\n"
    "Status: 0 within the limit, 1 past it, 2 usage error or nothing run, 130 interrupted.\n";

// Does not return, so callers use a parsed value right after their check without an else branch.
[[noreturn]] void usage_error(const std::string& line) {
  std::fprintf(stderr, "slowest: %s (see --help)\n", line.c_str());
  std::exit(2);
}

// Standard output is flushed first so that report lines already printed come out ahead of the
// error when both streams go to one place.
[[noreturn]] void fail(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "slowest: %s\n", line.c_str());
  std::exit(2);
}

// The whole text has to be a number: strtod leaves end at the first character it did not use, so
// "2s" stops at 's' and is refused. Empty text needs its own test, since there end already stands
// on the terminating NUL. Writing the lower bound as !(v >= least) also refuses "nan", for which
// every comparison is false, and "inf" falls to the upper bound of 1e6. The value least itself is
// accepted, so a budget of 0 passes.
double seconds_of(const std::string& flag, const std::string& text, double least) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !(v >= least) || v > 1e6)
    usage_error(flag + " needs a number of seconds, at least " + tools::significant(least) + ", not \"" + text + "\"");
  return v;
}

// strtoull accepts a minus sign and wraps the result, so "-1" would become 18446744073709551615; a
// leading '-' is therefore refused before the value is used. ERANGE catches numbers above 64 bits.
std::uint64_t seed_of(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) usage_error("--seed needs a decimal integer, not \"" + text + "\"");
  return v;
}

// Writes the bytes under a temporary name in the target's own folder and then renames, so path
// holds either its former content or the complete new one, never a part. The same folder matters
// because a rename cannot cross file systems, and the process id keeps two runs with one target
// from sharing a temporary.
bool write_file(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  {
    // The inner scope closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Small writes may sit in the stream's buffer, so a full disk can show only at the flush;
    // testing after write alone would miss it.
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

// The folder this tool lies in (build/tools): the generators beside it, the programs in ../bin.
fs::path tool_dir() {
  std::error_code ec;
  // canonical follows symbolic links, so a tool started through a link still finds the folder of
  // the real executable.
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (ec) fail("cannot find this tool's own folder (/proc/self/exe): " + ec.message());
  return self.parent_path();
}

}  // namespace

// Parses the flags into a map, turns them into search options, makes the program runnable, then
// searches, reports and writes the input. Flag values and the output folder are checked before
// anything is compiled or run, so a mistake there costs no search time.
int main(int argc, char** argv) {
  std::map<std::string, std::string> flags;
  bool stdio = false;
  // Flags that take a value. --stdio is not among them, so "--stdio=1" ends as an unknown flag.
  const std::set<std::string> valued = {"program", "task", "budget", "cpu-limit", "seed", "bounds", "out"};
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--help") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (word == "--stdio") {
      stdio = true;
      continue;
    }
    if (word.rfind("--", 0) != 0) usage_error("unexpected argument \"" + word + "\"");
    std::optional<std::string> value;
    // The value is copied out before word is cut at '=': "--seed=5" gives the value "5" and leaves
    // word as "--seed", which the lookups and messages below use.
    if (const std::size_t eq = word.find('='); eq != std::string::npos) value = word.substr(eq + 1), word.resize(eq);
    const std::string name = word.substr(2);
    if (valued.count(name) == 0) usage_error("unknown flag \"" + word + "\"");
    if (flags.count(name) != 0) usage_error("flag \"" + word + "\" given twice");
    if (!value) {
      if (i + 1 >= argc) usage_error("flag \"" + word + "\" needs a value");
      // The next argument is taken as it stands, even if it starts with "--": "--seed --stdio"
      // gives the seed "--stdio", which seed_of then refuses.
      value = argv[++i];
    }
    flags[name] = *value;
  }
  if (flags.count("program") == 0) usage_error("--program is required");

  search::Options o;
  const std::string source = flags["program"];
  const std::string name = xc::program_name_of(source);
  // Without an underscore find returns npos and substr yields the whole name, so a program named
  // just "tips" also selects its task.
  const std::string task_word = flags.count("task") ? flags["task"] : name.substr(0, name.find('_'));
  const auto task = programs::task_named(task_word);
  if (!task)
    usage_error(flags.count("task") ? "--task must be buckets, zentrofa, tips or kettrix, not \"" + task_word + "\""
                                    : "--task is required: " + source + " does not start with a task's name and an underscore");
  o.task = *task;
  o.stdio = stdio;
  if (flags.count("budget")) o.budget_seconds = seconds_of("--budget", flags["budget"], 0);
  if (flags.count("cpu-limit")) o.cpu_limit = seconds_of("--cpu-limit", flags["cpu-limit"], 0.01);
  if (flags.count("seed")) o.seed = seed_of(flags["seed"]);
  if (flags.count("bounds")) {
    const auto bounds = search::bounds_named(flags["bounds"]);
    if (!bounds) usage_error("--bounds must be task or contest, not \"" + flags["bounds"] + "\"");
    o.bounds = *bounds;
  }
  // The suffix goes in right after the task's name: "tips.in" with an insertion at 4 becomes
  // "tips-slowest.in".
  const std::string out_path = flags.count("out") ? flags["out"] : programs::input_name(o.task).insert(std::string(programs::task_name(o.task)).size(), "-slowest");
  {
    // Made absolute first, because a bare file name has an empty parent path. Write permission on
    // the folder is what counts, since write_file creates its temporary there.
    const fs::path parent = fs::absolute(out_path).parent_path();
    if (access(parent.c_str(), W_OK) != 0) fail("--out " + out_path + ": cannot write in " + parent.string() + ": " + std::strerror(errno));
  }

  // Made runnable as the cross-checker makes a --program: one code for both.
  xc::Options own;
  // The source by its absolute path: a script's wrapper runs it from the run's own folder.
  const std::string absolute = fs::absolute(source).lexically_normal().string();
  own.own.push_back({name, absolute, o.task, absolute});
  xc::prepare_own(own);
  // Read back only after prepare_own, because a source is run through what was made from it, not
  // by its own path.
  o.program = fs::absolute(own.own[0].path).string();
  const fs::path tools = tool_dir();
  // One of the table's programs as built here (build/bin, build/bin-stdio): the inputs inside its
  // own contract only, as the cross-checker gives it.
  const programs::Program* row = programs::find_program(fs::path(o.program).filename().string());
  const fs::path built_in = fs::path(o.program).parent_path();
  // Name, task and folder must all match. A user's program that merely shares a file name with one
  // in the table lies elsewhere and gets no contract.
  if (row && row->task == o.task && (built_in == tools.parent_path() / "bin" || built_in == tools.parent_path() / "bin-stdio")) o.contract = row;
  const programs::Program& principal = programs::principal_of(o.task);
  const fs::path principal_path = tools.parent_path() / "bin" / std::string(principal.name);
  // Left empty when the principal is not an executable file; the search still runs, and the report
  // then says it was not built.
  if (access(principal_path.c_str(), X_OK) == 0) o.principal = principal_path.string();

  // An interrupt stops the runs in progress; the slowest input so far is still reported and written.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Must come before the thread starts: a new thread inherits the signal mask, so with both
  // signals blocked in every thread from here on, sigwait is what receives them and the default
  // action does not end the process before the report is written.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::thread([stop_signals] {
    int signal = 0;
    sigwait(&stop_signals, &signal);
    // Only asks the runs to stop; find_slowest then returns in the main thread, which reports and
    // chooses the status.
    runner::stop_all();
  }).detach();

  std::printf("slowest: %s (%s) on %s, %s; %s bounds (%s)%s; CPU-time limit %s s a run, memory %lld MiB; budget %s s; seed %llu\n",
              name.c_str(), o.program.c_str(), std::string(programs::task_name(o.task)).c_str(),
              o.stdio ? "standard input and output" : (programs::input_name(o.task) + " and " + programs::output_name(o.task)).c_str(),
              o.bounds.name.c_str(), search::bounds_text(o.task, o.bounds).c_str(),
              o.contract ? (", inside " + std::string(o.contract->name) + "'s own contract").c_str() : "", tools::significant(o.cpu_limit).c_str(),
              static_cast<long long>(o.memory_mib), tools::significant(o.budget_seconds).c_str(), static_cast<unsigned long long>(o.seed));
  std::fflush(stdout);
  o.progress = [](const std::string& line) {
    std::printf("  %s\n", line.c_str());
    // Flushed line by line so that progress shows at once even when standard output is a pipe or a
    // file, which stdio buffers in blocks.
    std::fflush(stdout);
  };

  search::Outcome r;
  try {
    runner::check_scratch();
    r = search::find_slowest(o);
  } catch (const runner::SetupError& e) {
    fail(std::string("the runner cannot run the program: ") + e.what());
  }
  const std::string counts = std::to_string(r.candidates) + " candidates run in " + tools::significant(r.seconds) + " s; " +
                             std::to_string(r.not_made) + " refused by the generator, " + std::to_string(r.past_bounds) + " past the bounds, " +
                             std::to_string(r.not_valid) + " not valid, " + std::to_string(r.repeated) + " met again";
  // With no slowest input there is nothing to report or write, so an existing output file is left
  // as it was.
  if (!r.slowest) {
    std::printf("slowest: no candidate was run (%s)%s\n", counts.c_str(), r.interrupted ? ", interrupted" : "");
    std::fflush(stdout);
    return r.interrupted ? 130 : 2;
  }
  const search::Candidate& best = *r.slowest;
  const std::string limit = tools::significant(o.cpu_limit) + " s";
  std::string figure = tools::significant(best.cpu) + " s of CPU";
  // No repeats means the figure rests on a single run, and the count "of 3 runs" is dropped from
  // the verdict below as well.
  if (!r.repeats.empty()) {
    std::string runs;
    for (double t : r.repeats) runs += (runs.empty() ? "" : ", ") + tools::significant(t);
    figure += " (the median of three runs: " + runs + ")";
  } else {
    figure += " (one run; interrupted before its repeats)";
  }
  // The verdict and the exit status both come from this flag, not from comparing the printed
  // figure with the limit.
  const bool past = best.past_limit;
  // The strings built inside the call live until the full expression ends, so their c_str()
  // pointers stay valid while printf reads them.
  std::printf("%s: %s, %s\n", r.interrupted ? "slowest input so far (interrupted)" : "slowest input found", figure.c_str(),
              past ? ("past the " + limit + " limit: TIMEOUT" + (r.repeats.empty() ? "" : " in " + std::to_string(r.past_limit_runs) + " of 3 runs")).c_str()
                   : ("within the " + limit + " limit (" + best.ended + ")").c_str());
  std::printf("  found as: %s\n", best.origin.c_str());
  // Three outcomes: a time, a run that ended without an answer, or no run at all. The last is told
  // apart by o.principal, empty when it was not built.
  if (r.principal_cpu)
    std::printf("  the principal %s: %s s of CPU on it\n", std::string(principal.name).c_str(), tools::significant(*r.principal_cpu).c_str());
  else if (!r.principal_ended.empty())
    std::printf("  the principal %s did not answer it: %s\n", std::string(principal.name).c_str(), r.principal_ended.c_str());
  else
    std::printf("  the principal %s was not run (%s)\n", std::string(principal.name).c_str(),
                o.principal.empty() ? ("not built at " + principal_path.string()).c_str() : "interrupted");
  std::printf("  rebuild: %s > %s\n", xc::generator_command(best.params, tools.string()).c_str(), out_path.c_str());
  if (r.slowest_designed)
    std::printf("  the slowest designed shape: %s s of CPU, %s\n", tools::significant(r.slowest_designed->cpu).c_str(),
                r.slowest_designed->origin.c_str());
  if (r.not_answered > 0)
    std::printf("  %ld of its runs did not answer (the first: %s): the cross-checker tells what is wrong (crosscheck --program)\n",
                r.not_answered, r.first_not_answered.c_str());
  std::printf("  search: %s%s\n", counts.c_str(), r.stopped_at_limit ? "; it ended at the first candidate that reached the limit in two of three runs" : "");
  // Written after the report is printed, so if the write fails the figures and the rebuild command
  // are still shown before status 2.
  if (!write_file(out_path, r.input)) fail("cannot write " + out_path + ": " + std::strerror(errno));
  std::printf("  written to %s (%s bytes)\n", out_path.c_str(), xc::grouped(static_cast<std::int64_t>(r.input.size())).c_str());
  // A report that could not be delivered must not end with a status that reads as a verdict.
  if (std::fflush(stdout) != 0) return 2;
  // An interrupt outranks the verdict: a search stopped early returns 130 even when its slowest
  // input was past the limit.
  return r.interrupted ? 130 : past ? 1 : 0;
}
