// The phases of a cross-checker run: the designed tests, the random tests, a replay.
//
// The designed tests come first and run in full in every run, whatever the load and the clock: the
// bundled examples, the files themselves, the opening of each task's valid stream (its input forms,
// structured extremes and limit shapes, levels.h) and the malformed stream's scheduled mutations
// (mutations.h). Only --tests cuts them (a count, the same on every machine), and only a failure
// stops them early (the task's later stream tests are dropped, unless --keep-going). Every program
// run of every designed test of every task is one job of a single pool on --jobs threads, the
// tasks side by side, so that the costly extremes that close each opening run on every slot at once.
//
// Random tests then stream through --jobs workers until the time budget (--seconds) or --tests
// ends them: each takes the next test number past the designed ones, generates its input (from the
// seed and the number alone, so a test is the same whatever the timing), asks the validator and the
// reference what each program must do, runs the programs and judges them. Unless --keep-going, a
// task stops at its first failing test: the failures found by then are reported, the first of each
// stream shrunk.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "figures.h"
#include "keep.h"
#include "mutations.h"
#include "session.h"
#include "stop.h"

namespace fs = std::filesystem;

namespace xc {
namespace {


std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The answer in a bundled .ans beside `input`, without its line end; none for zentrofa (answers
// are not unique) or when there is no such file.
std::optional<std::string> answer_beside(Task task, const fs::path& input) {
  if (task == Task::zentrofa) return std::nullopt;
  fs::path ans = input;
  auto text = read_file(ans.replace_extension(".ans"));
  if (text && !text->empty() && text->back() == '\n') text->pop_back();
  if (text && !text->empty() && text->back() == '\r') text->pop_back();
  return text;
}

bool failed(const Test& t) {
  return std::any_of(t.outcomes.begin(), t.outcomes.end(), [](const Outcome& o) { return o.verdict != Verdict::ok; });
}

// The progress line of a terminal. Skipped while a failure is being printed (it holds cx.mutex,
// shrinking for seconds on one slot while the others go on): never a line in the middle of a block.
void progress(Context& cx, const std::string& text) {
  if (!cx.tty) return;
  const std::unique_lock<std::mutex> lock(cx.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  std::printf("\r\033[K%s", text.c_str());
  std::fflush(stdout);
}

// One random test: its input from the seed and its number, and how it was made. A task's valid
// stream opens with its limit shapes, then cycles through the size levels (levels.h).
Failure make_test(const Context& cx, Task task, Origin origin, long k) {
  const std::uint64_t base = tools::mix_seed(tools::mix_seed(cx.options.seed, static_cast<std::uint64_t>(task)), origin == Origin::valid ? 1 : 2);
  const std::uint64_t seed = tools::mix_seed(base, static_cast<std::uint64_t>(k));
  Failure f{origin, k, "", std::nullopt, {task, "", std::nullopt, {}}};
  const TestParams params = origin == Origin::valid ? scheduled_params(task, seed, k) : malformed_source_params(task, seed, k);
  std::string text = generate(params);
  f.source = (origin == Origin::valid ? scheduled_label(task, k) + ": " : "") + describe(params);
  if (origin == Origin::valid) {
    f.params = params;
  } else {
    tools::Random random(tools::mix_seed(seed, 99));
    std::string what;
    text = mutate(task, text, random, what, k);
    f.source = what + ", from " + f.source;
  }
  f.test.input = std::move(text);
  return f;
}

// The validator or the reference threw on an input: the judges are at fault. Saves a random input.
void judges_failed(Context& cx, const Failure& f, const std::string& what) {
  std::lock_guard<std::mutex> lock(cx.mutex);
  const std::string task(programs::task_name(f.test.task));
  ++cx.blamed["(the judges)"];
  if (f.origin == Origin::example) {
    std::printf("FAILURE %s example %s: the validator or the reference failed: %s\n", task.c_str(), f.source.c_str(), what.c_str());
    return;
  }
  const std::string name = task + "-" + std::to_string(cx.options.seed) + "-" + (f.origin == Origin::malformed ? "m" : "") + std::to_string(f.index);
  const fs::path dir = fresh_folder(cx.options.failures_dir, name);
  if (dir.empty()) {
    stop_for_trouble("cannot create a folder for " + name + " in " + cx.options.failures_dir + " (the failures folder, see --failures)");
    return;
  }
  std::ofstream(dir / "input.in", std::ios::binary) << f.test.input;
  std::printf("FAILURE %s %s test %ld (%s): the validator or the reference failed: %s\n  saved %s\n", task.c_str(),
              kOriginNames[static_cast<int>(f.origin)], f.index, f.source.c_str(), what.c_str(), (dir / "input.in").string().c_str());
}

}  // namespace

std::vector<const Entrant*> Context::entrants_of(Task task) const {
  std::vector<const Entrant*> out;
  auto it = entrants.find(task);
  if (it != entrants.end())
    for (const Entrant& e : it->second) out.push_back(&e);
  return out;
}

void run_test(Test& test, int jobs, double scale) {
  parallel_for(test.outcomes.size(), jobs, [&](std::size_t i) { run(test, test.outcomes[i], scale); });
  judge(test);
}

void record(Context& cx, const Failure& f) {
  TestRecord kept = test_record(cx, f);
  std::vector<std::string> names;
  for (const Outcome& o : f.test.outcomes) names.push_back(o.entrant->name);
  const Measures& m = f.test.measures;
  const std::optional<std::int64_t> size = m.work ? m.work : m.size ? m.size : m.goal;
  std::lock_guard<std::mutex> lock(cx.mutex);
  count_test(cx, kept, names);
  if (size && *size > 0)
    for (const Outcome& o : f.test.outcomes)
      if (o.ran && o.verdict == Verdict::ok && o.entrant->own) cx.tallies[f.test.task][o.entrant->name].sized.emplace_back(static_cast<double>(*size), o.cpu);
  for (const Outcome& o : f.test.outcomes)
    if (o.ran && o.verdict != Verdict::ok) ++cx.blamed[o.entrant->name];
  cx.results.tests.push_back(std::move(kept));
}

bool designed_test(Task task, Origin origin, long index) {
  if (origin == Origin::valid) return index < opening_count(task);
  if (origin == Origin::malformed) return index < scheduled_mutation_count(task);
  return true;  // an example, a test of the files themselves
}

namespace {

// The index of a limit in EarlyStop::in_a_row, or -1 for any other verdict.
int limit_slot(Verdict v) { return v == Verdict::timeout ? 0 : v == Verdict::idle ? 1 : v == Verdict::memory ? 2 : -1; }

// Whether no program ran on the test and one was left out for being stopped early: such a test
// tested nothing and is not recorded (it counts in the stopped programs' tests not run alone).
bool only_stopped(const Test& t) {
  bool stopped = false;
  for (const Outcome& o : t.outcomes) {
    if (o.ran) return false;
    stopped = stopped || o.stopped_early;
  }
  return stopped;
}

}  // namespace

bool may_run(Context& cx, Task task, Outcome& o) {
  if (!o.entrant->own || !o.expected.admitted) return true;
  std::unique_lock<std::mutex> lock(cx.early_mutex);
  EarlyStop& stop = cx.early_stops[task][o.entrant->name];
  // On probation (no run of it ended but on a limit yet, or its current streak on a limit is not
  // empty): its runs in flight and those of the streak stay under kStopAfter, so a program that
  // ends on a limit every time runs exactly kStopAfter times. A slot frees when a run ends
  // otherwise (checked again now and then for an interrupt).
  auto waits = [&] {
    const int streak = *std::max_element(std::begin(stop.in_a_row), std::end(stop.in_a_row));
    return !stop.limit && (!stop.proven || streak > 0) && stop.in_flight + streak >= kStopAfter && !stopping();
  };
  while (waits()) cx.early_ended.wait_for(lock, std::chrono::milliseconds(200));
  if (stop.limit) {
    ++stop.tests_not_run;
    o.stopped_early = true;
    return false;
  }
  ++stop.in_flight;
  return true;
}

void end_run(Context& cx, Task task, const Outcome& o) {
  if (!o.entrant->own || !o.expected.admitted) return;
  {
    std::lock_guard<std::mutex> lock(cx.early_mutex);
    EarlyStop& stop = cx.early_stops[task][o.entrant->name];
    --stop.in_flight;
    if (o.ran && !stop.limit) {  // a run that ends after its program was stopped counts no more
      const int slot = limit_slot(o.verdict);
      stop.proven = stop.proven || slot < 0;
      if (o.verdict == Verdict::ok) {
        for (int& n : stop.in_a_row) n = 0;
      } else if (slot >= 0 && ++stop.in_a_row[slot] >= kStopAfter) {
        stop.limit = o.verdict;
      }
    }
  }
  cx.early_ended.notify_all();
}

bool all_stopped(Context& cx, Task task) {
  std::lock_guard<std::mutex> lock(cx.early_mutex);
  for (const Entrant* e : cx.entrants_of(task)) {
    const auto& stops = cx.early_stops[task];
    const auto it = stops.find(e->name);
    if (it == stops.end() || !it->second.limit) return false;
  }
  return true;
}

std::string stop_line(const EarlyStop& stop, const std::string& name) {
  if (!stop.limit) return "";
  const char* const runs = *stop.limit == Verdict::timeout ? "time-outs" : *stop.limit == Verdict::idle ? "idle runs" : "memory-limit runs";
  const std::string head = "stopped after " + std::to_string(kStopAfter) + " " + runs + " in a row; ";
  // Runs already under way when it was stopped finish: then every test may have started.
  if (stop.tests_not_run == 0) return head + "every test had started by then, so none was left out for " + name;
  return head + std::to_string(stop.tests_not_run) + " test" + (stop.tests_not_run == 1 ? "" : "s") + " not run for " + name;
}

void announce_stops(Context& cx, Task task) {
  std::string lines;
  {
    std::lock_guard<std::mutex> lock(cx.early_mutex);
    for (auto& [name, stop] : cx.early_stops[task])
      if (stop.limit && stop.announced != stop.tests_not_run) lines += "  " + stop_line(stop, name) + "\n", stop.announced = stop.tests_not_run;
  }
  if (lines.empty()) return;
  std::lock_guard<std::mutex> lock(cx.mutex);
  std::printf("%s", lines.c_str());
  std::fflush(stdout);
  // Kept with the task's last failure printed, as its block's other lines are.
  for (auto x = cx.results.failures.rbegin(); x != cx.results.failures.rend(); ++x)
    if (x->task == task) {
      x->blame += lines;
      break;
    }
}

namespace {

// Shard I of N takes test K of each stream when K mod N = I - 1: the first such number at or after
// `from`.
long first_in_shard(const Options& o, long from) { return from + ((o.shard - 1 - from % o.shards) % o.shards + o.shards) % o.shards; }

// The bundled examples of a task, in name order.
std::vector<fs::path> example_files(const Options& o, Task task) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(o.examples_dir) / programs::task_name(task), ec))
    if (entry.path().extension() == ".in") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The task files themselves, once per program and run: no input file, the input a folder, the
// output path a folder, an output file left from an earlier run, beside a small valid input (it
// must be replaced by the answer) and beside a malformed one (it must be emptied), and, unless run
// as root (who reads it anyway), an input without read permission, and an output that cannot be
// written (a file-size limit of zero). Each has one right outcome: the
// refusal naming the file at fault, the documented assertion of a program that binds its files
// through one, or the exact answer.
std::vector<Failure> file_tests(const Context& cx, Task task) {
  const std::uint64_t seed = tools::mix_seed(tools::mix_seed(cx.options.seed, static_cast<std::uint64_t>(task)), 3);
  const std::string valid = generate(random_params(task, seed, 0));
  std::vector<std::pair<Files, std::string>> cases = {
      {Files::no_input, ""}, {Files::input_folder, ""}, {Files::output_folder, valid}, {Files::stale_output, valid}, {Files::stale_output, "x\n"},
      {Files::unwritable_output, valid},
  };
  if (geteuid() != 0) cases.emplace_back(Files::unreadable_input, valid);  // root reads it anyway
  std::vector<Failure> tests;
  for (const auto& [files, input] : cases) {
    Failure f{Origin::files, static_cast<long>(tests.size()), kFilesNames[static_cast<int>(files)], std::nullopt, {task, input, std::nullopt, {}, files}};
    if (files == Files::stale_output) f.source += input == valid ? ", a valid input" : ", a malformed input";
    tests.push_back(std::move(f));
  }
  return tests;
}

// The designed tests of a task given to this run, unprepared: the examples and the files
// themselves (shard 1), then this shard's numbers of the opening and of the schedule (below
// --tests). `share` is set to how many designed tests this run owes, --tests or not.
std::vector<Failure> designed_of(const Context& cx, Task task, long& share) {
  const Options& o = cx.options;
  std::vector<Failure> tests;
  share = 0;
  if (o.shard == 1) {  // a split run checks the examples and the files themselves in its first shard
    const std::vector<fs::path> files = example_files(o, task);
    for (const fs::path& file : files) {
      const long index = static_cast<long>(tests.size());
      tests.push_back({Origin::example, index, file.string(), std::nullopt, {task, read_file(file).value_or(""), answer_beside(task, file), {}}});
    }
    std::vector<Failure> layout = file_tests(cx, task);
    share += static_cast<long>(files.size() + layout.size());
    // The files themselves belong to the generated tests: --tests 0 asks for none of them.
    if (!o.tests || *o.tests > 0)
      for (Failure& f : layout) tests.push_back(std::move(f));
  }
  const std::pair<Origin, long> streams[] = {{Origin::valid, opening_count(task)}, {Origin::malformed, scheduled_mutation_count(task)}};
  for (const auto& [origin, count] : streams)
    for (long k = first_in_shard(o, 0); k < count; k += o.shards) {
      ++share;
      if (!o.tests || k < *o.tests) tests.push_back({origin, k, "", std::nullopt, {task, "", std::nullopt, {}}});
    }
  return tests;
}

// Reports a stream's failures in number order, one block per cause, the first shrunk when
// `shrink_first`.
void report_stream(Context& cx, std::vector<Failure>& failures, bool shrink_first, const Failure* reported = nullptr) {
  std::sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.index < b.index; });
  std::vector<Failure*> all;
  for (Failure& f : failures) all.push_back(&f);
  if (!all.empty()) report_failures(cx, all, shrink_first, reported);
}

bool is_stream(Origin origin) { return origin == Origin::valid || origin == Origin::malformed; }

// Whether a person's program judged as a contest judges (valid inputs only) is kept from a
// designed test by what the test is, before its input is made: a scheduled mutation (an input to
// refuse), an input form (lenient bytes), a test of the task files.
bool kept_from_by_kind(const Entrant& e, Task task, Origin origin, long index) {
  if (!e.own || !e.valid_only) return false;
  if (origin == Origin::malformed) return index < scheduled_mutation_count(task);
  if (origin == Origin::files) return true;
  return origin == Origin::valid && index < opening_count(task) && opening(task)[static_cast<std::size_t>(index)].group == Group::form;
}

// A designed test that runs for no program (its task stopped by a failure, or every program of
// the task stopped early) is counted among the tests not run of each stopped program it would have
// been given: a test it would not get by its kind is not made; another one's input is made and held
// to the validator and a contest's bounds, without the reference's answer. Cost: at most one
// generation and one validation of the input.
void count_not_run(Context& cx, const Failure& unprepared) {
  const Task task = unprepared.test.task;
  std::vector<const Entrant*> stopped;
  {
    std::lock_guard<std::mutex> lock(cx.early_mutex);
    for (const Entrant* e : cx.entrants_of(task)) {
      auto it = cx.early_stops[task].find(e->name);
      if (it != cx.early_stops[task].end() && it->second.limit && !kept_from_by_kind(*e, task, unprepared.origin, unprepared.index)) stopped.push_back(e);
    }
  }
  if (stopped.empty()) return;
  const Failure f = is_stream(unprepared.origin) ? make_test(cx, task, unprepared.origin, unprepared.index) : unprepared;
  const Measures m = measure(task, f.test.input);
  std::vector<const Entrant*> given;
  for (const Entrant* e : stopped)
    if (expectation(task, f.test.input, m, *e, f.test.files).admitted) given.push_back(e);
  std::lock_guard<std::mutex> lock(cx.early_mutex);
  for (const Entrant* e : given) ++cx.early_stops[task][e->name].tests_not_run;
}

// How long the run has taken so far, as the console gives it ("3.2 s").
std::string elapsed(const Context& cx) { return tools::significant(std::chrono::duration<double>(Clock::now() - cx.started).count()) + " s"; }

// The first verdict of a person's programs, as soon as the designed tests of their task are
// judged: how many were judged right (or failed, or the program was stopped early), and what comes
// next. `random_follow` says whether the task gets its random tests.
void first_verdicts(Context& cx, Task task, bool random_follow, double share_seconds) {
  const std::vector<const Entrant*> entrants = cx.entrants_of(task);
  for (std::size_t k = 0; k < entrants.size(); ++k) {
    const Entrant& e = *entrants[k];
    if (!e.own) continue;
    long judged = 0, failing = 0;
    for (const TestRecord& t : cx.results.tests)
      if (t.task == task && k < t.runs.size() && t.runs[k].ran && designed_test(task, static_cast<Origin>(t.origin), t.index))
        ++judged, failing += t.runs[k].verdict != 0;
    bool stopped = false;
    {
      std::lock_guard<std::mutex> lock(cx.early_mutex);
      stopped = cx.early_stops[task][e.name].limit.has_value();
    }
    const Options& o = cx.options;
    std::string line = e.name + ": ";
    if (judged == 0 && !stopped)
      line += "no designed test was given to it (see its task's table)";
    else if (failing == 0 && !stopped)
      line += std::to_string(judged) + " designed test" + (judged == 1 ? "" : "s") + " judged right in " + elapsed(cx);
    else
      line += std::to_string(failing) + " of " + std::to_string(judged) + " designed test" + (judged == 1 ? "" : "s") + " failed in " +
              elapsed(cx) + (stopped ? ", then it was stopped early (above)" : " (above)");
    // --slowest (own.h): the search comes between the designed tests and the random ones.
    if (o.slowest && o.shard == 1 && !stopped) line += "; the search for its slowest input follows (--slowest " + tools::significant(*o.slowest) + " s)";
    if (stopped) line += "; no random tests follow for it";
    else if (!random_follow) line += "; no random tests follow: a failure ends the task's tests (--keep-going runs them)";
    else if (o.tests && *o.tests <= std::min(opening_count(task), scheduled_mutation_count(task)))
      line += "; no random tests follow: --tests " + std::to_string(*o.tests) + " ends within the designed tests";
    else if (o.tests) line += "; random tests follow up to --tests " + std::to_string(*o.tests) + " (Ctrl-C stops with what has been judged)";
    else line += "; random tests for " + tools::significant(share_seconds) + " s follow (Ctrl-C stops with what has been judged)";
    std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

std::vector<Task> designed_tests(Context& cx) {
  const Options& o = cx.options;
  std::vector<Failure> tests;
  for (Task task : o.tasks) {
    std::vector<Failure> more = designed_of(cx, task, cx.designed[task]);
    for (Failure& f : more) tests.push_back(std::move(f));
  }
  // The runs in the streams' own order, the tasks side by side: each test by its place in its
  // stream (the examples and the files themselves first), so that the cheap tests, where most
  // faults show, come first in every task and a failure stops the task early, and the costly
  // shapes that close each opening run together at the end, on every job slot. The order decides
  // only when a run starts, never whether it does.
  std::vector<std::size_t> order(tests.size());
  for (std::size_t i = 0; i < tests.size(); ++i) order[i] = i;
  auto place = [&](std::size_t i) {
    const Failure& f = tests[i];
    if (!is_stream(f.origin)) return 0.0;
    const long count = f.origin == Origin::valid ? opening_count(f.test.task) : scheduled_mutation_count(f.test.task);
    return static_cast<double>(f.index + 1) / static_cast<double>(count);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i : order)
    for (std::size_t j = 0; j < cx.entrants_of(tests[i].test.task).size(); ++j) runs.emplace_back(i, j);

  // A test starts with its first run, which makes its input and asks the validator and the
  // reference (or the checker) what each program must do; its other runs wait for that. Once a
  // failure of a task's streams is judged (and unless --keep-going), that task's stream tests not
  // started yet are dropped, as a random stream stops. A test judged right lets go of its input,
  // so the memory held is that of the tests in flight and of the failing ones.
  struct State {
    std::once_flag made;
    bool ready = false;  // prepared; false when the judges failed on it
    bool started = false, dropped = false, judged = false;
    bool count_dropped = false;  // dropped and not yet counted among the stopped programs' tests not run
    std::size_t left = 0;  // runs not finished
  };
  std::vector<State> state(tests.size());
  std::map<Task, bool> stopped;
  std::map<Task, std::size_t> first_shown;  // the test of each task whose failure was reported when found
  std::mutex mutex;
  long judged = 0;
  const long total = static_cast<long>(tests.size());
  parallel_for(runs.size(), o.jobs, [&](std::size_t r) {
    const auto [i, j] = runs[r];
    Failure& f = tests[i];
    State& s = state[i];
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!s.started) {
        s.started = true, s.left = cx.entrants_of(f.test.task).size();
        // Every program of the task stopped early: the test is not even made (nothing would run).
        s.dropped = stopping() || (is_stream(f.origin) && stopped[f.test.task] && !o.keep_going) || all_stopped(cx, f.test.task);
        s.count_dropped = s.dropped && !stopping();
      }
      if (s.dropped && !s.count_dropped) return;
    }
    if (s.dropped) {  // its first run alone counts it, once
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!s.count_dropped) return;
        s.count_dropped = false;
      }
      count_not_run(cx, f);
      return;
    }
    std::call_once(s.made, [&] {
      const Task task = f.test.task;
      if (is_stream(f.origin)) f = make_test(cx, task, f.origin, f.index);
      try {
        f.test = prepare(task, f.test.input, cx.entrants_of(task), f.test.answer, f.test.files);
        // An input form's point is its lenient bytes: a contest gives none, so neither does a
        // person's program judged as a contest judges get it (in canonical form it is another test).
        if (f.origin == Origin::valid)
          for (Outcome& out : f.test.outcomes)
            if (kept_from_by_kind(*out.entrant, task, f.origin, f.index))
              out.expected.admitted = false, out.expected.given.reset(), out.expected.not_given = "(not given: a lenient input form)";
        s.ready = true;
      } catch (const std::exception& error) {  // a fault of the judges themselves: say so, blame them
        judges_failed(cx, f, error.what());
      }
    });
    if (s.ready && !stopping() && may_run(cx, f.test.task, f.test.outcomes[j])) {
      run(f.test, f.test.outcomes[j], o.time_scale);
      end_run(cx, f.test.task, f.test.outcomes[j]);
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (--s.left > 0) return;
    }
    // The test's last run: judged here, on this slot.
    if (!s.ready || stopping()) return;  // interrupted: a test cut short is neither counted nor blamed
    judge(f.test);
    if (failed(f.test)) repeat_failures(f.test, kRepeats, 1, o.time_scale);
    if (stopping()) return;
    bool report_now = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      s.judged = true;
      if (!failed(f.test)) std::string().swap(f.test.input), f.test.answer.reset();
      else if (is_stream(f.origin)) stopped[f.test.task] = true;
      // The first failing test of each task is reported as soon as it is judged, on this slot,
      // while the other slots go on; the rest are reported after the phase, by cause.
      if (failed(f.test) && !only_stopped(f.test) && !first_shown.count(f.test.task)) first_shown[f.test.task] = i, report_now = true;
      progress(cx, "[designed tests] " + std::to_string(++judged) + " of " + std::to_string(total) + " judged");
    }
    if (report_now) {
      progress(cx, "");
      std::vector<Failure*> one = {&f};
      report_failures(cx, one, is_stream(f.origin));  // an early stop is announced after the phase, with its count
    }
  });
  progress(cx, "");
  // Counted, recorded and reported in the order of the tests, whatever the order they ran in.
  std::vector<Task> stopped_tasks;
  for (Task task : o.tasks) {
    std::vector<Failure> found[2];
    std::vector<Failure*> shown[2];  // failing examples, failing tests of the files themselves
    // The failure reported when found: its block counts the later tests of its cause.
    const auto early_at = first_shown.find(task);
    const Failure* early = early_at == first_shown.end() ? nullptr : &tests[early_at->second];
    for (std::size_t i = 0; i < tests.size(); ++i) {
      Failure& f = tests[i];
      if (f.test.task != task || !state[i].judged || only_stopped(f.test)) continue;
      record(cx, f);
      if (!failed(f.test) || stop_signal() || &f == early) continue;  // interrupted: the summary says what was judged; nothing is shrunk
      if (is_stream(f.origin)) found[f.origin == Origin::valid ? 0 : 1].push_back(std::move(f));
      else shown[f.origin == Origin::example ? 0 : 1].push_back(&f);
    }
    auto before = [&](Origin origin) { return early && early->origin == origin ? early : nullptr; };
    if (!stop_signal()) {
      for (int g = 0; g < 2; ++g)
        if (!shown[g].empty()) report_failures(cx, shown[g], false, before(g == 0 ? Origin::example : Origin::files));
      report_stream(cx, found[0], !before(Origin::valid), before(Origin::valid));
      report_stream(cx, found[1], !before(Origin::malformed), before(Origin::malformed));
    }
    announce_stops(cx, task);
    if (stopped[task] && !o.keep_going) stopped_tasks.push_back(task);
  }
  // The first verdict of each person's program, before its random tests.
  std::size_t runs_left = 0;
  for (Task task : o.tasks)
    if (std::find(stopped_tasks.begin(), stopped_tasks.end(), task) == stopped_tasks.end()) runs_left += cx.entrants_of(task).size();
  if (!stop_signal())
    for (Task task : o.tasks) {
      const bool follow = std::find(stopped_tasks.begin(), stopped_tasks.end(), task) == stopped_tasks.end();
      const double share = runs_left == 0 ? 0 : o.seconds * static_cast<double>(cx.entrants_of(task).size()) / static_cast<double>(runs_left);
      first_verdicts(cx, task, follow, share);
    }
  return stopped_tasks;
}

namespace {

// The two streams of a task's random tests, past the designed ones, drawn from together: three
// valid tests to two malformed ones, so that neither starves when the other's tests are slow.
struct Streams {
  std::mutex mutex;
  long first[2] = {0, 0};    // each stream's first random number in this shard
  long started[2] = {0, 0};  // valid, malformed
  bool stop = false;
  long done = 0;
  std::vector<Failure> failures[2];

  // The next test to make, or nothing when the count, the deadline or a failure ends the streams.
  std::optional<std::pair<Origin, long>> next(const Options& o, Clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex);
    if (stop || stopping() || Clock::now() >= deadline) return std::nullopt;
    auto number = [&](int s) { return first[s] + started[s] * o.shards; };
    bool open[2] = {true, true};
    for (int s = 0; s < 2; ++s) open[s] = !o.tests || number(s) < *o.tests;
    if (!open[0] && !open[1]) return std::nullopt;
    const int s = !open[1] || (open[0] && started[0] * 2 <= started[1] * 3) ? 0 : 1;
    const long k = number(s);
    ++started[s];
    return std::make_pair(s == 0 ? Origin::valid : Origin::malformed, k);
  }
};

// Whether a failure of this stream was reported already (by the designed tests): then only that
// one is shrunk.
bool reported_before(const Context& cx, Task task, Origin origin) {
  return std::any_of(cx.results.failures.begin(), cx.results.failures.end(),
                     [&](const FailureRecord& x) { return x.task == task && x.origin == static_cast<int>(origin); });
}

}  // namespace

void random_tests(Context& cx, Task task, Clock::time_point deadline) {
  Streams streams;
  streams.first[0] = first_in_shard(cx.options, opening_count(task));
  streams.first[1] = first_in_shard(cx.options, scheduled_mutation_count(task));
  const std::string name(programs::task_name(task));
  auto worker = [&]() {
    while (const auto next = streams.next(cx.options, deadline)) {
      const auto [origin, k] = *next;
      if (all_stopped(cx, task)) {  // every program of the task stopped early: nothing left to run
        std::lock_guard<std::mutex> lock(streams.mutex);
        streams.stop = true;
        break;
      }
      Failure f = make_test(cx, task, origin, k);
      try {
        f.test = prepare(task, f.test.input, cx.entrants_of(task));
      } catch (const std::exception& error) {  // a fault of the judges themselves: say so, blame them
        judges_failed(cx, f, error.what());
        continue;
      }
      for (Outcome& o : f.test.outcomes)
        if (may_run(cx, task, o)) run(f.test, o, cx.options.time_scale), end_run(cx, task, o);
      judge(f.test);
      if (failed(f.test)) repeat_failures(f.test, kRepeats, 1, cx.options.time_scale);
      if (stopping()) break;  // interrupted: a test cut short is neither counted nor blamed
      if (only_stopped(f.test)) continue;
      record(cx, f);
      std::lock_guard<std::mutex> lock(streams.mutex);
      ++streams.done;
      if (failed(f.test)) {
        streams.failures[origin == Origin::valid ? 0 : 1].push_back(std::move(f));
        streams.stop = !cx.options.keep_going;
      }
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      progress(cx, "[" + name + "] " + std::to_string(streams.done) + " random tests, " +
                       std::to_string(streams.failures[0].size() + streams.failures[1].size()) + " failing" +
                       (cx.options.tests ? "" : ", " + std::to_string(static_cast<long>(std::max(0.0, left))) + " s left"));
    }
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < cx.options.jobs; ++j) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  progress(cx, "");
  if (stop_signal()) return;  // interrupted: the summary says what was judged; nothing is shrunk
  report_stream(cx, streams.failures[0], !reported_before(cx, task, Origin::valid));
  report_stream(cx, streams.failures[1], !reported_before(cx, task, Origin::malformed));
  announce_stops(cx, task);
}

std::optional<std::string> input_of(const Context& cx, Task task, Origin origin, long index, const std::string& what) {
  if (origin == Origin::example) return read_file(fs::path(cx.options.examples_dir) / programs::task_name(task) / what);
  if (origin == Origin::files) {
    std::vector<Failure> layouts = file_tests(cx, task);
    if (index < 0 || index >= static_cast<long>(layouts.size())) return std::nullopt;
    return layouts[static_cast<std::size_t>(index)].test.input;
  }
  return make_test(cx, task, origin, index).test.input;
}

int replay(Context& cx) {
  const Task task = cx.options.tasks[0];
  const fs::path file = *cx.options.replay;
  const auto input = read_file(file);
  if (!input) {
    std::fprintf(stderr, "crosscheck: %s: cannot read: %s\n", file.c_str(), std::strerror(errno));
    return 2;
  }
  const auto answer = answer_beside(task, file);
  Test t{task, *input, answer, {}};
  try {
    t = prepare(task, *input, cx.entrants_of(task), answer);
  } catch (const std::exception& error) {
    std::printf("FAILED: the validator or the reference failed on %s: %s\n", file.c_str(), error.what());
    return 1;
  }
  std::printf("replay %s (%s), judged against %s\n", file.c_str(), std::string(programs::task_name(task)).c_str(),
              answer ? "the .ans beside it" : task == Task::zentrofa ? "the checker" : "the reference");
  run_test(t, cx.options.jobs, cx.options.time_scale);
  // Always: a SLOW run is judged by its second run too, as in a check (without --repeat, only that).
  repeat_failures(t, cx.options.repeat, cx.options.jobs, cx.options.time_scale, true);
  if (stopping()) return 2;
  std::printf("%s", outcome_table(t).c_str());
  const long ran = std::count_if(t.outcomes.begin(), t.outcomes.end(), [](const Outcome& o) { return o.ran; });
  if (ran == 0) {
    std::printf("crosscheck: nothing was checked: no program takes this input (outside their cost classes; a --program gets an input "
                "to refuse only with --strict)\n");
    return 2;
  }
  std::printf("%s: %ld program%s run\n", failed(t) ? "FAILED" : "OK", ran, ran == 1 ? "" : "s");
  return failed(t) ? 1 : 0;
}

}  // namespace xc
