// The phases of a cross-checker run: the bundled examples, the random tests, a replay.
//
// Random tests stream through --jobs workers: each takes the next test number, generates its input
// (from the seed and the number alone, so a test is the same whatever the timing), asks the
// validator and the reference what each program must do, runs the programs and judges them. No
// test starts after the deadline (but each stream, valid and malformed, runs at least one). Unless
// --keep-going, a task stops at its first failing test: the failures found by then are reported,
// the first of each stream shrunk.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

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

void progress(Context& cx, const std::string& text) {
  if (!cx.tty) return;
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
  std::lock_guard<std::mutex> lock(cx.mutex);
  count_test(cx, kept, names);
  for (const Outcome& o : f.test.outcomes)
    if (o.ran && o.verdict != Verdict::ok) ++cx.blamed[o.entrant->name];
  cx.results.tests.push_back(std::move(kept));
}

namespace {

// Runs every program of every prepared test at once, --jobs at a time, then judges, repeats the
// failing programs, records and reports each test in order (a failure is shown, not shrunk).
void run_batch(Context& cx, std::vector<Failure>& tests) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < tests.size(); ++i)
    for (std::size_t j = 0; j < tests[i].test.outcomes.size(); ++j) runs.emplace_back(i, j);
  parallel_for(runs.size(), cx.options.jobs, [&](std::size_t r) {
    Test& t = tests[runs[r].first].test;
    run(t, t.outcomes[runs[r].second], cx.options.time_scale);
  });
  if (stopping()) return;
  std::vector<Failure*> failing;
  for (Failure& f : tests) {
    judge(f.test);
    if (failed(f.test)) repeat_failures(f.test, kRepeats, cx.options.jobs, cx.options.time_scale);
    if (stopping()) break;
    record(cx, f);
    if (failed(f.test)) failing.push_back(&f);
  }
  report_failures(cx, failing, false);
}

}  // namespace

void run_examples(Context& cx, Task task) {
  if (cx.options.shard != 1) return;  // a split run checks the examples in its first shard only
  const fs::path dir = fs::path(cx.options.examples_dir) / programs::task_name(task);
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".in") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Failure> examples;
  for (const fs::path& file : files) {
    Failure f{Origin::example, static_cast<long>(examples.size()), file.string(), std::nullopt, {task, read_file(file).value_or(""), std::nullopt, {}}};
    try {
      f.test = prepare(task, f.test.input, cx.entrants_of(task), answer_beside(task, file));
      examples.push_back(std::move(f));
    } catch (const std::exception& error) {
      judges_failed(cx, f, error.what());
    }
  }
  progress(cx, "[" + std::string(programs::task_name(task)) + "] " + std::to_string(files.size()) + " examples");
  run_batch(cx, examples);
  progress(cx, "");
}

// The task files themselves, once per program and run: no input file, the input a folder, the
// output path a folder, an output file left from an earlier run, beside a small valid input (it
// must be replaced by the answer) and beside a malformed one (it must be emptied), and, unless run
// as root (who reads it anyway), an input without read permission. Each has one
// right outcome: the refusal naming the file at fault, the documented assertion of a program that
// binds its files through one, or the exact answer.
void file_tests(Context& cx, Task task) {
  const std::uint64_t seed = tools::mix_seed(tools::mix_seed(cx.options.seed, static_cast<std::uint64_t>(task)), 3);
  const std::string valid = generate(random_params(task, seed, 0));
  const std::pair<Files, std::string> cases[] = {
      {Files::no_input, ""}, {Files::input_folder, ""}, {Files::output_folder, valid}, {Files::stale_output, valid}, {Files::stale_output, "x\n"},
  };
  std::vector<std::pair<Files, std::string>> all(std::begin(cases), std::end(cases));
  if (geteuid() != 0) all.emplace_back(Files::unreadable_input, valid);  // root reads it anyway
  std::vector<Failure> tests;
  for (const auto& [files, input] : all) {
    Failure f{Origin::files, static_cast<long>(tests.size()), kFilesNames[static_cast<int>(files)], std::nullopt, {task, input, std::nullopt, {}}};
    if (files == Files::stale_output) f.source += input == valid ? ", a valid input" : ", a malformed input";
    try {
      f.test = prepare(task, input, cx.entrants_of(task), std::nullopt, files);
    } catch (const std::exception& error) {
      judges_failed(cx, f, error.what());
      continue;
    }
    tests.push_back(std::move(f));
  }
  run_batch(cx, tests);
}

namespace {

// The two streams of a task's random tests, drawn from together: three valid tests to two
// malformed ones, so that neither starves when the other's tests are slow.
struct Streams {
  std::mutex mutex;
  long started[2] = {0, 0};  // valid, malformed
  bool stop = false;
  long done = 0;
  std::vector<Failure> failures[2];

  // The next test to make, or nothing when the count, the deadline or a failure ends the streams.
  std::optional<std::pair<Origin, long>> next(const Options& o, Clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex);
    const bool first = started[0] + started[1] < 2;  // each stream runs at least once
    if (stop || stopping() || (!first && Clock::now() >= deadline)) return std::nullopt;
    // Shard I of N takes the tests numbered I-1, I-1+N, I-1+2N, ... of each stream.
    auto number = [&](int s) { return started[s] * o.shards + o.shard - 1; };
    bool open[2] = {true, true};
    for (int s = 0; s < 2; ++s) open[s] = !o.tests || number(s) < *o.tests;
    if (!open[0] && !open[1]) return std::nullopt;
    const int s = !open[1] || (open[0] && (first ? started[0] == 0 : started[0] * 2 <= started[1] * 3)) ? 0 : 1;
    const long k = number(s);
    ++started[s];
    return std::make_pair(s == 0 ? Origin::valid : Origin::malformed, k);
  }
};

void report_stream(Context& cx, std::vector<Failure>& failures) {
  std::sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.index < b.index; });
  std::vector<Failure*> all;
  for (Failure& f : failures) all.push_back(&f);
  report_failures(cx, all, true);
}

}  // namespace

void random_tests(Context& cx, Task task, Clock::time_point deadline) {
  Streams streams;
  const std::string name(programs::task_name(task));
  auto worker = [&]() {
    while (const auto next = streams.next(cx.options, deadline)) {
      const auto [origin, k] = *next;
      Failure f = make_test(cx, task, origin, k);
      try {
        f.test = prepare(task, f.test.input, cx.entrants_of(task));
      } catch (const std::exception& error) {  // a fault of the judges themselves: say so, blame them
        judges_failed(cx, f, error.what());
        continue;
      }
      for (Outcome& o : f.test.outcomes) run(f.test, o, cx.options.time_scale);
      judge(f.test);
      if (failed(f.test)) repeat_failures(f.test, kRepeats, 1, cx.options.time_scale);
      if (stopping()) break;  // interrupted: a test cut short is neither counted nor blamed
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
  report_stream(cx, streams.failures[0]);
  report_stream(cx, streams.failures[1]);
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
  if (cx.options.repeat > 1) repeat_failures(t, cx.options.repeat, cx.options.jobs, cx.options.time_scale, true);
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
