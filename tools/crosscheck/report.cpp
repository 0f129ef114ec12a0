// Reporting: a failure (printed, saved, shrunk, with a replay command) and the summary tables.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "session.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

// Returns false when the open, the write or the flush fails. The flush comes before the test of
// the stream because bytes still in its buffer could fail later, unnoticed.
bool write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

// Quotes the first max_lines lines for the terminal, each indented and cut to 120 bytes, so that
// an input of huge lines cannot flood the output.
std::string quote_lines(const std::string& text, std::size_t max_lines) {
  std::string out;
  std::size_t lines = 0, at = 0;
  while (at < text.size() && lines < max_lines) {
    const std::size_t end = text.find('\n', at);
    out += "      " + text.substr(at, end == std::string::npos ? std::string::npos : end - at).substr(0, 120) + "\n";
    ++lines;
    // A last line without a line end has just been quoted whole; `end` is npos here, so stepping
    // past it would wrap `at` round to 0 and quote the text again.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (at < text.size() && lines == max_lines) out += "      ...\n";
  // Tells an input of no bytes from one holding a single line end, which is quoted as a blank
  // line.
  if (text.empty()) out += "      (empty file)\n";
  return out;
}

std::string task_text(Task task) { return std::string(programs::task_name(task)); }

// The command that judges `file` again with the failing program(s) alone.
std::string replay_command(const Context& cx, const Test& t, const std::string& file) {
  // Joins the failing programs with commas: if a and c fail and b passes, the flag reads --only
  // a,c.
  std::string only;
  for (const Outcome& o : t.outcomes)
    if (o.verdict != Verdict::ok) only += (only.empty() ? "" : ",") + o.entrant->name;
  return cx.options.self + cx.options.command + " --only " + only + " --task " + task_text(t.task) + " --replay " + file;
}

std::string blame_lines(const Test& t) {
  std::string text;
  for (const Outcome& o : t.outcomes)
    if (o.verdict != Verdict::ok) text += "  " + o.entrant->name + " " + kVerdictNames[static_cast<int>(o.verdict)] + ": " + o.why + "\n";
  return text;
}

// Names the folder of a saved test: with seed 7, test 12 gives TASK-7-12 in the valid stream and
// TASK-7-m12 in the malformed one, whose numbers overlap. judges_failed() in phases.cpp builds the
// same form by itself, so change both together.
std::string test_name(const Context& cx, const Failure& f) {
  return task_text(f.test.task) + "-" + std::to_string(cx.options.seed) + "-" + (f.origin == Origin::malformed ? "m" : "") + std::to_string(f.index);
}

// Needs at least one outcome that is not ok, since `key` is dereferenced unchecked, and a caller
// that holds cx.mutex.
void shrink_and_show(Context& cx, const Failure& f, const fs::path& dir, FailureRecord& kept) {
  const Outcome* key = nullptr;
  // With several failing programs, the first in outcome order is the one handed to the shrinker.
  for (const Outcome& o : f.test.outcomes)
    if (!key && o.verdict != Verdict::ok) key = &o;
  const auto started = Clock::now();
  long attempts = 0;
  bool stopped = false;
  const std::string text = shrink(cx, f, *key, attempts, stopped);
  const double took = std::chrono::duration<double>(Clock::now() - started).count();
  // The outcomes in f.test belong to the original input, so the shrunk text gets a fresh Test and
  // every program runs on it again.
  Test t = prepare(f.test.task, text, cx.entrants_of(f.test.task));  // passed in the shrinker already
  run_test(t, cx.options.jobs, cx.options.time_scale);
  const fs::path shrunk = dir / "shrunk.in";
  write_file(shrunk, text);
  write_file(dir / "shrunk.txt", "outcomes on shrunk.in:\n" + outcome_table(t));
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::printf("  shrunk in %.1f s (%ld attempts%s) from %zu to %zu bytes, %zu lines: %s\n", took, attempts, stopped ? ", stopped at the limit" : "",
              f.test.input.size(), text.size(), lines, shrunk.string().c_str());
  std::printf("%s", quote_lines(text, 12).c_str());
  std::printf("  outcomes on the shrunk input:\n%s", outcome_table(t).c_str());
  // The command takes its programs from f.test, not `t`: it names all that failed on the original
  // input, even one that passes on the shrunk text.
  std::printf("  reproduce: %s\n", replay_command(cx, f.test, shrunk.string()).c_str());
  // These replace what report_failure() filled in for the original input. Set `shrunk` and
  // `outcomes` together: the HTML page labels the outcomes as those of the shrunk input whenever
  // `shrunk` is not empty.
  kept.shrunk = excerpt(text), kept.outcomes = outcome_table(t), kept.reproduce = replay_command(cx, f.test, shrunk.string());
}

}  // namespace

// The lock is held to the end, shrinking included, so that reports do not interleave. The mutex is
// not recursive: nothing called from here may take it again, as record() does.
void report_failure(Context& cx, Failure& f, bool shrink_it) {
  std::lock_guard<std::mutex> lock(cx.mutex);
  const std::string task = task_text(f.test.task);
  // The failure as printed, for --results and --html: kept whichever way this function returns.
  FailureRecord kept{f.test.task, static_cast<int>(f.origin), f.index, "", blame_lines(f.test), excerpt(f.test.input), "", outcome_table(f.test), ""};
  // Declared after the lock and after `kept`, so it is destroyed first: the push still happens
  // under the mutex, and it sees every later change to `kept`.
  struct Keep {
    Context& cx;
    FailureRecord& kept;
    ~Keep() { cx.results.failures.push_back(std::move(kept)); }
  } keep{cx, kept};
  // An example is already a file on disk, so nothing is saved or shrunk and the replay command
  // names the file itself.
  if (f.origin == Origin::example) {
    kept.header = "FAILURE " + task + " example " + f.source, kept.reproduce = replay_command(cx, f.test, f.source);
    std::printf("FAILURE %s example %s\n%s", task.c_str(), f.source.c_str(), blame_lines(f.test).c_str());
    std::printf("  outcomes:\n%s  reproduce: %s\n", outcome_table(f.test).c_str(), replay_command(cx, f.test, f.source).c_str());
    for (const Outcome& o : f.test.outcomes)
      if (o.verdict != Verdict::ok) cx.example_rows.push_back(task + " " + fs::path(f.source).stem().string() + ": " + o.entrant->name + " " +
                                                              kVerdictNames[static_cast<int>(o.verdict)] + ": " + o.why);
    std::fflush(stdout);
    return;
  }
  kept.header = "FAILURE " + task + " " + kOriginNames[static_cast<int>(f.origin)] + " test " + std::to_string(f.index) + " (" + f.source + ")";
  std::printf("%s\n%s", kept.header.c_str(), kept.blame.c_str());
  const fs::path dir = fs::path(cx.options.failures_dir) / test_name(cx, f);
  // The error code only keeps create_directories from throwing; a folder that could not be made
  // shows up as a failed write below.
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string info = "task: " + task + "\nhow made: " + kOriginNames[static_cast<int>(f.origin)] + "\nseed: " +
                           std::to_string(cx.options.seed) + ", test " + std::to_string(f.index) + "\ninput: " + f.source +
                           "\noutcomes on input.in:\n" + outcome_table(f.test);
  // On this return `reproduce` is still empty, so the HTML page shows the failure without a
  // command.
  if (!write_file(dir / "input.in", f.test.input) || !write_file(dir / "info.txt", info)) {
    std::printf("  cannot save under %s\n", dir.string().c_str());
    return;
  }
  std::printf("  saved %s\n", (dir / "input.in").string().c_str());
  // A time-out is not shrunk: every attempt would cost the CPU limit.
  const bool timed_out = std::any_of(f.test.outcomes.begin(), f.test.outcomes.end(), [](const Outcome& o) { return o.verdict == Verdict::timeout; });
  // Set before shrinking as the default; shrink_and_show() overwrites it with the command for
  // shrunk.in.
  kept.reproduce = replay_command(cx, f.test, (dir / "input.in").string());
  if (shrink_it && cx.options.shrink_seconds > 0 && !timed_out) shrink_and_show(cx, f, dir, kept);
  else std::printf("  outcomes:\n%s  reproduce: %s\n", outcome_table(f.test).c_str(), replay_command(cx, f.test, (dir / "input.in").string()).c_str());
  std::fflush(stdout);
}

// Prints the tables and returns the exit status: 1 when anything is blamed, else 2 when some task
// ran no test, else 0.
int summary(Context& cx, double seconds) {
  long tests = 0, runs = 0;
  for (Task task : cx.options.tasks) {
    long example = 0, valid = 0, malformed = 0;
    // Programs share the same tests, so the test counts take the maximum over programs while the
    // runs add up: three programs on the same 10 valid tests give 10 valid, 30 runs.
    for (const auto& [name, t] : cx.tallies[task]) {
      example = std::max(example, t.tests[0]), valid = std::max(valid, t.tests[1]), malformed = std::max(malformed, t.tests[2]);
      runs += t.tests[0] + t.tests[1] + t.tests[2];
    }
    tests += cx.tests[task];
    std::printf("\n%s: %ld tests (%ld examples, %ld valid, %ld malformed random)\n", task_text(task).c_str(), cx.tests[task], example, valid, malformed);
    std::printf("  %-22s %7s %6s %6s %6s %6s %7s %8s %7s %10s %10s %9s  %s\n", "program", "runs", "OK", "WRONG", "ERROR", "CRASH", "TIMEOUT",
                "answered", "refused", "cpu median", "cpu worst", "peak mem", "cost class");
    for (const Entrant* e : cx.entrants_of(task)) {
      // A copy, so sorting its times leaves the tally as it was.
      Tally t = cx.tallies[task][e->name];
      std::sort(t.cpu.begin(), t.cpu.end());
      // The upper middle for an even count: of 4 sorted times, index 2. No runs gives 0 for both.
      const double median = t.cpu.empty() ? 0 : t.cpu[t.cpu.size() / 2], worst = t.cpu.empty() ? 0 : t.cpu.back();
      std::printf("  %-22s %7ld %6ld %6ld %6ld %6ld %7ld %8ld %7ld %8.3f s %8.3f s %5.1f MiB  %s%s\n", e->name.c_str(), t.tests[0] + t.tests[1] + t.tests[2],
                  t.verdicts[0], t.verdicts[1], t.verdicts[2], t.verdicts[3], t.verdicts[4], t.answered, t.refused, median, worst,
                  static_cast<double>(t.rss) / 1024.0, std::string(programs::cost_text(e->row->cost)).c_str(), e->own ? " (own program)" : "");
    }
  }
  if (!cx.example_rows.empty()) {
    std::printf("\nfailing examples:\n");
    for (const std::string& row : cx.example_rows) std::printf("  %s\n", row.c_str());
  }
  std::printf("\nseed %llu, %.0f s\n", static_cast<unsigned long long>(cx.options.seed), seconds);
  if (!cx.blamed.empty()) {
    std::string names;
    for (const auto& [name, count] : cx.blamed) names += (names.empty() ? "" : ", ") + name + " (" + std::to_string(count) + (count == 1 ? " test)" : " tests)");
    std::printf("FAILED: %s\n", names.c_str());
    return 1;
  }
  // Reached only with nobody blamed. Without this check, a task whose filters or budget left no
  // test would be reported as OK.
  for (Task task : cx.options.tasks)
    if (cx.tests[task] == 0) {
      std::printf("crosscheck: nothing was checked for %s: no test ran (see --tests, --only, --seconds)\n", task_text(task).c_str());
      return 2;
    }
  std::printf("OK: %ld tests, %ld runs, all judged right\n", tests, runs);
  return 0;
}

}  // namespace xc
