// package --task TASK --out DIR [--seed S] [--jobs J] [--programs DIR] [--statements DIR] [--tests-only]
//
// Writes TASK as a judge's package in the legacy problem package format: the bundled examples as
// data/sample, the designed tests and the random tests of the greedy cover as data/secret (each with
// its answer and a line on why it is there), the validators and the seventeen programs as source
// folders, problem.yaml and .timelimit with the limit measured on the principal, the statement,
// and README.md. The programs are measured as a judge builds them (each submission folder compiled
// with the judge's command in a scratch folder), or from DIR of --programs. Status 0 when the
// package was written, 1 when it cannot be (a program of the tree fails the principal's tests, a
// bound of the package is passed, no test separates a slow method), 2 on bad usage. Cost: a second or two of compiling, then every program on every test once (the slow
// ones stopped at a few seconds), in parallel; a minute or two a task.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "contest.h"
#include "levels.h"
#include "measure.h"
#include "nearest.h"
#include "reference.h"
#include "runner.h"
#include "search.h"
#include "select.h"
#include "slowest.h"
#include "tasks.h"
#include "write.h"

namespace {

namespace fs = std::filesystem;
using namespace package;

const char* const kUsage =
    "usage: package --task TASK --out DIR [--seed S] [--jobs J] [--programs DIR] [--statements DIR] [--tests-only]\n"
    "               [--table FILE] [--search SECONDS]\n"
    "\n"
    "Writes TASK as a judge's package (legacy problem package format) into DIR: data/sample (the\n"
    "bundled examples), data/secret (the designed tests and the random tests that, with them, catch\n"
    "every fault the project knows), input and output validators, the programs as submissions by\n"
    "verdict, problem.yaml, .timelimit, the statement and README.md.\n"
    "\n"
    "  --task TASK        buckets, zentrofa, tips or kettrix\n"
    "  --out DIR          the package's folder; one written before is replaced, any other folder\n"
    "                     that is not empty is left alone (status 2)\n"
    "  --seed S           the seed of the tests (default 20261217): the same seed, the same data/\n"
    "  --jobs J           runs at once (default: the CPUs)\n"
    "  --programs DIR     measure the programs in DIR (they read standard input), not the\n"
    "                     submissions built as a judge builds them (g++ -O2 -std=gnu++23 -static)\n"
    "  --statements DIR   the statements TASK.tex (default: tools/package/statement)\n"
    "  --tests-only       write data/ alone, measure nothing\n"
    "  --table FILE       the programs' slowest inputs found by the search, each row a secret test\n"
    "                     (default: tools/package/slowest.tsv of the tree)\n"
    "  --search SECONDS   search afresh for each accepted and each too-slow program's slowest input,\n"
    "                     SECONDS of wall clock each, rewrite the task's rows of the table with what\n"
    "                     it finds (printed as it goes), then write the package with them\n"
    "  --help             print this text and exit\n"
    "\n"
    "Status 0: written; 1: the package cannot be made (the reason on standard error); 2: bad usage.\n";

int usage_error(const std::string& what, const std::string& suggestion = "") {
  std::fprintf(stderr, "package: %s%s\n", what.c_str(), suggestion.empty() ? " (package --help shows the usage)" : suggestion.c_str());
  return 2;
}

struct Options {
  Task task = Task::tips;
  std::string out;
  std::uint64_t seed = 20261217;
  int jobs = 0;
  std::string programs_dir;  // empty: the judge's build
  std::string statements_dir = std::string(SOURCE_DIR) + "/tools/package/statement";
  bool tests_only = false;
  std::string table = package::default_slowest_table(SOURCE_DIR);  // the slowest inputs found (slowest.tsv)
  double search_seconds = 0;  // --search: each program's search budget; 0: the table as it is
  bool without_task_rows = false;  // the table's rows of this task left out (the search's first package)
};

// Names the secret tests "NNN-slug" in order, so that a judge runs them in the package's order.
void name_secret(std::vector<Test>& secret) {
  for (std::size_t i = 0; i < secret.size(); ++i) {
    std::string number = std::to_string(i + 1);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    secret[i].name = number + "-" + slug(secret[i].why.substr(0, secret[i].why.find(" (")));
  }
}

std::int64_t bytes_of(const std::vector<Test>& a, const std::vector<Test>& b) {
  std::int64_t bytes = 0;
  for (const auto* tests : {&a, &b})
    for (const Test& t : *tests) bytes += static_cast<std::int64_t>(t.text.size() + t.answer.size());
  return bytes;
}

// The answers: the reference judge's, and for zentrofa the principal's (checked by the checker).
void answer(Task task, const std::string& principal_path, std::vector<Test>& tests) {
  for (Test& t : tests) {
    if (task == Task::zentrofa)
      t.answer = principal_answer(task, principal_path, t);
    else if (t.answer.empty())
      t.answer = check::reference_answer(task, t.text) + "\n";
  }
}

bool must_be_too_slow(const Program& p) {
  return p.cost == programs::Cost::quadratic || p.cost == programs::Cost::range_length || p.cost == programs::Cost::greedy_cubic;
}

// Whether `t` lies so far past what `p`'s cost class admits within its time limit that the method
// takes ten times as long there: a test that shows a slow method on any machine. quadratic:
// n^2 ten times 100,000^2; range length: n + length ten times 5 * 10^9; greedy: the answer's
// length squared, (6 G)^(2/3), ten times that of 10^10. The other classes: none.
bool far_past_admitted(const Program& p, const xc::Measures& m) {
  switch (p.cost) {
    case programs::Cost::quadratic: return m.size && *m.size >= 316228;
    case programs::Cost::range_length: return m.work && *m.work >= 50000000000;
    case programs::Cost::greedy_cubic: return m.goal && *m.goal >= 316227766016;
    default: return false;
  }
}

// The shape that separates a slow method, for each program of the task's slow classes that no
// designed test shows (far_past_admitted). Decided from the tests alone, so that the same seed
// writes the same data/ whatever the measured times. A larger constant (slow_constant) gets no
// shape: the packager accepts it (place(), measure.h).
void add_separating_tests(Task task, std::uint64_t seed, std::vector<Test>& designed) {
  std::set<std::string> added;
  for (const Program* p : programs::programs_of(task)) {
    if (p->principal) continue;
    const bool shown = std::any_of(designed.begin(), designed.end(), [&](const Test& t) { return far_past_admitted(*p, xc::measure(task, t.text)); });
    if (shown) continue;
    if (auto test = separating_test(*p, seed); test && added.insert(test->why).second) designed.push_back(std::move(*test));
  }
}

// A package written before (problem.yaml, or data/ alone from --tests-only) may be replaced; any
// other folder that is not empty is left alone.
void check_out(const std::string& out) {
  if (!fs::exists(out) || (fs::is_directory(out) && fs::is_empty(out))) return;
  if (!fs::is_directory(out)) throw std::invalid_argument(out + ": not a folder: left alone");
  bool package = fs::exists(fs::path(out) / "problem.yaml");
  if (!package) {
    package = true;
    for (const auto& entry : fs::directory_iterator(out)) package = package && entry.path().filename() == "data";
  }
  if (!package) throw std::invalid_argument(out + ": not empty and not a package: left alone");
}

// The package is written beside DIR first and put in its place once it is whole, so that a run
// that fails halfway loses no package written before.
std::string begin_writing(const std::string& out) {
  const std::string partial = out + ".partial";
  fs::remove_all(partial);
  fs::create_directories(partial);
  return partial;
}

void finish_writing(const std::string& partial, const std::string& out) {
  fs::remove_all(out);
  fs::rename(partial, out);
}

// A folder of its own under the runs' scratch root, removed with everything in it at the end.
struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::path(runner::scratch_root()) / "package-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error(pattern + ": cannot make a scratch folder: " + std::strerror(errno));
    dir = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

int make_package(const Options& o) {
  check_out(o.out);
  const Tree tree{SOURCE_DIR, o.statements_dir, MANIFEST};
  const Program& principal = programs::principal_of(o.task);
  const std::string name(programs::task_name(o.task));
  if (!o.tests_only && !fs::exists(fs::path(o.statements_dir) / (name + ".tex")))
    throw std::runtime_error(o.statements_dir + "/" + name + ".tex: no statement");
  runner::check_scratch();
  const Scratch scratch;
  // The table first: a stale or malformed row is refused before anything is built or run.
  const std::vector<SlowestRow> rows = o.without_task_rows ? std::vector<SlowestRow>{} : read_slowest(o.table);
  std::vector<Test> found_slowest = slowest_tests(o.task, rows, o.table, TOOL_DIR, scratch.dir.string());
  std::string programs_dir = o.programs_dir;
  if (programs_dir.empty()) {
    programs_dir = build_as_judge(o.task, tree, scratch.dir.string(), o.jobs);
    std::printf("package %s: the programs built as a judge builds them\n", name.c_str());
    std::fflush(stdout);
  }
  const std::string principal_path = programs_dir + "/" + std::string(principal.name);
  if (!fs::exists(principal_path)) throw std::runtime_error(principal_path + ": no such program (build the programs that read standard input)");

  std::vector<LeftOut> left_out;
  std::vector<Test> samples = sample_tests(o.task, std::string(SOURCE_DIR) + "/tests/examples", &left_out);
  std::vector<Test> designed = designed_tests(o.task, o.seed, &left_out);
  add_separating_tests(o.task, o.seed, designed);
  const std::vector<Test> random = random_tests(o.task, o.seed, 200);
  std::vector<std::string> uncaught;
  std::vector<Test> secret = cover(o.task, o.seed, designed, random, uncaught);
  for (Test& t : bound_tests(o.task, o.seed, secret)) secret.push_back(std::move(t));
  const std::size_t slowest_count = found_slowest.size();
  add_slowest(secret, std::move(found_slowest));
  drop_repeats(samples, secret);
  name_secret(secret);
  std::printf("package %s: %zu samples, %zu secret tests (%zu designed, %zu the programs' slowest from %s); answering\n", name.c_str(),
              samples.size(), secret.size(), designed.size(), slowest_count, fs::path(o.table).filename().c_str());
  std::fflush(stdout);
  answer(o.task, principal_path, samples);
  answer(o.task, principal_path, secret);
  const std::int64_t bytes = bytes_of(samples, secret);
  if (samples.size() + secret.size() > kMostTests || bytes > kMostBytes)
    throw std::runtime_error(std::to_string(samples.size() + secret.size()) + " tests and " + std::to_string(bytes) +
                             " bytes: past the package's bounds of " + std::to_string(kMostTests) + " tests and 200 MB");
  if (o.tests_only) {
    const std::string partial = begin_writing(o.out);
    write_tests(partial, samples, secret);
    finish_writing(partial, o.out);
    return 0;
  }

  // The time limit from the principal's slowest secret test; it must pass the samples too.
  std::vector<Test> judged_tests = samples;
  judged_tests.insert(judged_tests.end(), secret.begin(), secret.end());
  TimeLimit limit;
  const std::vector<double> all_seconds = principal_times(principal, principal_path, judged_tests, o.jobs);
  const std::vector<double> seconds(all_seconds.begin() + static_cast<std::ptrdiff_t>(samples.size()), all_seconds.end());
  const auto slowest = static_cast<std::size_t>(std::max_element(seconds.begin(), seconds.end()) - seconds.begin());
  limit.seconds = limit_for(seconds[slowest], limit);
  std::printf("package %s: %s %.3f s on %s: limit %d s\n", name.c_str(), std::string(principal.name).c_str(), seconds[slowest],
              secret[slowest].name.c_str(), limit.seconds);
  std::fflush(stdout);

  // Every other program on the samples, then the secret tests, as a judge runs them.
  std::vector<const Program*> others;
  for (const Program* p : programs::programs_of(o.task))
    if (!p->principal) others.push_back(p);
  // The contestant solutions of the task, where built (the judge's build; --programs DIR when it
  // holds them): placed against the limit the tree's programs set, never raising it.
  for (const Program* p : contestants_of(o.task))
    if (fs::exists(programs_dir + "/" + std::string(p->name))) others.push_back(p);
  std::vector<Trial> trials(others.size());
  std::mutex print;
  in_parallel(others.size(), o.jobs, [&](std::size_t i) {
    trials[i] = try_program(*others[i], programs_dir + "/" + std::string(others[i]->name), judged_tests, limit.margin);
    const std::lock_guard<std::mutex> hold(print);
    std::printf("package %s: %s tried\n", name.c_str(), std::string(others[i]->name).c_str());
    std::fflush(stdout);
  });

  // The accepted set: the principal, then each program that passes every test, fastest first,
  // unless it is too slow at every speed of the machine within kSpread against the programs
  // accepted before it (place()): that one and every slower one are placed below. A program that
  // is slower but not clearly so is accepted, and raises the limit: a folder that held at one
  // speed and not at another is no placement.
  std::vector<std::size_t> order(others.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto slowest_of = [&](std::size_t i) { return trials[i].seconds.empty() ? 0.0 : *std::max_element(trials[i].seconds.begin(), trials[i].seconds.end()); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return slowest_of(a) < slowest_of(b); });
  // The slowest accepted run, which sets the limit; each other program's times are taken as
  // ratios to it, measured again beside it where a single run is not enough (paired_ratio).
  struct Slowest {
    double seconds;
    std::string program, path;
    std::size_t test;
  } base{seconds[slowest], std::string(principal.name), principal_path, samples.size() + slowest};
  const double cap = trial_seconds(limit.margin);
  const auto place_one = [&](std::size_t i) {
    const std::string path = programs_dir + "/" + std::string(others[i]->name);
    return place(trials[i], judged_tests, base.seconds, limit, cap, [&, path](std::size_t t, bool& at_least) {
      return paired_ratio(o.task, path, judged_tests[t], base.path, judged_tests[base.test], cap, cap, 3, at_least);
    });
  };
  std::set<std::size_t> accepted;
  for (std::size_t i : order) {
    if (trials[i].failed >= 0 || must_be_too_slow(*others[i]) || is_contestant(*others[i])) continue;
    const Placed against_faster = place_one(i);
    if (against_faster.placement.verdict == Verdict::time_limit_exceeded && against_faster.refusal.empty()) break;
    accepted.insert(i);
    if (slowest_of(i) > base.seconds) {
      const auto at = std::max_element(trials[i].seconds.begin(), trials[i].seconds.end());
      const auto test = static_cast<std::size_t>(at - trials[i].seconds.begin());
      const std::string path = programs_dir + "/" + std::string(others[i]->name);
      trials[i].seconds[test] = median_of_three(o.task, path, judged_tests[test], cap, *at);
      // The median may fall below the program's time on another test: its slowest is the larger.
      const auto now = std::max_element(trials[i].seconds.begin(), trials[i].seconds.end());
      if (*now > base.seconds)
        base = {*now, std::string(others[i]->name), path, static_cast<std::size_t>(now - trials[i].seconds.begin())};
      limit.seconds = limit_for(base.seconds, limit);
    }
  }
  if (limit.seconds > kMostSeconds)
    throw std::runtime_error("the accepted programs need a limit of " + std::to_string(limit.seconds) + " s (" + base.program + " " +
                             std::to_string(base.seconds).substr(0, 5) + " s on " + judged_tests[base.test].name + "), past a contest's " +
                             std::to_string(kMostSeconds) + " s, and no test shows " + base.program + " too slow at every speed");
  std::printf("package %s: the slowest accepted, %s, %.3f s on %s: limit %d s\n", name.c_str(), base.program.c_str(), base.seconds,
              judged_tests[base.test].name.c_str(), limit.seconds);
  std::fflush(stdout);

  std::vector<Placement> placements;
  std::vector<Evidence> evidence;
  Placement principal_place;
  principal_place.program = &principal;
  principal_place.slowest_seconds = seconds[slowest];
  principal_place.slowest_test = secret[slowest].name;
  placements.push_back(principal_place);
  evidence.push_back({secret[slowest].name, seconds[slowest], seconds[slowest] / base.seconds, false});
  std::vector<Placed> placed(others.size());
  in_parallel(others.size(), o.jobs, [&](std::size_t i) {
    if (accepted.count(i)) {
      Placement& p = placed[i].placement;
      p.program = others[i];
      const auto at = std::max_element(trials[i].seconds.begin(), trials[i].seconds.end());
      if (at != trials[i].seconds.end()) {
        p.slowest_seconds = *at;
        p.slowest_test = judged_tests[static_cast<std::size_t>(at - trials[i].seconds.begin())].name;
      }
      placed[i].evidence = {p.slowest_test, p.slowest_seconds, p.slowest_seconds / base.seconds, false};
      return;
    }
    placed[i] = place_one(i);
  });
  std::vector<const Program*> unseparated;
  std::vector<LeftOut> contestants_out;  // a contestant solution no folder holds at every speed, and why
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (is_contestant(*others[i])) {
      Placed& c = placed[i];
      std::string why = c.refusal;
      if (why.empty() && c.placement.verdict == Verdict::accepted) {
        if (c.placement.slowest_seconds > base.seconds)
          why = std::string(others[i]->name) + " answers every test, but takes " + std::to_string(c.placement.slowest_seconds).substr(0, 5) +
                " s on " + c.placement.slowest_test + ", more than the slowest accepted program's " + std::to_string(base.seconds).substr(0, 5) +
                " s: in accepted/ it would set the limit";
        c.evidence = {c.placement.slowest_test, c.placement.slowest_seconds, c.placement.slowest_seconds / base.seconds, false};
      }
      if (!why.empty()) {
        contestants_out.push_back({std::string(others[i]->name), why});
        continue;
      }
      placements.push_back(c.placement);
      evidence.push_back(c.evidence);
      continue;
    }
    if (!placed[i].refusal.empty()) throw std::runtime_error("cannot place " + placed[i].refusal);
    const Placement& p = placed[i].placement;
    if (p.verdict == Verdict::accepted && !accepted.count(i)) unseparated.push_back(others[i]);
    placements.push_back(p);
    evidence.push_back(placed[i].evidence);
  }
  if (!unseparated.empty())
    throw std::runtime_error("no test separates " + std::string(unseparated[0]->name) + " from the accepted programs under " +
                             std::to_string(limit.seconds) + " s");

  const std::string partial = begin_writing(o.out);
  write_tests(partial, samples, secret);
  write_validators(partial, o.task, tree);
  for (const Placement& p : placements) write_submission(partial, *p.program, p.verdict, tree);
  write_problem(partial, o.task, limit, tree);
  write_readme(partial, o.task, o.seed, samples, secret, uncaught, placements, limit, seconds[slowest], secret[slowest].name, left_out,
               contestants_out);
  write_measurements(partial, limit, base.seconds, base.program + " " + judged_tests[base.test].name, placements, evidence);
  finish_writing(partial, o.out);
  for (const Placement& p : placements)
    std::printf("  %-22s %-20s %s\n", std::string(p.program->name).c_str(), verdict_folder(p.verdict),
                p.verdict == Verdict::accepted ? "" : (p.failed_test + ": " + p.detail).c_str());
  for (const LeftOut& c : contestants_out) std::printf("  %-22s %-20s %s\n", c.label.c_str(), "left out", c.why.c_str());
  const std::string unreachable = uncaught.empty() ? ""
                                  : ", " + std::to_string(uncaught.size()) + (uncaught.size() == 1 ? " fault" : " faults") +
                                        " that no valid input of the package can show: see README.md";
  std::printf("package %s: written to %s (limit %d s, %zu secret tests%s)\n", name.c_str(), o.out.c_str(), limit.seconds, secret.size(),
              unreachable.c_str());
  return 0;
}

// The bounds a search keeps within: the package's (contest.h, as the search's contest bounds read
// them).
search::Bounds package_bounds() {
  search::Bounds b = search::contest_bounds();
  b.name = "the package's";
  return b;
}

// The CPU limit a too-slow program is searched under: twice what it must pass (clear_of), so that
// an input that takes it there is clear of the limit times the margin even at half the speed.
double too_slow_cap(int limit_seconds) { return kSpread * clear_of(limit_seconds, TimeLimit{}); }

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// Replaces the rows of `task` in the table at `path` by `found`, the other tasks' rows kept, under
// an exclusive lock on the file (the four tasks may be searched at once).
void rewrite_rows(const std::string& path, Task task, const std::vector<SlowestRow>& found) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  while (::flock(fd, LOCK_EX) < 0)
    if (errno != EINTR) throw std::runtime_error(path + ": cannot lock: " + std::strerror(errno));
  const std::vector<SlowestRow> old = read_slowest(path);
  std::vector<SlowestRow> rows;
  for (Task t : programs::kTasks) {
    if (t == task) {
      rows.insert(rows.end(), found.begin(), found.end());
      continue;
    }
    for (const SlowestRow& r : old)
      if (r.task == programs::task_name(t)) rows.push_back(r);
  }
  const std::string text = slowest_text(rows);
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

// package --search SECONDS: the package without the task's rows first, which places the programs
// and sets the limit; then the search for each accepted program (under that limit) and each
// too-slow one (under too_slow_cap), the table's rows of the task rewritten with what it found;
// then the package with them. Cost: two packages and, for each program searched, its budget and at
// most seven runs more.
int search_and_package(const Options& o) {
  check_out(o.out);
  const Tree tree{SOURCE_DIR, o.statements_dir, MANIFEST};
  const std::string name(programs::task_name(o.task));
  runner::check_scratch();
  const Scratch scratch;
  read_slowest(o.table);  // a malformed table is refused before the search, not after it
  std::string programs_dir = o.programs_dir;
  if (programs_dir.empty()) {
    programs_dir = build_as_judge(o.task, tree, (scratch.dir / "build").string(), o.jobs);
    std::printf("package %s: the programs built as a judge builds them\n", name.c_str());
  }
  Options first = o;
  first.out = (scratch.dir / name).string();
  first.search_seconds = 0;
  first.without_task_rows = true;
  first.programs_dir = programs_dir;
  std::printf("package %s: first without the table's rows of %s, to place the programs and set the limit\n", name.c_str(), name.c_str());
  std::fflush(stdout);
  if (const int status = make_package(first); status != 0) return status;
  const int limit = std::atoi(read_file(first.out + "/.timelimit").c_str());
  std::vector<std::pair<std::string, std::string>> searched;  // program, folder
  {
    std::istringstream tsv(read_file(first.out + "/measurements.tsv"));
    bool rows = false;
    for (std::string line; std::getline(tsv, line);) {
      if (line.rfind("program\t", 0) == 0) {
        rows = true;
        continue;
      }
      if (!rows || line.empty() || line[0] == '#') continue;
      const std::string program = line.substr(0, line.find('\t')), rest = line.substr(line.find('\t') + 1);
      const std::string folder = rest.substr(0, rest.find('\t'));
      if (folder == "accepted" || folder == "time_limit_exceeded") searched.emplace_back(program, folder);
    }
  }
  if (limit < 1 || searched.empty()) throw std::runtime_error(first.out + ": no limit or no program placed to search");
  const std::string principal = std::string(PROGRAM_DIR) + "/" + std::string(programs::principal_of(o.task).name);
  std::vector<SlowestRow> found;
  for (const auto& [program, folder] : searched) {
    search::Options so;
    so.task = o.task;
    so.program = programs_dir + "/" + program;
    so.stdio = true;
    so.budget_seconds = o.search_seconds;
    so.cpu_limit = folder == "accepted" ? limit : too_slow_cap(limit);
    so.memory_mib = kMemoryMib;
    so.bounds = package_bounds();
    if (fs::exists(principal)) so.principal = principal;
    so.progress = [&, p = program](const std::string& line) {
      std::printf("package %s: %s: %s\n", name.c_str(), p.c_str(), line.c_str());
      std::fflush(stdout);
    };
    std::printf("package %s: searching %s (%s) for %g s under a CPU limit of %g s\n", name.c_str(), program.c_str(), folder.c_str(),
                so.budget_seconds, so.cpu_limit);
    std::fflush(stdout);
    const search::Outcome r = search::find_slowest(so);
    if (!r.slowest) throw std::runtime_error("the search ran no candidate for " + program + " (" + std::to_string(r.not_answered) + " runs not answered" +
                                             (r.first_not_answered.empty() ? "" : ", the first: " + r.first_not_answered) + ")");
    SlowestRow row;
    row.task = name, row.program = program, row.folder = folder;
    row.command = xc::describe(r.slowest->params);
    // A run cut at the limit counts as the limit: it took the program there.
    row.cpu = r.slowest->past_limit ? std::max(r.slowest->cpu, so.cpu_limit) : r.slowest->cpu;
    row.limit = so.cpu_limit, row.principal = r.principal_cpu, row.budget = o.search_seconds, row.date = today();
    if (row.folder == "accepted" && !joins(row))
      std::printf("package %s: %s's slowest input joins no package: the principal %s on it (the most a limit may be: %d s)\n", name.c_str(),
                  program.c_str(), r.principal_cpu ? ("takes " + std::to_string(*r.principal_cpu).substr(0, 5) + " s").c_str() : ("does not answer, " + r.principal_ended).c_str(),
                  kMostSeconds);
    std::printf("package %s: %s: slowest %.3f s of CPU%s under %g s (%ld candidates, %.0f s; %s %s): %s\n", name.c_str(), program.c_str(), row.cpu,
                r.slowest->past_limit ? " (the limit reached)" : "", so.cpu_limit, r.candidates, r.seconds,
                std::string(programs::principal_of(o.task).name).c_str(),
                r.principal_cpu ? (std::to_string(*r.principal_cpu).substr(0, 5) + " s").c_str() : "not run", row.command.c_str());
    std::fflush(stdout);
    found.push_back(std::move(row));
  }
  rewrite_rows(o.table, o.task, found);
  std::printf("package %s: %zu rows written to %s\n", name.c_str(), found.size(), o.table.c_str());
  Options second = o;
  second.search_seconds = 0;
  second.programs_dir = programs_dir;
  return make_package(second);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool have_task = false;
  o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<std::string> flags = {"--task",       "--out",       "--seed",  "--jobs",   "--programs",
                                         "--statements", "--tests-only", "--table", "--search", "--help"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (arg == "--tests-only") {
      o.tests_only = true;
      continue;
    }
    if (std::find(flags.begin(), flags.end(), arg) == flags.end()) return usage_error("unknown flag \"" + arg + "\"", tools::did_you_mean(arg, flags));
    if (i + 1 == argc) return usage_error(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--task") {
      std::vector<std::string> names;
      for (Task t : programs::kTasks) names.emplace_back(programs::task_name(t));
      const auto task = programs::task_named(value);
      if (!task) return usage_error("unknown task \"" + value + "\"", tools::did_you_mean(value, names));
      o.task = *task;
      have_task = true;
    } else if (arg == "--out") {
      o.out = value;
      while (o.out.size() > 1 && o.out.back() == '/') o.out.pop_back();  // DIR/ is DIR: its sibling DIR.partial
    } else if (arg == "--seed" || arg == "--jobs") {
      char* end = nullptr;
      errno = 0;
      const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno != 0 || value[0] == '-' || (arg == "--jobs" && (number == 0 || number > 256)))
        return usage_error(arg + " \"" + value + "\" is not " + (arg == "--seed" ? "a seed (0 .. 2^64 - 1)" : "a number of jobs (1 .. 256)"));
      if (arg == "--seed")
        o.seed = number;
      else
        o.jobs = static_cast<int>(number);
    } else if (arg == "--search") {
      char* end = nullptr;
      errno = 0;
      const double seconds = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || errno != 0 || !(seconds >= 1) || seconds > 3600)
        return usage_error("--search \"" + value + "\" is not a number of seconds (1 .. 3600)");
      o.search_seconds = seconds;
    } else if (arg == "--table") {
      o.table = fs::absolute(value).string();
    } else if (arg == "--programs") {
      o.programs_dir = fs::absolute(value).string();  // the runner starts a program by its absolute path
    } else {
      o.statements_dir = value;
    }
  }
  if (!have_task || o.out.empty()) return usage_error("--task and --out are needed");
  if (o.search_seconds > 0 && o.tests_only) return usage_error("--search measures the programs; --tests-only measures nothing");
  try {
    return o.search_seconds > 0 ? search_and_package(o) : make_package(o);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "package: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "package: %s\n", e.what());
    return 1;
  }
}
