// Reporting: a failure (printed, saved, shrunk, with a replay command) and the summary tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "figures.h"
#include "hash_buckets.h"
#include "keep.h"
#include "mutations.h"
#include "own.h"
#include "session.h"
#include "shapes.h"
#include "shrink.h"
#include "stop.h"

namespace fs = std::filesystem;

namespace xc {
namespace {

// Writes a file of the failures folder; on failure, the machine's trouble (never a program's) ends
// the run. Returns whether it was written.
bool write_file(const fs::path& path, const std::string& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (out) return true;
  stop_for_trouble("cannot write " + path.string() + ": " + (errno != 0 ? std::strerror(errno) : "write failed") + " (the failures folder, see --failures)");
  return false;
}

// A line of an input as the console shows it: a carriage return or another control byte (a tab
// aside) and every byte past '~' as \xNN or \r, so that an input form's bytes stay visible.
std::string visible(const std::string& line) {
  std::string out;
  for (const char byte : line) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\r') out += "\\r";
    else if ((c < 0x20 && c != '\t') || c > 0x7e) out += "\\x" + std::string{"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    else out += byte;
  }
  return out;
}

std::string quote_lines(const std::string& text, std::size_t max_lines) {
  std::string out;
  std::size_t lines = 0, at = 0;
  while (at < text.size() && lines < max_lines) {
    const std::size_t end = text.find('\n', at);
    out += "      " + visible(text.substr(at, end == std::string::npos ? std::string::npos : end - at).substr(0, 120)) + "\n";
    ++lines;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (at < text.size() && lines == max_lines) out += "      ...\n";
  if (text.empty()) out += "      (empty file)\n";
  return out;
}

std::string task_text(Task task) { return std::string(programs::task_name(task)); }

// The command that judges `file` again with the failing program(s) alone.
std::string replay_command(const Context& cx, const Test& t, const std::string& file) {
  std::string only;
  bool flaky = false;
  for (const Outcome& o : t.outcomes)
    if (o.verdict != Verdict::ok) only += (only.empty() ? "" : ",") + o.entrant->name, flaky = flaky || o.verdict == Verdict::flaky;
  return from_start(cx.options, shell_word(cx.options.self) + cx.options.command + " --only " + only + " --task " + task_text(t.task) + " --replay " +
                                    shell_word(file) + (flaky ? " --repeat " + std::to_string(kRepeats) : ""));
}

std::string blame_lines(const Test& t) {
  std::string text;
  for (const Outcome& o : t.outcomes)
    if (o.verdict != Verdict::ok) text += "  " + o.entrant->name + " " + kVerdictNames[static_cast<int>(o.verdict)] + ": " + o.why + "\n";
  return text;
}

std::string test_name(const Context& cx, const Failure& f) {
  return task_text(f.test.task) + "-" + std::to_string(cx.options.seed) + "-" + (f.origin == Origin::malformed ? "m" : "") + std::to_string(f.index);
}

// Prints the commands that replay and keep `file`, and adds them to the failure's info.txt.
void show_commands(Context& cx, const Failure& f, const fs::path& dir, const fs::path& file) {
  const std::string lines = "  reproduce: " + replay_command(cx, f.test, file.string()) + "\n  keep: " +
                            keep_command(cx.options, f.test.task, file.string(), keep_name(cx.options, f.test.task, dir.string())) + "\n";
  std::printf("%s", lines.c_str());
  std::ofstream(dir / "info.txt", std::ios::binary | std::ios::app) << lines;
}

// Shrinks the failure, shows the shrunk input and its outcomes; returns the shrunk input's file.
// A generated test also gets its generator stage's input as generated.in and the command that
// writes it (rebuild:); an input that stays large is said to be so, and why, not called shrunk, and
// one that got no smaller says "not shrunk" and why, and replays as input.in. The failing program's
// runs on the shrunk input are the shrinker's own; only the others run on it again (all of them for
// a flaky failure, which is repeated), so the block costs the budget and at most one run more.
fs::path shrink_and_show(Context& cx, const Failure& f, const fs::path& dir, FailureRecord& kept) {
  const Outcome* key = nullptr;
  for (const Outcome& o : f.test.outcomes)
    if (!key && o.verdict != Verdict::ok) key = &o;
  const fs::path input = dir / "input.in", shrunk = dir / "shrunk.in";
  const Verdict verdict = key->verdict == Verdict::flaky ? key->failing : key->verdict;
  if (verdict == Verdict::idle) {  // every attempt would wait out the idle watch
    std::printf("%s  outcomes:\n%s", not_shrunk_line({}, f, verdict, 0).c_str(), outcome_table(f.test).c_str());
    return input;
  }
  const auto started = Clock::now();
  const ShrinkResult shrunk_by = shrink(cx, f, *key);
  const std::string& text = shrunk_by.text;
  const long attempts = shrunk_by.attempts;
  const double took = std::chrono::duration<double>(Clock::now() - started).count();
  const std::size_t lines = line_count(text);
  if (shrunk_by.generated && !trouble() && write_file(dir / "generated.in", shrunk_by.generated->text)) {
    const std::string line = "  rebuild: " + rebuild_command(cx, shrunk_by.generated->params, (dir / "generated.in").string()) + "\n";
    std::printf("%s", line.c_str());
    std::ofstream(dir / "info.txt", std::ios::binary | std::ios::app) << line;
  }
  // Interrupted: the input as far as it was shrunk (each step kept failed the same way) is saved
  // and replayed, or, when no step got smaller yet, the input as it was; no program runs again, so
  // its outcomes are not shown.
  auto interrupted = [&]() {
    if (!shrunk_by.smaller) {  // said so: the block replays the input as it was
      std::printf("  shrinking interrupted after %s s (%ld attempts), before a smaller input failed this way: %s\n",
                  tools::significant(took).c_str(), attempts, input.string().c_str());
      return input;
    }
    if (!write_file(shrunk, text)) return input;
    std::printf("  shrinking interrupted after %s s (%ld attempts) at %zu bytes of %zu, %zu %s: %s\n", tools::significant(took).c_str(), attempts, text.size(),
                f.test.input.size(), lines, lines == 1 ? "line" : "lines", shrunk.string().c_str());
    kept.shrunk = excerpt(text);
    return shrunk;
  };
  if (stop_signal() && !trouble()) return interrupted();
  if (stopping()) return input;
  if (!shrunk_by.smaller) {
    const std::string line = not_shrunk_line(shrunk_by, f, verdict, took);
    std::printf("%s  outcomes:\n%s", line.c_str(), outcome_table(f.test).c_str());
    std::ofstream(dir / "info.txt", std::ios::binary | std::ios::app) << line;
    return input;
  }
  Test t = prepare(f.test.task, text, cx.entrants_of(f.test.task));  // passed in the shrinker already
  const bool flaky = key->verdict == Verdict::flaky;
  std::vector<std::size_t> rest;
  for (std::size_t i = 0; i < t.outcomes.size(); ++i) {
    const auto known = std::find_if(shrunk_by.outcomes.begin(), shrunk_by.outcomes.end(),
                                    [&](const Outcome& o) { return o.entrant == t.outcomes[i].entrant; });
    if (flaky || known == shrunk_by.outcomes.end()) rest.push_back(i);
    else t.outcomes[i] = *known;
  }
  parallel_for(rest.size(), cx.options.jobs, [&](std::size_t k) { run(t, t.outcomes[rest[k]], cx.options.time_scale); });
  judge(t);
  if (flaky) repeat_failures(t, kRepeats, cx.options.jobs, cx.options.time_scale);
  if (stop_signal() && !trouble()) return interrupted();
  if (stopping()) return input;
  if (!write_file(shrunk, text) || !write_file(dir / "shrunk.txt", "outcomes on shrunk.in:\n" + outcome_table(t))) return input;
  if (stays_large(text))
    std::printf("%s", still_large_lines(shrunk_by, t, f.test.input.size(), took, shrunk.string()).c_str());
  else
    std::printf("  shrunk in %s s (%s) from %zu to %zu bytes, %zu %s: %s\n", tools::significant(took).c_str(), attempts_text(shrunk_by).c_str(),
                f.test.input.size(), text.size(), lines, lines == 1 ? "line" : "lines", shrunk.string().c_str());
  std::printf("%s", quote_lines(text, 12).c_str());
  std::printf("  outcomes on the shrunk input:\n%s", outcome_table(t).c_str());
  kept.shrunk = excerpt(text), kept.outcomes = outcome_table(t);
  return shrunk;
}

}  // namespace

std::string collision_line(const Failure& f) {
  const auto* p = f.params ? std::get_if<gen::TipsParams>(&*f.params) : nullptr;
  if (!p || p->shape != "hash-collide" || !p->bucket) return "";
  const bool slow = std::any_of(f.test.outcomes.begin(), f.test.outcomes.end(), [](const Outcome& o) {
    const Verdict v = o.verdict == Verdict::flaky ? o.failing : o.verdict;
    return v == Verdict::timeout || v == Verdict::memory;
  });
  if (!slow) return "";
  const std::int64_t bucket = *p->bucket;
  const std::int64_t sums = p->distinct ? std::min(*p->distinct, p->pairs) : 0;  // 0: not set, the generator's default
  std::string aims;
  const gen::HashProbe& probe = gen::judge_hash_probe();
  // The test as the designed tests plan it (10^6 pairs, sums within 32 bits), else the containers
  // of the probe that pass through this count, growing or after reserve().
  for (const gen::CollisionTarget& t : gen::collision_targets(probe, p->pairs, INT32_MIN, INT32_MAX))
    if (t.bucket == bucket && t.distinct == sums) aims = t.targets;
  if (aims.empty()) {
    std::vector<std::string> types;
    for (const gen::ProbedTable& table : probe.tables) {
      bool found = false;
      for (const auto& [from, count] : table.growth) found = found || count == bucket;
      for (const auto& [n, count] : table.reserved) found = found || count == bucket;
      if (found) types.push_back(table.type);
    }
    for (std::size_t k = 0; k < types.size(); ++k) aims += (k == 0 ? "" : k + 1 == types.size() ? " and " : ", ") + types[k];
    aims = aims.empty() ? "a count the probe of g++ did not find" + (probe.failure.empty() ? "" : " (" + probe.failure + ")")
                        : "a bucket count of g++'s " + aims;
  }
  return "  collisions in the hash set's buckets: " + (sums > 0 ? grouped(sums) + " sums" : std::string("its sums")) + " in one bucket of " +
         grouped(bucket) + " buckets, " + aims + "\n";
}

std::string rebuild_command(const Context& cx, const TestParams& params, const std::string& file) {
  const fs::path self(cx.options.self);
  const std::string tools = self.has_parent_path() ? shell_word(self.parent_path().string()) : "";
  return from_start(cx.options, generator_command(params, tools) + " > " + shell_word(file));
}

void report_failure(Context& cx, Failure& f, bool shrink_it) {
  std::lock_guard<std::mutex> lock(cx.mutex);
  const std::string task = task_text(f.test.task);
  // The failure as printed, for --results and --html: kept whichever way this function returns.
  FailureRecord kept{f.test.task, static_cast<int>(f.origin), f.index, "", blame_lines(f.test), excerpt(f.test.input), "", outcome_table(f.test), "", ""};
  struct Keep {
    Context& cx;
    FailureRecord& kept;
    ~Keep() { cx.results.failures.push_back(std::move(kept)); }
  } keep{cx, kept};
  if (f.origin == Origin::example) {
    kept.header = "FAILURE " + task + " example " + f.source + ", " + duty(f.test), kept.reproduce = replay_command(cx, f.test, f.source);
    std::printf("%s\n%s", kept.header.c_str(), blame_lines(f.test).c_str());
    std::printf("  outcomes:\n%s  reproduce: %s\n", outcome_table(f.test).c_str(), replay_command(cx, f.test, f.source).c_str());
    for (const Outcome& o : f.test.outcomes)
      if (o.verdict != Verdict::ok) cx.example_rows.push_back(task + " " + fs::path(f.source).stem().string() + ": " + o.entrant->name + " " +
                                                              kVerdictNames[static_cast<int>(o.verdict)] + ": " + o.why);
    std::fflush(stdout);
    return;
  }
  if (f.origin == Origin::files) {  // the files themselves: nothing to save or replay but the layout
    kept.header = "FAILURE " + task + " files test: " + f.source;
    std::printf("%s\n%s  outcomes:\n%s", kept.header.c_str(), blame_lines(f.test).c_str(), outcome_table(f.test).c_str());
    std::fflush(stdout);
    return;
  }
  // Labelled by what the programs must do with it, not by the stream it came from: a generated
  // limit shape may be one that every program must refuse.
  kept.header = "FAILURE " + task + " " + (f.origin == Origin::malformed ? "mutated" : "generated") +
                " test " + (f.origin == Origin::malformed ? "m" : "") + std::to_string(f.index) + ", " + duty(f.test) + " (" + f.source + ")";
  kept.blame += collision_line(f);
  std::printf("%s\n%s", kept.header.c_str(), kept.blame.c_str());
  std::fflush(stdout);  // seen before the shrink starts, on a pipe too
  const fs::path dir = fresh_folder(cx.options.failures_dir, test_name(cx, f));
  if (dir.empty()) {
    stop_for_trouble("cannot create a folder for " + test_name(cx, f) + " in " + cx.options.failures_dir + ": " + std::strerror(errno) +
                     " (the failures folder, see --failures)");
    return;
  }
  const std::string info = "task: " + task + "\nhow made: " + kOriginNames[static_cast<int>(f.origin)] + "\nseed: " +
                           std::to_string(cx.options.seed) + ", test " + std::to_string(f.index) + "\ninput: " + f.source +
                           "\nthe programs " + duty(f.test) + "\noutcomes on input.in:\n" + outcome_table(f.test);
  if (!write_file(dir / "input.in", f.test.input) || !write_file(dir / "info.txt", info)) return;
  std::printf("  saved %s\n", (dir / "input.in").string().c_str());
  std::fflush(stdout);
  // A time-out or a memory failure is shrunk through the generator's sizes only, an idle run not
  // at all (shrink_and_show says so).
  fs::path replayed = dir / "input.in";
  if (shrink_it && cx.options.shrink_seconds > 0) replayed = shrink_and_show(cx, f, dir, kept);
  else std::printf("  outcomes:\n%s", outcome_table(f.test).c_str());
  if (trouble()) return;  // an interrupt keeps the commands: the saved input replays as it is
  kept.reproduce = replay_command(cx, f.test, replayed.string());
  kept.keep = keep_command(cx.options, f.test.task, replayed.string(), keep_name(cx.options, f.test.task, dir.string()));
  show_commands(cx, f, dir, replayed);
  std::fflush(stdout);
}

namespace {

constexpr std::size_t kReportedPerPhase = 20;  // blocks printed and saved per task and phase
constexpr std::size_t kListedPerBlock = 40;    // other tests named by number in one block

// The cause of a failing test: each failing program with its verdict and kind of failure
// (Outcome::kind, free of the test's figures). Tests of one phase with the same cause print as one
// block.
std::string cause_of(const Test& t) {
  std::string key;
  for (const Outcome& o : t.outcomes) {
    if (o.verdict == Verdict::ok) continue;
    key += (key.empty() ? "" : "; ") + o.entrant->name + " " + kVerdictNames[static_cast<int>(o.verdict)];
    if (o.verdict == Verdict::flaky) key += std::string(" of ") + kVerdictNames[static_cast<int>(o.failing)];
    key += ": " + o.kind;
  }
  return key;
}

// How a test of a block is named: an example by its file's stem, a files test by its layout, a
// generated test by its number, a mutated one by m and its number.
std::string test_label(const Failure& f) {
  switch (f.origin) {
    case Origin::example: return fs::path(f.source).stem().string();
    case Origin::files: return f.source;
    case Origin::valid: return std::to_string(f.index);
    case Origin::malformed: return "m" + std::to_string(f.index);
  }
  return "";
}

const char* tests_of(Origin origin) {
  static const char* const words[] = {"examples", "generated tests", "mutated tests", "files tests"};
  return words[static_cast<int>(origin)];
}

}  // namespace

void report_failures(Context& cx, const std::vector<Failure*>& failures, bool shrink_first, const Failure* reported) {
  // Blocks in the order of their first test; the one reported already heads its own block.
  std::vector<std::vector<Failure*>> blocks;
  std::map<std::string, std::size_t> block_of;
  std::vector<Failure*> all;
  if (reported) all.push_back(const_cast<Failure*>(reported));
  all.insert(all.end(), failures.begin(), failures.end());
  for (Failure* f : all) {
    const auto [at, added] = block_of.emplace(cause_of(f->test), blocks.size());
    if (added) blocks.emplace_back();
    blocks[at->second].push_back(f);
  }
  std::size_t unshown = 0;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::vector<Failure*>& block = blocks[b];
    if (b >= kReportedPerPhase) {
      unshown += block.size();
      continue;
    }
    Failure& first = *block[0];
    if (&first != reported) report_failure(cx, first, shrink_first && b == 0);
    if (block.size() == 1 || stopping()) continue;
    std::string others;
    // A files test's name may hold a comma ("an output file left from before, a valid input").
    const char* const between = first.origin == Origin::files ? "; " : ", ";
    for (std::size_t i = 1; i < block.size() && i <= kListedPerBlock; ++i) others += (i > 1 ? between : "") + test_label(*block[i]);
    if (block.size() - 1 > kListedPerBlock) others += " and " + std::to_string(block.size() - 1 - kListedPerBlock) + " more";
    const std::string line = "  " + std::to_string(block.size()) + " " + tests_of(first.origin) + " fail this way (" + cause_of(first.test) +
                             "); the other " + std::to_string(block.size() - 1) + ": " + others + "\n";
    std::lock_guard<std::mutex> lock(cx.mutex);
    std::printf("%s", line.c_str());
    std::fflush(stdout);
    // Kept with the block's own failure as printed (the last one, unless it was reported earlier).
    auto kept = cx.results.failures.rbegin();
    if (&first == reported)
      while (kept != cx.results.failures.rend() &&
             !(kept->task == first.test.task && kept->origin == static_cast<int>(first.origin) && kept->index == first.index))
        ++kept;
    if (kept != cx.results.failures.rend()) kept->blame += line;
    if (first.origin == Origin::example)
      cx.example_rows.push_back(std::string(programs::task_name(first.test.task)) + " " + others + ": the same as " + test_label(first));
  }
  if (unshown > 0)
    std::printf("  (%zu more failing %s of %s, of other causes, not shown)\n", unshown, tests_of(all[0]->origin),
                std::string(programs::task_name(all[0]->test.task)).c_str());
}


// What the streams of a task reached: per group of named shapes, how many of them came up and in
// how many tests; the shapes not run by name; the scheduled mutations likewise. A shard counts only
// its own share of them (number K when K mod N = I - 1): the other shards' are theirs to report.
void coverage(Context& cx, Task task) {
  const Options& o = cx.options;
  auto mine = [&](std::size_t k) { return static_cast<int>(k % static_cast<std::size_t>(o.shards)) == o.shard - 1; };
  const std::vector<Shape>& shapes = opening(task);
  std::vector<std::array<long, 2>> counts = cx.shape_tests[task];
  counts.resize(shapes.size(), {0, 0});
  std::printf("  what the tests reached:\n");
  std::vector<std::string> missed, untaken;
  // A named test either ran (some program took it), came up but no program took it (each must
  // refuse it, or its cost class keeps it from all: a person's program under valid inputs only), or
  // never came up in this budget.
  auto sort_out = [&](const std::array<long, 2>& c, const std::string& name) {
    if (c[0] == 0) (c[1] > 0 ? untaken : missed).push_back(name);
  };
  for (int g = 0; g < static_cast<int>(Group::level); ++g) {
    long named = 0, reached = 0, tests = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (static_cast<int>(shapes[i].group) != g || !mine(i)) continue;
      ++named, reached += counts[i][0] > 0, tests += counts[i][0];
      sort_out(counts[i], std::string(kGroupNames[g]) + " \"" + shapes[i].name + "\"");
    }
    if (named > 0) std::printf("    %-22s %3ld of %3ld reached, %ld tests\n", (std::string(kGroupNames[g]) + "s").c_str(), reached, named, tests);
  }
  std::printf("    %-22s %ld tests\n", "random levels", cx.level_tests[task]);
  std::vector<std::array<long, 2>> rows = cx.mutation_tests[task];
  const auto scheduled = scheduled_mutations(task);
  rows.resize(scheduled.size(), {0, 0});
  long reached = 0;
  std::size_t owned = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!mine(i)) continue;
    ++owned, reached += rows[i][0] > 0;
    sort_out(rows[i], "mutation \"" + scheduled_label(scheduled[i]) + "\"");
  }
  if (owned > 0) std::printf("    %-22s %3ld of %3zu reached\n", "scheduled mutations", reached, owned);
  // Quiet: the first few by name, the rest counted (the report page lists every one).
  auto listed = [](const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 6;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
    return text;
  };
  if (!untaken.empty()) std::printf("    given to no program (outside every contract or cost class run here): %s\n", listed(untaken).c_str());
  if (!missed.empty()) std::printf("    not run (cut by --tests, or after a failure without --keep-going): %s\n", listed(missed).c_str());
}

namespace {

// How the console names a test: an example by its name, a generated test by its number (designed
// or random, as the failure blocks list them), a mutated one by m and its number.
std::string named_test(const TestRecord& t) {
  switch (static_cast<Origin>(t.origin)) {
    case Origin::example: return "example " + fs::path(t.what).stem().string();
    case Origin::files: return "files test \"" + t.what + "\"";
    case Origin::valid: return "test " + std::to_string(t.index);
    case Origin::malformed: return "test m" + std::to_string(t.index);
  }
  return "";
}

// "TIMEOUT on 7 tests", or "no TIMEOUT".
std::string timeouts(long n) { return n == 0 ? "no TIMEOUT" : "TIMEOUT on " + std::to_string(n) + (n == 1 ? " test" : " tests"); }

// The size measure a person's program's cost is fitted against (record() in phases.cpp).
const char* size_name(Task task) {
  switch (task) {
    case Task::kettrix: return "(n + range lengths)";
    case Task::zentrofa: return "G";
    default: return "n";
  }
}

// A person's program's cost class as measured: the exponent of a least-squares fit of log CPU time
// against log size over its runs judged right, less its least CPU time (a process's start), taken
// over the runs of at least 3 times that and 0.2 s (a tiny input's run reads anywhere from 20 to
// 150 ms of CPU on a loaded machine): at least 4 of them over sizes at least 2 times apart;
// otherwise, or when the fit is loose, none. Never the principal's class:
// that one describes another program. Cost: two passes over its runs.
std::string measured_cost(Task task, const Tally& t) {
  if (t.sized.empty()) return "none measured";
  double base = t.sized.front().second;
  for (const auto& [size, cpu] : t.sized) base = std::min(base, cpu);
  const double least = std::max(3 * base, 0.2);
  // The worst run of each size: a program's cost may depend on the input's shape as well as its
  // size (a scan that stops at the first repeat), and its class is that of its worst case.
  std::map<double, double> worst;
  for (const auto& [size, cpu] : t.sized) worst[size] = std::max(worst[size], cpu);
  double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0, lo = 0, hi = 0;
  long n = 0;
  for (const auto& [size, cpu] : worst) {
    if (cpu < least) continue;
    const double x = std::log(size), y = std::log(cpu - base);
    sx += x, sy += y, sxx += x * x, sxy += x * y, syy += y * y, ++n;
    lo = n == 1 ? size : std::min(lo, size), hi = n == 1 ? size : std::max(hi, size);
  }
  if (n < 4 || hi < 2 * lo) return "none measured (too few runs well above its start-up time to fit)";
  const double count = static_cast<double>(n), cxx = count * sxx - sx * sx, cxy = count * sxy - sx * sy, cyy = count * syy - sy * sy;
  const double slope = cxy / cxx;
  // A fit that explains less than 90 % of the spread (r^2) says no class: the times follow
  // something else than the size (the input's shape, the machine's load).
  if (cyy <= 0 || cxy * cxy / (cxx * cyy) < 0.9) return "none measured (its times do not follow its input sizes)";
  char text[160];
  std::snprintf(text, sizeof text, "about %s^%.1f (measured: a fit over the worst runs of %ld sizes)", size_name(task), slope, n);
  return text;
}

// For a person's program (entrant k of the task): its worst CPU time, on which test, against the
// principal's on that test (from this run, else one run of the principal built beside this tool),
// and, over 1 s, what contest limits of 1 s and 2 s would have said. Empty when it never ran.
// Cost: a pass over the run's records and at most one run of the principal.
std::string worst_line(Context& cx, Task task, std::size_t k, const Entrant& e) {
  const TestRecord* worst = nullptr;
  // Runs that would have been stopped under a 1 s and a 2 s limit: a run past it that ended on its
  // own or was stopped at the CPU-time limit. A run that ended on the memory limit, idle or by a
  // crash is no time-out, whatever its CPU time.
  long over1 = 0, over2 = 0, stopped_at_limit = 0;
  for (const TestRecord& t : cx.results.tests) {
    if (t.task != task || k >= t.runs.size() || !t.runs[k].ran) continue;
    const int v = t.runs[k].verdict;
    const bool timed = v != static_cast<int>(Verdict::memory) && v != static_cast<int>(Verdict::idle) && v != static_cast<int>(Verdict::crash);
    over1 += timed && t.runs[k].cpu > 1, over2 += timed && t.runs[k].cpu > 2;
    stopped_at_limit += v == static_cast<int>(Verdict::timeout);
    if (!worst || t.runs[k].cpu > worst->runs[k].cpu) worst = &t;
  }
  if (!worst) return "";
  const double cpu = worst->runs[k].cpu;
  const std::string principal(programs::principal_of(task).name);
  std::optional<double> theirs;
  const std::vector<const Entrant*> entrants = cx.entrants_of(task);
  for (std::size_t p = 0; p < entrants.size(); ++p)
    if (!entrants[p]->own && entrants[p]->name == principal && p < worst->runs.size() && worst->runs[p].ran) theirs = worst->runs[p].cpu;
  if (!theirs && cx.options.merge.empty())
    if (const auto input = input_of(cx, task, static_cast<Origin>(worst->origin), worst->index, worst->what)) theirs = principal_cpu(cx, task, *input);
  std::string line = e.name + ": worst " + tools::significant(cpu) + " s on " + named_test(*worst);
  if (!theirs) line += " (no " + principal + " to compare with)";
  else if (*theirs <= 0) line += ", where " + principal + " took 0 s";
  else line += ", " + tools::significant(cpu / *theirs) + "x " + principal + "'s " + tools::significant(*theirs) + " s there";
  // The test where it was slowest against the principal run beside it, when past the factor that
  // makes a program of the table SLOW (judge.h): a judge accepts it, but its method is slow there.
  const TestRecord* slowest = nullptr;
  double most = kSlowFactor;
  for (const TestRecord& t : cx.results.tests) {
    if (t.task != task || k >= t.runs.size() || !t.runs[k].ran || t.runs[k].cpu < kSlowFloorSeconds) continue;
    for (std::size_t p = 0; p < entrants.size() && p < t.runs.size(); ++p)
      if (!entrants[p]->own && entrants[p]->name == principal && t.runs[p].ran && t.runs[k].cpu / std::max(t.runs[p].cpu, kStartSeconds) > most)
        most = t.runs[k].cpu / std::max(t.runs[p].cpu, kStartSeconds), slowest = &t;
  }
  const std::string past = "past the " + tools::significant(kSlowFactor) + "x that fails a program of the table as SLOW";
  if (slowest == worst && slowest) line += ", " + past;
  else if (slowest) line += "; " + tools::significant(most) + "x " + principal + "'s time on " + named_test(*slowest) + ", " + past;
  if (cpu <= 1) return line;
  // A contest limit at or under the run's own is known from the runs; past it, only if no run was
  // stopped at the run's limit.
  const double limit = cpu_limit_seconds(e) * cx.options.time_scale;
  const long over[] = {over1, over2};
  for (int l = 1; l <= 2; ++l) {
    line += l == 1 ? "; under a 1 s limit: " : "; under 2 s: ";
    if (l <= limit + 1e-9 || stopped_at_limit == 0) line += timeouts(over[l - 1]);
    else line += "not known, every run was stopped at " + tools::significant(limit) + " s";
  }
  return line;
}

}  // namespace

int summary(Context& cx, double seconds) {
  // The counts of results.h, the ones results.tsv and the page give too.
  long tests = 0, runs = 0;
  std::map<Task, Counts> counts;
  for (Task task : cx.options.tasks) {
    const Counts& c = counts[task] = task_counts(cx.results, task);
    tests += c.tests, runs += c.runs;
    std::printf("\n%s: %ld tests (%ld examples, %ld of the files themselves, %ld generated, %ld malformed)\n", task_text(task).c_str(), c.tests,
                c.by_origin[0], c.by_origin[3], c.by_origin[1], c.by_origin[2]);
    std::printf("  %-22s %6s", "program", "runs");
    for (int v = 0; v < kVerdictCount; ++v) std::printf(" %*s", v == 0 ? 6 : static_cast<int>(std::strlen(kVerdictNames[v])), kVerdictNames[v]);
    std::printf(" %8s %7s %10s %10s %9s  %s\n", "answered", "refused", "cpu median", "cpu worst", "peak mem", "cost class");
    const std::vector<const Entrant*> entrants = cx.entrants_of(task);
    for (const Entrant* e : entrants) {
      Tally t = cx.tallies[task][e->name];
      std::sort(t.cpu.begin(), t.cpu.end());
      const double median = t.cpu.empty() ? 0 : t.cpu[t.cpu.size() / 2], worst = t.cpu.empty() ? 0 : t.cpu.back();
      long all = 0;
      for (long n : t.tests) all += n;
      std::printf("  %-22s %6ld", e->name.c_str(), all);
      for (int v = 0; v < kVerdictCount; ++v) std::printf(" %*ld", v == 0 ? 6 : static_cast<int>(std::strlen(kVerdictNames[v])), t.verdicts[v]);
      std::printf(" %8ld %7ld %8s s %8s s %5s MiB  %s%s\n", t.answered, t.refused, tools::significant(median).c_str(), tools::significant(worst).c_str(),
                  tools::significant(static_cast<double>(t.rss) / 1024.0).c_str(),
                  e->own ? measured_cost(task, t).c_str() : std::string(programs::cost_text(e->row->cost)).c_str(), "");
    }
    // Each person's program: how it was run; then each one's worst time against the principal's.
    for (const Entrant* e : entrants)
      if (const std::string line = own_summary(*e, cx.options, cx.options.time_scale); !line.empty()) std::printf("  %s\n", line.c_str());
    for (std::size_t k = 0; k < entrants.size(); ++k)
      if (entrants[k]->own)
        if (const std::string line = worst_line(cx, task, k, *entrants[k]); !line.empty()) std::printf("  %s\n", line.c_str());
    for (const SlowestFound& found : cx.slowest)
      if (found.task == task) std::printf("  %s: slowest input searched (--slowest): %s\n", found.name.c_str(), found.line.c_str());
    coverage(cx, task);
  }
  if (!cx.example_rows.empty()) {
    std::printf("\nfailing examples:\n");
    for (const std::string& row : cx.example_rows) std::printf("  %s\n", row.c_str());
  }
  std::printf("\nseed %llu, %s s\n", static_cast<unsigned long long>(cx.options.seed), tools::significant(seconds).c_str());
  if (const auto what = trouble()) {
    std::printf("crosscheck: %s; no program is blamed for it\n", what->c_str());
    return 2;
  }
  if (const int signal = stop_signal()) {
    std::printf("crosscheck: interrupted by %s after %ld tests; the tables above hold what was judged%s\n", signal == SIGINT ? "SIGINT" : "SIGTERM", tests,
                cx.blamed.empty() ? "" : " (FAILED: see the failures above)");
    return 128 + signal;
  }
  if (!cx.blamed.empty()) {
    std::string names;
    for (const auto& [name, count] : cx.blamed) names += (names.empty() ? "" : ", ") + name + " (" + std::to_string(count) + (count == 1 ? " test)" : " tests)");
    std::printf("FAILED: %s\n", names.c_str());
    return 1;
  }
  for (Task task : cx.options.tasks)
    if (counts[task].tests == 0) {
      std::printf("crosscheck: nothing was checked for %s: no test ran (see --tests, --only, --seconds)\n", task_text(task).c_str());
      return 2;
    }
  // The designed tests owed and not judged: only --tests cuts them in a run that gets this far.
  long not_run = 0;
  for (Task task : cx.options.tasks) not_run += std::max(0L, cx.designed[task] - cx.designed_judged[task]);
  // A shard speaks for its own tests only; --merge speaks for the whole run.
  const std::string shard = cx.options.shards > 1 ? "shard " + std::to_string(cx.options.shard) + "/" + std::to_string(cx.options.shards) + ": " : "";
  std::printf("OK: %s%ld tests, %ld runs, all judged right", shard.c_str(), tests, runs);
  if (not_run > 0) std::printf("; %ld %sdesigned test%s not run: the budget", not_run, shard.empty() ? "" : "of its ", not_run == 1 ? "" : "s");
  std::printf("\n");
  return 0;
}

}  // namespace xc
