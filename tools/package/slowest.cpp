// The table of each program's slowest input and the secret tests it becomes; see slowest.h.
#include "slowest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "contest.h"
#include "measure.h"
#include "reference.h"
#include "run_command.h"
#include "select.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// The contestant solutions as programs: the principal's capacity and memory (they are solutions of
// the same statement), no assertions, nothing read past the task's own fields. Not tips_hash_map:
// its 5-6 s on its collision test are 2.4 to 4.7 times tips_set's 1-2 s on tips_set's own
// slowest input (the measure moves with the load), the band where the format's verifier finds it
// TLE at the limit and AC at the limit times the margin and warns: no folder holds it.
constexpr Program contestant(std::string_view name, Task task) {
  // The initializer is positional, so its values must stay in the order of Program's members. Only
  // the name and the task vary between contestants, and the task also picks the tenth-place
  // capacity: 1073741823 for tips, 100498 for any other task.
  return {name, task, false, programs::Cost::fast, 10, task == Task::tips ? 1073741823 : 100498, false, 0, true, {}, 256, 0, 1};
}
// The entries' addresses serve as their identity: contestants_of and program_named hand out
// pointers into this array, and is_contestant compares against them.
constexpr Program kContestants[] = {
    contestant("tips_hash", Task::tips),
    contestant("tips_quicksort", Task::tips),
    contestant("tips_lomuto", Task::tips),
    contestant("kettrix_ranges", Task::kettrix),
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Keeps empty fields, so n separators give n + 1 fields: "a\t\tb" split at tabs gives "a", "" and
// "b", and an empty line gives one empty field. read_slowest relies on this to count columns and
// to see an empty command as empty rather than missing.
std::vector<std::string> fields_of(const std::string& line, char by) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = line.find(by, from)) != std::string::npos; from = at + 1) out.push_back(line.substr(from, at - from));
  out.push_back(line.substr(from));
  return out;
}

// Splits at runs of whitespace and knows no quoting, so a generator argument in the table cannot
// itself contain a space.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A decimal number of seconds, finite and not negative; nothing otherwise.
std::optional<double> seconds_of(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(text.c_str(), &end);
  // Each check stops something strtod lets through: the end pointer catches trailing text ("1.5s"
  // stops at the s), errno catches a value out of range ("1e999"), and isfinite catches "inf" and
  // "nan", which parse without an error.
  if (*end != '\0' || errno != 0 || !std::isfinite(x) || x < 0) return std::nullopt;
  return x;
}

// A number as the table writes it: at most three decimals, no trailing zeros.
std::string number_text(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", x);
  std::string s = buffer;
  // The loop ends with the decimal point, so zeros of the whole part survive: "12.500" becomes
  // "12.5", and "100.000" becomes "100", not "1". A time below half a millisecond comes out as
  // "0".
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

}  // namespace

const std::vector<const Program*>& contestants_of(Task task) {
  static const auto of = [] {
    std::map<Task, std::vector<const Program*>> out;
    // Gives every task a list, if an empty one, so that the lookup with at() below does not throw
    // for a task without contestants.
    for (Task t : programs::kTasks) out[t];
    for (const Program& p : kContestants) out[p.task].push_back(&p);
    return out;
  }();
  return of.at(task);
}

bool is_contestant(const Program& program) {
  // Compares addresses, not names: a copy of a contestant's Program does not count as one.
  return std::any_of(std::begin(kContestants), std::end(kContestants), [&](const Program& p) { return &p == &program; });
}

std::string contestant_source(const std::string& source_dir, const Program& program) {
  return source_dir + "/tests/contestant/" + std::string(program.name) + ".cpp";
}

// Looks through the project's own programs before the contestants, so a name present in both means
// the former. An unknown name gives a null pointer, which the caller must check, as slowest_tests
// does.
const Program* program_named(Task task, const std::string& name) {
  for (const Program* p : programs::programs_of(task))
    if (p->name == name) return p;
  for (const Program* p : contestants_of(task))
    if (p->name == name) return p;
  return nullptr;
}

std::string default_slowest_table(const std::string& source_dir) { return source_dir + "/tools/package/slowest.tsv"; }

std::vector<SlowestRow> read_slowest(const std::string& path) {
  std::vector<SlowestRow> rows;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the table of slowest inputs: " + std::strerror(errno));
  bool header = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // Skipped lines have already been counted, so the numbers in error messages match the file as
    // an editor shows it.
    if (line.empty() || line[0] == '#') continue;
    if (!header) {
      // The match is exact and the file is opened in binary mode, so a header line ending in a
      // carriage return is refused too.
      if (line != kSlowestHeader) throw std::runtime_error(where + "the header \"" + std::string(kSlowestHeader) + "\" expected, not \"" + line + "\"");
      header = true;
      continue;
    }
    const std::vector<std::string> f = fields_of(line, '\t');
    if (f.size() != 9) throw std::runtime_error(where + std::to_string(f.size()) + " fields, not 9 (" + kSlowestHeader + ", tab-separated)");
    SlowestRow r;
    r.line = number;
    r.task = f[0], r.program = f[1], r.folder = f[2], r.command = f[3], r.date = f[8];
    if (!programs::task_named(r.task)) throw std::runtime_error(where + "unknown task \"" + r.task + "\"");
    if (r.folder != "accepted" && r.folder != "time_limit_exceeded")
      throw std::runtime_error(where + "folder \"" + r.folder + "\" is neither accepted nor time_limit_exceeded");
    // A principal of "-" parses to nothing here, and the check below accepts nothing only for that
    // very text. Any other unreadable value is an error, not a principal that did not answer.
    const std::optional<double> cpu = seconds_of(f[4]), limit = seconds_of(f[5]), principal = seconds_of(f[6]), budget = seconds_of(f[7]);
    if (!cpu || !limit || !budget || *limit <= 0 || (!principal && f[6] != "-"))
      throw std::runtime_error(where + "cpu, limit, principal and budget must be seconds (limit above 0; principal - when it did not answer), not \"" +
                               f[4] + "\", \"" + f[5] + "\", \"" + f[6] + "\", \"" + f[7] + "\"");
    r.cpu = *cpu, r.limit = *limit, r.principal = principal, r.budget = *budget;
    if (r.command.empty()) throw std::runtime_error(where + "no generator command");
    rows.push_back(std::move(r));
  }
  // A file of zero bytes is a valid table without rows, while one holding only comments or blank
  // lines is refused.
  if (!header && number > 0) throw std::runtime_error(path + ": no header line \"" + std::string(kSlowestHeader) + "\"");
  return rows;
}

// Writes what read_slowest accepts: comment lines, the exact header, then nine tab-separated
// fields in the order the reader assigns them. A change of columns must be made in both. Times are
// rounded to three decimals, so a value read back may differ slightly from the one measured.
std::string slowest_text(const std::vector<SlowestRow>& rows) {
  std::ostringstream out;
  out << "# Each program's slowest input, as the search found it (tools/search; package --search SECONDS rewrites a task's rows).\n"
      << "# folder: the program's folder in the package without these rows, when it was searched. The packager turns each\n"
      << "# accepted program's row into a secret test by running its generator command (the time limit is measured on it); a\n"
      << "# time_limit_exceeded program's row is recorded only (the other tests make it fail). cpu: CPU seconds on it, the\n"
      << "# median of three runs (a run cut at the limit counts as the limit); limit: a run's CPU limit in the search (the\n"
      << "# package's limit; for a too-slow program twice what it must pass); principal: the principal's CPU seconds on it\n"
      << "# (- when it did not answer within its own limit: such a row joins no package); budget: the search's seconds.\n"
      << kSlowestHeader << "\n";
  for (const SlowestRow& r : rows)
    out << r.task << "\t" << r.program << "\t" << r.folder << "\t" << r.command << "\t" << number_text(r.cpu) << "\t" << number_text(r.limit)
        << "\t" << (r.principal ? number_text(*r.principal) : "-") << "\t" << number_text(r.budget) << "\t" << r.date << "\n";
  return out.str();
}

// A missing principal time is ruled out before it is dereferenced, so the order of the conditions
// matters.
bool joins(const SlowestRow& row) { return row.folder == "accepted" && row.principal && *row.principal <= kMostSeconds; }

std::string slowest_line(const SlowestRow& row) {
  return row.program + " " + number_text(row.cpu) + " s of CPU under a limit of " + number_text(row.limit) + " s (the principal " +
         (row.principal ? number_text(*row.principal) + " s" : std::string("did not answer")) + "; " + row.folder + ", searched " +
         number_text(row.budget) + " s on " + row.date + ")";
}

// Works in two passes. The first runs the generator of each row of the task, checks its output and
// merges rows that give the same bytes. The second writes names and reasons, which need the full
// list of programs sharing a test. Any bad row throws, so one stale row stops the whole call.
std::vector<Test> slowest_tests(Task task, const std::vector<SlowestRow>& rows, const std::string& table_path, const std::string& tool_dir,
                                const std::string& scratch) {
  const std::string name(programs::task_name(task));
  const std::string generator = "gen_" + name;
  std::vector<Test> tests;
  // Runs parallel to tests: entry i belongs to tests[i], so both must grow together. The pointers
  // refer into the caller's rows, which do not change during the call.
  std::vector<std::vector<const SlowestRow*>> whose;  // the rows of each test, in table order
  int serial = 0;
  for (const SlowestRow& r : rows) {
    if (r.task != name) continue;
    const std::string where = table_path + ":" + std::to_string(r.line) + ": ";
    if (!program_named(task, r.program)) throw std::runtime_error(where + "unknown program \"" + r.program + "\" of " + name);
    std::vector<std::string> args = words_of(r.command);
    if (args.empty() || args[0] != generator)
      throw std::runtime_error(where + "the command must start with " + generator + ", not \"" + r.command + "\"");
    // The table holds only the generator's bare name, just checked against the task, so the
    // program run comes from tool_dir whatever the row says.
    args[0] = tool_dir + "/" + generator;
    // The generator writes its input to standard output and nothing else on success; on a refusal
    // one line on standard error, the same file's last line.
    const std::string out = scratch + "/slowest-" + std::to_string(serial++) + ".in";
    // Truncating matters when scratch still holds a file of this name from an earlier call: a
    // shorter input would otherwise keep the old tail.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error(out + ": cannot write: " + std::strerror(errno));
    const tools::Spawned c = tools::run_command(args, fd);
    ::close(fd);
    if (!c.started) throw std::runtime_error(where + "cannot start " + args[0] + ": " + std::strerror(c.error));
    std::string text = read_all(out);
    fs::remove(out);
    if (c.status != 0) {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      // When the text is a single line, rfind finds nothing and returns npos. Adding 1 wraps that
      // to 0, so the whole line is quoted.
      throw std::runtime_error(where + generator + " refuses the parameters of " + r.program + "'s row (status " + std::to_string(c.status) +
                               "): " + text.substr(text.rfind('\n') + 1));
    }
    const std::optional<std::string> form = contest::contest_form(task, text);
    if (!form) {
      // Reached only to word the error: it looks for the particular bound the input breaks, and
      // falls back to a general phrase when none is reported.
      const std::optional<std::string> canonical = contest::canonical_text(task, text);
      const std::optional<std::string> fault = canonical ? contest::contest_fault(task, *canonical) : std::optional<std::string>("no canonical form");
      throw std::runtime_error(where + r.program + "'s input is not one of the package: " + fault.value_or("outside the contest's bounds"));
    }
    if (!joins(r)) continue;  // checked all the same: a row that joins no package is not left to go stale
    // Compares contest forms rather than raw output, so two commands whose outputs differ only
    // before conversion still become one test.
    const auto same = std::find_if(tests.begin(), tests.end(), [&](const Test& t) { return t.text == *form; });
    if (same != tests.end()) {
      whose[static_cast<std::size_t>(same - tests.begin())].push_back(&r);
      continue;
    }
    Test t;
    t.origin = Origin::slowest;
    t.text = *form;
    // Until the second pass, why holds only this suffix. The substr takes what lies between the
    // first space and the final newline: for "7 15\n", size 5 with the space at 1, it takes 2
    // bytes from position 2, "15".
    if (task == Task::zentrofa && tokens_of(*form) != tokens_of(text)) t.why = "; for the contest N = " + form->substr(form->find(' ') + 1, form->size() - form->find(' ') - 2);
    tests.push_back(std::move(t));
    whose.push_back({&r});
  }
  for (std::size_t i = 0; i < tests.size(); ++i) {
    std::string programs, lines;
    for (const SlowestRow* r : whose[i]) {
      programs += (programs.empty() ? "" : ", ") + r->program;
      lines += (lines.empty() ? "" : "; ") + slowest_line(*r);
    }
    // The right side is evaluated before the assignment, so the suffix kept in why ends up inside
    // the parentheses. Only the first row's command is quoted, since the other rows gave the same
    // test.
    tests[i].why = "slowest input found for " + programs + " (the search measured " + lines + "; " + whose[i][0]->command + tests[i].why + ")";
    tests[i].name = slug("slowest input found for " + programs);
    tests[i].catches = faults_caught(task, tests[i].text, task == Task::zentrofa ? std::string() : check::reference_answer(task, tests[i].text));
  }
  return tests;
}

void add_slowest(std::vector<Test>& secret, std::vector<Test> slowest) {
  for (Test& t : slowest) {
    // The search also covers tests appended earlier in this loop, so equal texts within slowest
    // are merged as well.
    const auto same = std::find_if(secret.begin(), secret.end(), [&](const Test& s) { return s.text == t.text; });
    if (same == secret.end()) {
      secret.push_back(std::move(t));
    } else {
      // The test already there keeps its name, origin and catches; only its reason grows. Equal
      // bytes catch the same faults, so nothing is lost.
      same->why += "; also the " + t.why;
    }
  }
}

}  // namespace package
