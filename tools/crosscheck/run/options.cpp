// The cross-checker's command line; see options.h.
#include "options.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "nearest.h"

#ifndef EXAMPLES_DIR
// Fallback for a build that defines no EXAMPLES_DIR. It is a relative path, so it is found only
// from a working folder that holds tests/examples.
#define EXAMPLES_DIR "tests/examples"
#endif

namespace xc {
namespace {

// A fixed default, so that two plain runs draw the same random tests. kHelp spells out this figure
// and the two below as literal text, so a change here needs the same change there.
constexpr std::uint64_t kDefaultSeed = 20261217;
constexpr double kDefaultSeconds = 55;  // the random tests, after the designed ones
constexpr double kDefaultShrinkSeconds = 20;
// --slowest: the search's wall-clock budget. Under a second the search runs only the first few
// designed shapes; an hour is past any use of one check (a contest limit of 10 s confirms a
// time-out in 30 s).
constexpr double kLeastSlowest = 1, kMostSlowest = 3600;

// Printed by --help only, with kHelp right after it. A usage error prints one line and points to
// --help instead of repeating this text.
const char kUsage[] =
    "usage: crosscheck --programs DIR [--program [NAME=]PATH]... [--task T[,T]] [--only NAME[,NAME]]\n"
    "                  [--seconds S | --tests N] [--seed S] [--jobs J] [--failures DIR] [--examples DIR]\n"
    "                  [--time-scale F] [--shrink-seconds S] [--keep-going]\n"
    "                  [--stdio] [--strict] [--cpu-limit S] [--memory-limit MIB] [--cxxflags FLAGS] [--python PATH]\n"
    "                  [--slowest SECONDS]\n"
    "                  [--with-task-programs] [--shard I/N] [--results DIR] [--html FILE]\n"
    "       crosscheck [--programs DIR] [--program NAME=PATH]... [--task T] [--only NAME[,NAME]] --replay FILE\n"
    "                  [--repeat N]\n"
    "       crosscheck --keep FILE --name NAME [--task T] [--examples DIR]\n"
    "       crosscheck --merge DIR... [--html FILE]\n";

// Starts with a line end because --help prints it straight after kUsage. Its figures are typed by
// hand: the defaults and the --slowest range from this file, and the 10 s idle time, 5 runs,
// factor 20 and 0.5 s floor from judge.h. Nothing ties them to the constants, so they must be
// changed together.
const char kHelp[] =
    "\n"
    "Runs the programs of each task on the bundled examples, then on generated valid inputs and on\n"
    "malformed ones, and judges every run alone: inside a program's contract (the validator says) it\n"
    "must write exactly the reference answer, with the line end of its row in the table; outside it,\n"
    "it must refuse (status 1, one line \"PROGRAM: TASK.in: ...\", no answer) or stop at one of its\n"
    "documented assertions. zentrofa answers go to the checker. A failure is saved, shrunk and printed\n"
    "with a command that replays it. Status 0: everything checked was right; 1: a failure; 2: bad usage,\n"
    "or nothing to check (no program of a task, no examples folder, no test run). Every flag that takes a\n"
    "value takes it as --flag=value too. --html, --results and the failures folder are tried before the\n"
    "first test.\n"
    "\n"
    "  --programs DIR        folder of the built programs (build/bin); every program of the table found\n"
    "                        there is run, a missing one is named and skipped\n"
    "  --program NAME=PATH   also run the program at PATH under NAME (repeatable): a table name puts PATH\n"
    "                        in place of that program; another name runs alone (the answers come from the\n"
    "                        reference judge, zentrofa's from the checker; see --with-task-programs) under\n"
    "                        the principal program's cost class and limits, on the valid inputs only\n"
    "                        (see --strict). Its task: the table's, else --task, else NAME's prefix\n"
    "                        (tips_mine: tips). PATH: an executable; a C++ source (.cpp, .cc, .cxx),\n"
    "                        compiled into the build folder's own/ with -O2 -std=c++20 and again only\n"
    "                        when the source or the flags change; or a .py file, run on the interpreter\n"
    "                        python3 on the PATH names as its own executable (see --python). A --program\n"
    "                        under a new name is judged as contest judges judge: its answer must hold the\n"
    "                        answer's tokens, whatever white space stands between and after them (\"1 \\n\",\n"
    "                        \"1\", \"1\\r\\n\" all match \"1\\n\"; \"1 2\" and \"12\" differ), and its standard\n"
    "                        error is shown in a failure but fails nothing. The table's programs, and a\n"
    "                        --program under a table name, must write the exact bytes, always\n"
    "                        (--program PATH alone: NAME is PATH's file name without its extension)\n"
    "  --stdio               every --program reads the input from standard input and writes its answer\n"
    "                        to standard output (TASK.in is in its folder too; files it writes are ignored)\n"
    "  --strict              hold every --program to the task programs' whole contract: it also gets the\n"
    "                        inputs it must refuse, and must refuse them as they do, word for word; its\n"
    "                        answer must be the exact bytes, and anything on standard error is ERROR\n"
    "  --with-task-programs  run the task's own programs too (from --programs, else the build's bin/)\n"
    "                        beside a --program under a new name; --only naming them does the same for\n"
    "                        those. Without it the principal program runs once, on the slowest test of\n"
    "                        each --program, for the comparison line after the run\n"
    "  --python PATH         run every .py --program on the interpreter PATH (an executable file), not on\n"
    "                        the one python3 on the PATH names; the first line names the one used\n"
    "  --cpu-limit S         CPU-time limit of a --program in seconds (default the principal program's;\n"
    "                        times --time-scale)\n"
    "  --memory-limit MIB    memory limit of a --program (default the larger of the principal program's\n"
    "                        and 1024 MiB, room for an interpreter's solution; a contest's, e.g. 256)\n"
    "  --cxxflags FLAGS      more compiler flags for a C++ source, after -O2 -std=c++20 (split at spaces)\n"
    "  --slowest SECONDS     after the designed tests and before the random ones, search for each\n"
    "                        --program's slowest input for SECONDS of wall clock (1..3600; then at most\n"
    "                        6 runs more to confirm it, and one of the principal): over the generators'\n"
    "                        sizes, shapes and seeds, within the contest's bounds (the task's under\n"
    "                        --strict), under its own CPU-time limit. Prints the input found, its CPU\n"
    "                        time against the limit, the principal's on it, how it was found and the\n"
    "                        generator command that rebuilds it, and saves it under the failures folder.\n"
    "                        Past the limit (TIMEOUT in two of three runs) it is a failing test of the\n"
    "                        program; within it, information. A split run searches in shard 1 only\n"
    "  --task T[,T]          only these tasks (buckets, zentrofa, tips, kettrix); default all\n"
    "  --only NAME[,NAME]    only these programs\n"
    "  --seconds S           time for the random tests in seconds (default 55), each task a share in\n"
    "                        proportion to its number of programs. It starts after the designed tests,\n"
    "                        which run in full first whatever S and the machine: the examples, the files\n"
    "                        themselves, every input form, structured extreme and limit shape of each\n"
    "                        task and every scheduled mutation\n"
    "  --tests N             N valid and N malformed tests per task, counted from the designed ones,\n"
    "                        instead of a time budget; an N that cuts the designed tests is said on the\n"
    "                        last line (\"OK: ...; 17 designed tests not run: the budget\"), --tests 0\n"
    "                        leaves the examples alone\n"
    "  --seed S              seed of the random tests (default 20261217); the same seed, the same tests\n"
    "  --jobs J              programs run at once (default: the CPUs this process may use)\n"
    "  --failures DIR        where failures are saved (default failures/)\n"
    "  --examples DIR        folder of the bundled examples, DIR/TASK/NAME.in with NAME.ans (default: the\n"
    "                        source tree's tests/examples); a missing folder is an error\n"
    "  --time-scale F        multiply every CPU-time limit by F (default 1, 5 in a sanitized build)\n"
    "  --shrink-seconds S    time to shrink each failure (default 20; 0 saves it unshrunk)\n"
    "  --keep-going          keep testing a task after its first failing test (default: report it, stop)\n"
    "  --malformed           accepted for old command lines: malformed inputs are part of every run\n"
    "  --replay FILE         judge the programs on FILE alone, against FILE's .ans when there is one\n"
    "                        beside it; the task comes from --task or from FILE's name or folder\n"
    "  --repeat N            with --replay: run each program N times (default 1); a program that fails\n"
    "                        in some runs and passes in others is FLAKY\n"
    "  --keep FILE           copy FILE (an input, or a failure's folder: its shrunk.in, else input.in)\n"
    "                        into the examples folder as TASK/NAME.in with NAME.ans, the reference's\n"
    "                        answer (none for zentrofa, judged by the checker, nor for an input every\n"
    "                        program must refuse); never overwrites. Needs --name NAME\n"
    "  --name NAME           the kept example's name: letters, digits, _ and -\n"
    "  --html FILE           write a report page of the run to FILE: one file, no network, opens from disk\n"
    "  --shard I/N           run part I of N of the same tests (same --seed, --tests or --seconds): test\n"
    "                        number K of each stream, designed or random, belongs to shard K mod N + 1;\n"
    "                        the examples and the files themselves run in shard 1 only. With --tests\n"
    "                        and --keep-going the N shards together run exactly the tests of one run;\n"
    "                        without --keep-going each shard stops at its own first failure\n"
    "  --results DIR         write every test's verdicts and every failure to DIR/results.tsv (failures\n"
    "                        are saved under DIR/failures unless --failures says otherwise)\n"
    "  --merge DIR...        join the --results folders of the N shards of one run: one summary, one\n"
    "                        status (0, 1, 2 as a single run), --html; refuses shards of different runs\n"
    "                        and names a missing or duplicated shard (status 2)\n"
    "  --help                this text\n"
    "\n"
    "Verdicts: OK; WRONG (the answer); ERROR (the error convention, or a refusal in other words than the\n"
    "validator's); CRASH (a signal that is not a documented assertion, a sanitizer report); TIMEOUT (its\n"
    "CPU-time limit); MEMORY (its memory limit: stopped at it, or its peak above it, even with a right\n"
    "answer); IDLE (its CPU time stopped advancing for 10 s: a blocked read, a sleep); FLAKY (a failing\n"
    "program is run 5 times on the same input; it failed in some runs and passed in others); SLOW (a\n"
    "program of the table answered right, but in past 20 times what its method costs there: the\n"
    "principal's CPU time on the test times the two methods' modelled ratio, over 0.5 s of CPU, in the\n"
    "faster of two runs; a person's program is told, not failed).\n"
    "Failures of one task and phase (the examples, the files themselves, the generated or the mutated\n"
    "tests) that fail the same programs with the same verdicts and the same kind of difference print as\n"
    "one block: the first test in full, then the count and the other tests by number.\n"
    "Interrupted (SIGINT, SIGTERM): every program is ended, every scratch folder removed, what was judged\n"
    "so far printed; status 130 or 143. A scratch or failures folder that cannot be written: status 2.\n";

// One line and status 2. `suggestion` is did_you_mean()'s words: they stand in place of the pointer
// to --help, since they name the fix.
[[noreturn]] void usage(const std::string& reason, const std::string& suggestion = "") {
  // Standard error keeps the refusal apart from what --help writes on standard output.
  std::fprintf(stderr, "crosscheck: %s%s\n", reason.c_str(), suggestion.empty() ? " (see crosscheck --help)" : suggestion.c_str());
  // Status 2 is the one the help text gives for bad usage. The function never returns, which is
  // why task_of_own can end on a call to it and why callers use their values afterwards without
  // another test.
  std::exit(2);
}

// Every flag parse_options() takes, with the shape of its value, for the suggestion after an
// unknown one: the flags whose shape fits what follows it are named first.
enum class Takes { nothing, number, name_path, folder, file, text };
// This table also decides which flags exist. parse_options refuses a flag with no row here before
// it reaches its own branches, and refuses "--flag=value" for a row marked Takes::nothing. A new
// flag therefore needs both a row here and a branch there.
const std::vector<std::pair<std::string, Takes>> kFlagShapes = {
    {"--help", Takes::nothing},        {"--programs", Takes::folder},     {"--program", Takes::name_path},     {"--task", Takes::text},
    {"--only", Takes::text},           {"--tests", Takes::number},        {"--seconds", Takes::number},        {"--seed", Takes::number},
    {"--jobs", Takes::number},         {"--failures", Takes::folder},     {"--malformed", Takes::nothing},     {"--examples", Takes::folder},
    {"--time-scale", Takes::number},   {"--shrink-seconds", Takes::number}, {"--keep-going", Takes::nothing}, {"--replay", Takes::file},
    {"--repeat", Takes::number},       {"--stdio", Takes::nothing},       {"--strict", Takes::nothing},        {"--cpu-limit", Takes::number},
    {"--memory-limit", Takes::number}, {"--cxxflags", Takes::text},       {"--python", Takes::file},           {"--keep", Takes::file},
    {"--name", Takes::text},           {"--shard", Takes::text},          {"--results", Takes::folder},        {"--html", Takes::file},
    {"--merge", Takes::folder},         {"--with-task-programs", Takes::nothing}, {"--slowest", Takes::number}};

// The candidates for the suggestion after an unknown flag, in the table's order.
std::vector<std::string> flag_names() {
  std::vector<std::string> out;
  for (const auto& [name, takes] : kFlagShapes) out.push_back(name);
  return out;
}

// Whether `value` (what followed an unknown flag: after its "=", or the next argument; none when
// the next argument is another flag or there is none) has the shape of `takes`. A folder flag fits
// an existing folder or a path that is not one, a file flag an existing file or a path that is not
// one; neither fits a NAME=PATH.
bool fits(Takes takes, const std::optional<std::string>& value) {
  // A flag without a value fits only when nothing that could be a value followed. This has to come
  // before the next test, which turns down an absent value for the other shapes.
  if (takes == Takes::nothing) return !value;
  if (!value) return false;
  std::error_code ec;
  // The error_code overload does not throw: a path that does not exist gives a status that
  // exists() reports as false, and the folder and file shapes both accept that.
  const auto status = std::filesystem::status(*value, ec);
  const bool has_eq = value->find('=') != std::string::npos;
  switch (takes) {
    case Takes::number: {
      // The whole text must be read as a number: "12" stops at the terminating zero and fits,
      // "12s" stops at the "s" and does not. An empty text also stops at its end, hence the
      // separate test for it.
      char* end = nullptr;
      std::strtod(value->c_str(), &end);
      return !value->empty() && *end == '\0';
    }
    // "mine=/tmp/a" fits and "=/tmp/a" does not. front() has a character to read here because
    // has_eq is tested first.
    case Takes::name_path: return has_eq && value->front() != '=';
    case Takes::folder: return !has_eq && (std::filesystem::is_directory(status) || !std::filesystem::exists(status));
    case Takes::file: return !has_eq && !std::filesystem::is_directory(status);
    case Takes::text: return true;
    // Already answered at the top of the function. It is listed so that the switch names every
    // shape and, having no default, lets a compiler warn when a new one is added.
    case Takes::nothing: break;
  }
  return false;
}

// The tasks' names as strings, for suggestions about a mistyped --task or a --program prefix.
std::vector<std::string> task_names() {
  std::vector<std::string> out;
  for (Task task : programs::kTasks) out.emplace_back(programs::task_name(task));
  return out;
}

// Splits --cxxflags at white space: each word one argument of the compiler, never a shell's.
std::vector<std::string> words_of(const std::string& text) {
  // Quotes do not group: -DX="a b" becomes two arguments, -DX="a and b", each with its quote. Runs
  // of spaces yield no empty words.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Reads the value of a numeric flag, or ends the program with a message naming the flag and its
// range. It takes what strtod takes, so "--tests 1e3" means 1000. Callers that want an integer
// cast the result, which drops a fraction: "2.9" becomes 2. Their bounds keep that cast within the
// integer's range.
double parse_number(const std::string& flag, const std::string& text, double lo, double hi) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a value left by an
  // earlier call would otherwise look like a failure here.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The range test is written as the negation of "inside" so that it also refuses "nan", for which
  // every comparison is false. Testing value < lo || value > hi instead would let it through.
  if (text.empty() || *end != '\0' || errno == ERANGE || !(value >= lo && value <= hi))
    usage(flag + " needs a number within " + std::to_string(static_cast<long long>(lo)) + ".." +
          std::to_string(static_cast<long long>(hi)) + ", not \"" + text + "\"");
  return value;
}

// Splits a comma-separated value, dropping empty items: "tips,,kettrix," gives tips and kettrix.
std::vector<std::string> list_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream list(text);
  for (std::string item; std::getline(list, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// The task a file's name or one of its folders starts with ("tips-20261217-3/shrunk.in", "tips/x.in").
std::optional<Task> task_of_file(const std::string& file) {
  // Walks from the file's own name up through its folders, so the innermost match wins:
  // tips/kettrix_1.in is a kettrix file. For tips-20261217-3/shrunk.in, "shrunk.in" matches no
  // task and the folder above it gives tips. Making the path absolute first lets the current
  // folder count for a bare file name.
  for (std::filesystem::path p = std::filesystem::absolute(file); !p.filename().empty(); p = p.parent_path()) {
    const std::string name = p.filename().string();
    for (Task task : programs::kTasks) {
      const std::string t(programs::task_name(task));
      // The task's name must end the component or be followed by one of "-_.", so "tips.in" and
      // "tips_2.in" match and "tipsy.in" does not. The size comparison comes first, so
      // name[t.size()] is read only when that character exists.
      if (name.rfind(t, 0) == 0 && (name.size() == t.size() || std::string_view("-_.").find(name[t.size()]) != std::string_view::npos))
        return task;
    }
    // The root is its own parent, so going up from there would never end. The loop's test on an
    // empty file name normally stops first.
    if (p == p.parent_path()) break;
  }
  // No component matched. The caller then asks for --task instead of choosing a default.
  return std::nullopt;
}

// Finds the task of a --program, the surest source first: its row in the table, then a single
// --task, then the part of its name before the first "_". With two tasks given, "tips_mine" is
// placed by its prefix "tips". A name without "_" is its own prefix.
Task task_of_own(const std::string& name, const std::vector<Task>& tasks) {
  // A table name keeps its own task even when --task says another. parse_options then refuses the
  // pair instead of judging the program under the wrong task.
  if (const Program* p = programs::find_program(name)) return p->task;
  if (tasks.size() == 1) return tasks[0];
  const std::string prefix = name.substr(0, name.find('_'));
  if (const auto task = programs::task_named(prefix)) return *task;
  // The suggestion replaces only the prefix and keeps the rest of the name: when the nearest task
  // to "tip" is tips, "tip_mine" is answered with "tips_mine".
  const std::string task = tools::nearest(prefix, task_names());
  usage("cannot tell the task of --program " + name + ": give one --task, or a name that starts with it",
        task.empty() ? "" : " (did you mean " + task + name.substr(prefix.size()) + "?)");
}

// --python PATH: an executable file, made absolute (the wrapper runs it from another folder).
std::string checked_python(const std::string& path) {
  std::error_code ec;
  // Does not throw for a missing path, so that the refusal below is worded like the other usage
  // errors.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) usage("--python " + path + ": no such file");
  // Both tests are needed: X_OK on a folder means permission to search it, so access() alone would
  // accept a folder as an interpreter.
  if (!std::filesystem::is_regular_file(status) || access(path.c_str(), X_OK) != 0) usage("--python " + path + ": not an executable file");
  // lexically_normal() works on the text alone, so when PATH is a symbolic link the link itself is
  // kept, not the file it points to.
  return std::filesystem::absolute(path).lexically_normal().string();
}

// --only NAME: a table program or a --program's name.
void check_only(const Options& o) {
  // Collects every name --only may use. The --program names are read from o.own, so this must run
  // after parse_options has filled it. Names of every task count here, including tasks that --task
  // left out.
  std::vector<std::string> names;
  for (const OwnProgram& q : o.own) names.push_back(q.name);
  for (Task task : programs::kTasks)
    for (const std::string& name : programs::names_of(task)) names.push_back(name);
  for (const std::string& name : o.only)
    if (std::find(names.begin(), names.end(), name) == names.end()) usage("--only names no program: \"" + name + "\"", tools::did_you_mean(name, names));
}

// Reads the seed as an integer, not through parse_number, because a double cannot hold every
// 64-bit value exactly: above 2^53 neighbouring seeds would become the same one.
std::uint64_t parse_seed(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const std::uint64_t seed = std::strtoull(text.c_str(), &end, 10);
  // strtoull accepts a minus sign and wraps the result, so "-1" would become 18446744073709551615
  // without a word. ERANGE catches a number above that maximum.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) usage("--seed needs an unsigned decimal integer, not \"" + text + "\"");
  return seed;
}

}  // namespace

// Makes a name for a --program given by path alone: the file name without its last extension, with
// characters outside letters, digits, "_", "." and "-" turned into "_". "my sol.cpp" becomes
// "my_sol".
std::string program_name_of(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  // The cast matters for bytes above 127, as in UTF-8 file names: where char is signed they are
  // negative, and isalnum is undefined for such values. In the default C locale each of these
  // bytes becomes "_".
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') c = '_';
  // A name must not be empty, look like a flag or be a hidden file: "-x.cpp" gives "own_-x", and
  // ".cpp", whose stem is the whole name, gives "own_.cpp".
  if (name.empty() || name[0] == '.' || name[0] == '-') name = "own_" + name;
  return name;
}

// Counts the CPUs this process is allowed to run on, not those of the machine: under "taskset -c
// 0,1" the default for --jobs is 2.
int usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call fails, for one, when the kernel's CPU mask is larger than a cpu_set_t. One job at a
  // time is the fallback, and --jobs can still raise it.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

// The default factor for CPU-time limits, fixed at compile time by how the cross-checker itself
// was built. --time-scale replaces it and does not multiply it.
double build_scale() {
#if defined(__SANITIZE_ADDRESS__)
  // GCC defines this macro under -fsanitize=address. The branch below asks through __has_feature,
  // as Clang does, and is nested because a preprocessor without __has_feature could not parse the
  // call even after a failed defined() test.
  return 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
  return 5;
#else
  return 1;
#endif
#else
  return 1;
#endif
}

// Derived from the scale so that the two cannot disagree. A change that gave a plain build a scale
// above 1 would make it count as sanitized.
bool sanitized_build() { return build_scale() > 1; }

// Works in two stages. The loop reads the flags in whatever order they come, then the checks that
// involve more than one flag run on the complete set. It returns only when those checks pass: bad
// usage and --help end the process from inside it.
Options parse_options(int argc, char** argv) {
  Options o;
  o.self = argv[0];
  o.start_dir = std::filesystem::current_path().string();
  o.seed = kDefaultSeed, o.seconds = kDefaultSeconds, o.shrink_seconds = kDefaultShrinkSeconds;
  // Defaults that depend on the machine and the build. They are set before the loop so that a flag
  // simply overwrites them.
  o.jobs = usable_cpus(), o.time_scale = build_scale(), o.examples_dir = EXAMPLES_DIR;
  // The --program pairs wait here until the loop ends, because finding a program's task may need a
  // --task that comes later on the command line.
  std::vector<std::pair<std::string, std::string>> own;
  bool have_seconds = false, have_failures = false;
  for (int i = 1; i < argc; ++i) {
    // "--flag=value" is "--flag value"; a flag that takes no value refuses one.
    std::string flag = argv[i];
    std::optional<std::string> inline_value;
    // Splits at the first "=" only, so "--program=mine=/tmp/a" gives the flag --program and the
    // value mine=/tmp/a. The value is copied out before the flag is cut short. Text without a
    // leading "--" is left whole.
    if (const std::size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos)
      inline_value = flag.substr(eq + 1), flag.resize(eq);
    bool value_taken = false;
    // Gives the current flag's value: the part after "=", else the next argument, even one that
    // starts with "--". A branch must call it once at most, since without an inline value each
    // call moves i on by one argument.
    auto value = [&]() -> std::string {
      value_taken = true;
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) usage(flag + " needs a value");
      return argv[++i];
    };
    // "-h" has no row, so it leaves shape at the end of the table. It passes the next test by
    // name.
    const auto shape = std::find_if(kFlagShapes.begin(), kFlagShapes.end(), [&](const auto& f) { return f.first == flag; });
    if (shape == kFlagShapes.end() && flag != "-h") {
      // What might have been the unknown flag's value, used only to rank suggestions. The next
      // argument is looked at without being consumed, and one that starts with "--" counts as no
      // value.
      const std::optional<std::string> given =
          inline_value ? inline_value : i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0 ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
      // True for a known flag whose value has the shape of what was typed. After an unknown flag
      // followed by 30, flags that take a number fit, while --keep-going does not.
      auto fitting = [&](const std::string& name) {
        const auto f = std::find_if(kFlagShapes.begin(), kFlagShapes.end(), [&](const auto& k) { return k.first == name; });
        return f != kFlagShapes.end() && fits(f->second, given);
      };
      usage("unknown flag \"" + flag + "\"", tools::did_you_mean(flag, flag_names(), fitting));
    }
    // Reading shape is sound here although "-h" leaves it at the end: an inline value exists only
    // for text that starts with "--", and such a flag has passed the lookup above.
    if (inline_value && shape->second == Takes::nothing) usage(flag + " takes no value, not \"" + *inline_value + "\"");
    if (flag == "--help" || flag == "-h") {
      std::printf("%s%s", kUsage, kHelp);
      std::exit(0);
    } else if (flag == "--programs") {
      o.programs_dir = value();
    } else if (flag == "--program") {
      const std::string v = value();
      // The first "=" separates name from path. A path that itself contains "=" therefore needs a
      // NAME in front: "mine=/tmp/a=b" is the path /tmp/a=b under the name mine.
      const std::size_t eq = v.find('=');
      if (eq == std::string::npos && !v.empty()) own.emplace_back(program_name_of(v), v);
      else if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) usage("--program needs NAME=PATH or PATH, not \"" + v + "\"");
      else own.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (flag == "--task") {
      for (const std::string& name : list_of(value())) {
        const auto task = programs::task_named(name);
        if (!task) {
          const std::string suggestion = tools::did_you_mean(name, task_names());
          usage("unknown task \"" + name + "\"" + (suggestion.empty() ? " (buckets, zentrofa, tips, kettrix)" : ""), suggestion);
        }
        // Repeated --task flags add up. A task named twice is kept once, at its first place, which
        // matters below where a single task is required or used to place a --program.
        if (std::find(o.tasks.begin(), o.tasks.end(), *task) == o.tasks.end()) o.tasks.push_back(*task);
      }
    } else if (flag == "--only") {
      // Only collected here. The names are checked after the loop, since one of them may belong to
      // a --program that comes later.
      for (const std::string& name : list_of(value())) o.only.push_back(name);
    } else if (flag == "--tests") {
      o.tests = static_cast<long>(parse_number(flag, value(), 0, 1e9));
    } else if (flag == "--seconds") {
      // Remembers that the time was typed, so that --tests does not lift a limit the user asked
      // for.
      o.seconds = parse_number(flag, value(), 0, 1e6), have_seconds = true;
    } else if (flag == "--seed") {
      o.seed = parse_seed(value());
    } else if (flag == "--jobs") {
      o.jobs = static_cast<int>(parse_number(flag, value(), 1, 1024));
    } else if (flag == "--failures") {
      // Remembers that the folder was typed, so that --results does not move it.
      o.failures_dir = value(), have_failures = true;
    } else if (flag == "--malformed") {
    } else if (flag == "--examples") {
      // Records that the folder was named by the user, which the path alone cannot tell when it
      // equals the default.
      o.examples_dir = value(), o.examples_given = true;
    } else if (flag == "--time-scale") {
      o.time_scale = parse_number(flag, value(), 0.01, 1000);
    } else if (flag == "--shrink-seconds") {
      o.shrink_seconds = parse_number(flag, value(), 0, 3600);
    } else if (flag == "--keep-going") {
      o.keep_going = true;
    } else if (flag == "--replay") {
      o.replay = value();
    } else if (flag == "--repeat") {
      o.repeat = static_cast<int>(parse_number(flag, value(), 1, 1000));
    } else if (flag == "--stdio") {
      o.stdio = true;
    } else if (flag == "--strict") {
      o.strict = true;
    } else if (flag == "--with-task-programs") {
      o.with_task_programs = true;
    } else if (flag == "--cpu-limit") {
      o.cpu_limit = parse_number(flag, value(), 0.01, 3600);
    } else if (flag == "--memory-limit") {
      o.memory_limit = static_cast<long>(parse_number(flag, value(), 1, 1 << 20));
    } else if (flag == "--slowest") {
      // Makes the same tests as parse_number but words the refusal for the search's budget. The
      // 1..3600 in the message repeats kLeastSlowest and kMostSlowest by hand.
      const std::string v = value();
      char* end = nullptr;
      errno = 0;
      const double seconds = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || errno == ERANGE || !(seconds >= kLeastSlowest && seconds <= kMostSlowest))
        usage("--slowest needs the search's budget in seconds, a number within 1..3600, not \"" + v + "\"");
      o.slowest = seconds;
    } else if (flag == "--python") {
      o.python = checked_python(value());
    } else if (flag == "--cxxflags") {
      const auto words = words_of(value());
      // Appends, so several --cxxflags add up in the order given instead of the last one replacing
      // the others.
      o.cxxflags.insert(o.cxxflags.end(), words.begin(), words.end());
    } else if (flag == "--keep") {
      o.keep = value();
    } else if (flag == "--name") {
      o.keep_name = value();
    } else if (flag == "--shard") {
      const std::string v = value();
      const std::size_t slash = v.find('/');
      if (slash == std::string::npos) usage("--shard needs I/N, not \"" + v + "\"");
      o.shards = static_cast<int>(parse_number(flag + " N", v.substr(slash + 1), 1, 10000));
      o.shard = static_cast<int>(parse_number(flag + " I", v.substr(0, slash), 1, o.shards));
    } else if (flag == "--results") {
      o.results_dir = value();
    } else if (flag == "--html") {
      o.html = value();
    } else if (flag == "--merge") {
      // Takes the inline folder, if any, and then every argument up to the next one that starts
      // with "--": in "--merge a b --html r.html" the folders are a and b.
      if (inline_value) o.merge.push_back(*inline_value);
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) o.merge.push_back(argv[++i]);
      if (o.merge.empty() || o.merge.front().empty()) usage("--merge needs the results folders of a split run");
      // This branch reads inline_value itself, without value(). If it did not say so here,
      // "--merge=a" would be refused just below as a flag that takes no value.
      value_taken = true;
    }
    // Catches a flag whose row in the table expects a value but whose branch never reads it, so
    // that the value is not dropped in silence.
    if (inline_value && !value_taken) usage(flag + " takes no value, not \"" + *inline_value + "\"");
  }
  if (!o.merge.empty()) {
    if (o.programs_dir || !own.empty() || o.replay || o.keep || o.shards > 1 || o.results_dir || o.slowest) usage("--merge takes only results folders and --html");
    // Leaves before the checks below, which would ask for --programs or --program. The task list
    // stays as the flags left it, possibly empty: a merge runs no program.
    return o;
  }
  if (o.keep) {
    // Refusing the pair here is what lets one_file below stand for whichever of the two was given.
    if (o.replay) usage("--keep and --replay do not go together");
    if (o.keep_name.empty()) usage("--keep needs --name NAME, the kept example's name");
  } else if (!o.keep_name.empty()) {
    usage("--name goes with --keep FILE");
  }
  // An explicit --failures wins whichever of the two flags came first, because this waits for the
  // end of the loop.
  if (o.results_dir && !have_failures) o.failures_dir = (std::filesystem::path(*o.results_dir) / "failures").string();
  if (o.shards > 1 && o.replay) usage("--replay judges one file: it takes no --shard");
  // Tests are dealt out by number modulo N, so with fewer than N some shard would have none: three
  // tests over four shards leave one idle. --tests 0 counts as given and is refused here too.
  if (o.shards > 1 && o.tests && *o.tests < o.shards) usage("--shard I/N needs at least N tests (--tests), one for each shard");
  // --keep is exempt: it stores an example whose answer comes from the reference, not from a
  // program under test.
  if (!o.keep && !o.programs_dir && own.empty()) usage("--programs DIR or --program NAME=PATH is required");
  // 1e6 s is the most --seconds itself accepts, over eleven days, so in practice the count ends
  // the run. When both flags are given the typed time stays.
  if (o.tests && !have_seconds) o.seconds = 1e6;  // --tests alone: the count decides
  const std::optional<std::string> one_file = o.replay ? o.replay : o.keep;
  // An explicit --task comes first; the path is consulted only without one. When it gives a task
  // the list has exactly one entry, so the "needs one task" check further down can fail only for a
  // --task list of two or more.
  if (one_file && o.tasks.empty()) {
    const auto task = task_of_file(*one_file);
    if (!task) usage("cannot tell the task of " + *one_file + " from its name or folder: give --task");
    o.tasks.push_back(*task);
  }
  if (o.repeat > 1 && !o.replay) usage("--repeat goes with --replay");
  if (o.slowest && (o.replay || o.keep)) usage(std::string("--slowest searches during a run: it does not go with ") + (o.replay ? "--replay" : "--keep"));
  if (o.slowest && own.empty()) usage("--slowest searches the slowest input of a person's program: give --program PATH");
  if (one_file && o.tasks.size() != 1) usage(std::string(o.replay ? "--replay" : "--keep") + " needs one task");
  for (const auto& [name, path] : own) {
    // Absolute because the runner starts the program from inside its own folder, where a path
    // relative to the user's folder would point elsewhere.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    // Added before the check below, which reads the task back from the entry just made. o.tasks is
    // still what --task or the single file gave, not yet the default list.
    o.own.push_back({name, absolute, task_of_own(name, o.tasks), absolute});
    // Without --task there is nothing to contradict. With it, this refuses a table program of
    // another task, or, when several tasks were given, a prefix that names one not among them. A
    // new name under a single --task takes that task and always passes.
    if (!o.tasks.empty() && std::find(o.tasks.begin(), o.tasks.end(), o.own.back().task) == o.tasks.end())
      usage("--program " + name + " is a " + std::string(programs::task_name(o.own.back().task)) + " program, outside --task");
  }
  // Must follow the loop above, since the --program names are among those --only may use.
  check_only(o);
  // A person's programs alone choose their tasks; otherwise every task.
  if (o.tasks.empty())
    for (const OwnProgram& p : o.own)
      if (std::find(o.tasks.begin(), o.tasks.end(), p.task) == o.tasks.end()) o.tasks.push_back(p.task);
  // Reached with an empty list only when there is no --task, no single file and no --program:
  // "--programs build/bin" alone covers every task, while one --program named tips_mine has
  // already narrowed the run to tips.
  if (o.tasks.empty()) o.tasks.assign(std::begin(programs::kTasks), std::end(programs::kTasks));
  return o;
}

}  // namespace xc
