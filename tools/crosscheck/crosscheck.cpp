// crosscheck: runs every program of a task on the same inputs and compares their answers.
//
//   crosscheck --programs DIR [--task T]... [--tests N | --seconds S] [--seed S] [--jobs J]
//              [--failures DIR] [--malformed] [--examples DIR] [--time-scale F] [--shrink-seconds S]
//   crosscheck --programs DIR --replay FILE --task T
//
// Per task: the bundled examples (NAME.in with NAME.ans; zentrofa ones judged by the checker), then
// generated tests of growing size (a cycle of 16 tests over four size levels), each run by every
// program whose cost class admits it, in parallel over --jobs workers (runner library: a fresh
// folder per run, a wall-time limit per cost class). buckets, tips and kettrix answers must be
// equal after trimming one final line end; zentrofa answers must pass the checker (bounded for the
// sampler) and the two greedy twins must be identical. With --malformed, mutated inputs follow:
// every program must answer (agreeing with the others that answer) or refuse by the error
// convention. A failure is saved under --failures, shrunk (first the generator's sizes, then token
// by token, within --shrink-seconds) and printed with a replay command.
//
// Cost: the budget (--tests or --seconds) bounds the random tests; every run is bounded by its time
// limit and every shrink by its own deadline. Memory: one batch of inputs and outputs at a time.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "answer_check.h"
#include "random.h"
#include "runner.h"
#include "tasks.h"

#ifndef EXAMPLES_DIR
#define EXAMPLES_DIR "tests/examples"
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace xc {
namespace {

// Sanitized builds run several times slower: their time limits are scaled up.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kBuildScale = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr double kBuildScale = 5;
#else
constexpr double kBuildScale = 1;
#endif
#else
constexpr double kBuildScale = 1;
#endif

constexpr std::uint64_t kDefaultSeed = 20261217;
constexpr double kDefaultSeconds = 50;  // random tests of the main job, all tasks together
constexpr int kShrinkPerTask = 1;       // failures shrunk per task and mode; later ones only saved
constexpr int kSavePerTask = 20;        // failure folders per task and mode

// ---- options ----------------------------------------------------------------------------------

struct Options {
  std::string programs_dir;
  std::vector<Task> tasks;
  std::optional<long> tests;
  std::optional<double> seconds;
  std::uint64_t seed = kDefaultSeed;
  int jobs = 1;
  std::string failures_dir = "failures";
  bool malformed = false;
  std::string examples_dir = EXAMPLES_DIR;
  double time_scale = kBuildScale;
  double shrink_seconds = 30;
  std::optional<std::string> replay;
  std::string self = "crosscheck";
};

const char usage_text[] =
    "usage: crosscheck --programs DIR [--task T]... [--tests N | --seconds S] [--seed S] [--jobs J]\n"
    "                  [--failures DIR] [--malformed] [--examples DIR] [--time-scale F] [--shrink-seconds S]\n"
    "       crosscheck --programs DIR --replay FILE --task T\n";

[[noreturn]] void usage(const std::string& reason) {
  std::fprintf(stderr, "crosscheck: %s\n%s", reason.c_str(), usage_text);
  std::exit(2);
}

double parse_number(const std::string& flag, const std::string& text, double lo, double hi) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !(value >= lo && value <= hi))
    usage(flag + " needs a number within " + std::to_string(static_cast<long long>(lo)) + ".." +
          std::to_string(static_cast<long long>(hi)) + ", not \"" + text + "\"");
  return value;
}

Options parse_options(int argc, char** argv) {
  Options o;
  o.self = argv[0];
  const unsigned cores = std::thread::hardware_concurrency();
  o.jobs = cores == 0 ? 1 : static_cast<int>(cores);
  bool have_programs = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(flag + " needs a value");
      return argv[++i];
    };
    if (flag == "--help" || flag == "-h") {
      std::fputs(usage_text, stdout);
      std::exit(0);
    } else if (flag == "--programs") {
      o.programs_dir = value(), have_programs = true;
    } else if (flag == "--task") {
      std::stringstream list(value());
      for (std::string name; std::getline(list, name, ',');) {
        const auto task = task_named(name);
        if (!task) usage("unknown task \"" + name + "\" (buckets, zentrofa, tips, kettrix)");
        if (std::find(o.tasks.begin(), o.tasks.end(), *task) == o.tasks.end()) o.tasks.push_back(*task);
      }
    } else if (flag == "--tests") {
      o.tests = static_cast<long>(parse_number(flag, value(), 0, 1e9));
    } else if (flag == "--seconds") {
      o.seconds = parse_number(flag, value(), 0, 1e6);
    } else if (flag == "--seed") {
      const std::string text = value();
      char* end = nullptr;
      errno = 0;
      o.seed = std::strtoull(text.c_str(), &end, 10);
      if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) usage("--seed needs an unsigned decimal integer, not \"" + text + "\"");
    } else if (flag == "--jobs") {
      o.jobs = static_cast<int>(parse_number(flag, value(), 1, 1024));
    } else if (flag == "--failures") {
      o.failures_dir = value();
    } else if (flag == "--malformed") {
      o.malformed = true;
    } else if (flag == "--examples") {
      o.examples_dir = value();
    } else if (flag == "--time-scale") {
      o.time_scale = parse_number(flag, value(), 0.01, 1000);
    } else if (flag == "--shrink-seconds") {
      o.shrink_seconds = parse_number(flag, value(), 0, 3600);
    } else if (flag == "--replay") {
      o.replay = value();
    } else {
      usage("unknown flag \"" + flag + "\"");
    }
  }
  if (!have_programs) usage("--programs DIR is required");
  if (o.replay && o.tasks.size() != 1) usage("--replay needs exactly one --task");
  if (o.tasks.empty()) o.tasks.assign(std::begin(kTasks), std::end(kTasks));
  if (!o.tests && !o.seconds) o.seconds = kDefaultSeconds;
  return o;
}

// ---- running and judging ----------------------------------------------------------------------

enum class End { answered, refused, assertion, no_answer, noisy, bad_refusal, crashed, sanitizer, timed_out };
enum class Verdict { ok, differs, error, crash, timeout };
constexpr const char* kVerdictNames[] = {"OK", "DIFFERS", "ERROR", "CRASH", "TIMEOUT"};

struct Present {
  const Program* program;
  std::string path;  // absolute: the runner starts it from inside its own folder
};

struct Outcome {
  const Program* program = nullptr;
  End end = End::crashed;
  std::string output;       // the output file of an answered run; cleared once judged
  std::string ended;        // "exit 0", "signal 6 (Aborted)", ...
  std::string error_line;   // first line of standard error
  std::string shown;        // the answer, shortened for tables
  double cpu = 0;
  long rss = 0;
  Verdict verdict = Verdict::ok;
  std::string why;
};

std::string shorten(const std::string& text, std::size_t width = 24) {
  std::string flat;
  for (char c : text) flat += (c == '\n' ? ' ' : c == '\r' ? ' ' : c);
  while (!flat.empty() && flat.back() == ' ') flat.pop_back();
  if (flat.size() <= width) return flat;
  return flat.substr(0, width - 8) + "...(" + std::to_string(text.size()) + " B)";
}

std::string first_line(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.size() > 160 ? line.substr(0, 160) + "..." : line;
}

std::string trimmed(const std::string& answer) {
  return !answer.empty() && answer.back() == '\n' ? answer.substr(0, answer.size() - 1) : answer;
}

Outcome run_one(const Present& p, const std::string& input, double scale) {
  const Task task = p.program->task;
  Outcome o;
  o.program = p.program;
  runner::Folder folder;
  folder.files[input_name(task)] = input;
  runner::Limits limits;
  limits.wall_seconds = base_time_limit(p.program->cost) * scale;
  runner::Result r;
  try {
    r = runner::run(p.path, folder, limits);
  } catch (const std::exception& e) {
    o.end = End::crashed;
    o.ended = "not run";
    o.error_line = e.what();
    return o;
  }
  o.ended = r.how_it_ended();
  o.error_line = first_line(r.standard_error);
  o.cpu = r.cpu_seconds;
  o.rss = r.peak_rss_kib;
  const auto out = r.file(output_name(task));
  const bool no_answer = !out || out->empty();
  const std::string& err = r.standard_error;
  if (r.timed_out) {
    o.end = End::timed_out;
  } else if (r.sanitizer_report() || r.exited_with(99)) {
    o.end = End::sanitizer;
  } else if (!r.exited) {
    bool documented = r.signal == SIGABRT && err.find("Assertion") != std::string::npos && no_answer;
    bool named = false;
    for (const auto& expression : p.program->assertions) named = named || err.find(expression) != std::string::npos;
    o.end = documented && named ? End::assertion : End::crashed;
  } else if (r.status == 0) {
    o.end = no_answer ? End::no_answer : !err.empty() ? End::noisy : End::answered;
    if (!no_answer) o.output = *out;
  } else if (r.status == 1) {
    const bool one_line = !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
    o.end = one_line && err.rfind(p.program->name + ": ", 0) == 0 && no_answer ? End::refused : End::bad_refusal;
  } else {
    o.end = End::crashed;
  }
  return o;
}

template <class F>
void parallel_for(std::size_t count, int jobs, F work) {
  std::atomic<std::size_t> next{0};
  auto loop = [&]() {
    for (std::size_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> threads;
  const std::size_t helpers = std::min<std::size_t>(static_cast<std::size_t>(jobs), count);
  for (std::size_t k = 1; k < helpers; ++k) threads.emplace_back(loop);
  loop();
  for (auto& t : threads) t.join();
}

// Sets every outcome's verdict. `expected` is a bundled example's answer, when there is one.
void judge(Task task, Mode mode, const std::string& input, std::vector<Outcome>& outcomes,
           const std::optional<std::string>& expected) {
  for (Outcome& o : outcomes) {
    o.shown = o.end == End::answered ? shorten(o.output) : "";
    switch (o.end) {
      case End::answered: o.verdict = Verdict::ok; break;
      case End::refused:
      case End::assertion:
        o.verdict = mode == Mode::valid ? Verdict::error : Verdict::ok;
        if (mode == Mode::valid) o.why = "refused a valid input: " + o.error_line;
        break;
      case End::no_answer: o.verdict = mode == Mode::valid ? Verdict::differs : Verdict::error, o.why = "status 0 without an answer"; break;
      case End::noisy: o.verdict = Verdict::error, o.why = "status 0 with standard error: " + o.error_line; break;
      case End::bad_refusal: o.verdict = Verdict::error, o.why = "a refusal that breaks the convention (" + o.ended + "): " + o.error_line; break;
      case End::crashed: o.verdict = Verdict::crash, o.why = o.ended + ": " + o.error_line; break;
      case End::sanitizer: o.verdict = Verdict::crash, o.why = "sanitizer report: " + o.error_line; break;
      case End::timed_out: o.verdict = Verdict::timeout, o.why = o.ended; break;
    }
  }
  std::vector<Outcome*> answered;
  for (Outcome& o : outcomes)
    if (o.end == End::answered) answered.push_back(&o);
  if (task == Task::zentrofa) {
    for (Outcome* o : answered) {
      const check::Verdict v = check::judge(input, o->output, o->program->cost == Cost::sampler);
      if (v.kind != check::Verdict::ok) o->verdict = Verdict::differs, o->why = "checker: " + v.reason;
    }
    Outcome *greedy = nullptr, *twin = nullptr;
    for (Outcome* o : answered) {
      if (o->program->name == "zentrofa_greedy") greedy = o;
      if (o->program->name == "zentrofa_greedy_twin") twin = o;
    }
    if (greedy && twin && greedy->output != twin->output)
      for (Outcome* o : {greedy, twin}) o->verdict = Verdict::differs, o->why = "zentrofa_greedy and zentrofa_greedy_twin differ";
  } else if (expected) {
    for (Outcome* o : answered)
      if (trimmed(o->output) != trimmed(*expected))
        o->verdict = Verdict::differs, o->why = "answer \"" + shorten(o->output) + "\", expected \"" + shorten(*expected) + "\"";
  } else {
    std::map<std::string, int> votes;
    for (Outcome* o : answered) ++votes[trimmed(o->output)];
    std::optional<std::string> majority;
    for (const auto& [answer, count] : votes)
      if (2 * count > static_cast<int>(answered.size())) majority = answer;
    if (votes.size() > 1) {
      for (Outcome* o : answered) {
        if (majority && trimmed(o->output) == *majority) continue;
        o->verdict = Verdict::differs;
        o->why = majority ? "answer \"" + shorten(o->output) + "\", most programs \"" + shorten(*majority) + "\""
                          : "the answers disagree, no majority";
      }
    }
  }
  for (Outcome& o : outcomes) o.output.clear(), o.output.shrink_to_fit();
}

// ---- the run's state --------------------------------------------------------------------------

struct Stats {
  long tests = 0;
  long counts[5] = {};
  long answered = 0, refused = 0;
  std::vector<double> cpu;
  long rss = 0;
};

struct Failure {
  Task task;
  Mode mode;    // how the input was made
  Mode judged;  // the rules it was judged by: a mutation that leaves the input valid is judged as valid
  long index = 0;
  std::optional<TestParams> params;
  std::string what;  // the mutation, for malformed inputs
  std::string input;
  std::vector<Outcome> outcomes;
};

struct Context {
  Options options;
  std::map<Task, std::vector<Present>> present;
  std::map<std::string, Stats> stats[2];  // by mode, then program
  long failures = 0;
  bool tty = false;
};

std::vector<const Present*> admitted(const Context& cx, Task task, const std::string& input, Mode mode) {
  const Measures m = measure(task, input);
  std::vector<const Present*> out;
  for (const Present& p : cx.present.at(task))
    if (admits(*p.program, m, mode)) out.push_back(&p);
  return out;
}

// Runs the admitted programs on each input (input t under the rules of modes[t]), all runs of all
// inputs in parallel.
std::vector<std::vector<Outcome>> run_inputs(const Context& cx, Task task, const std::vector<Mode>& modes,
                                             const std::vector<std::string>& inputs) {
  std::vector<std::pair<std::size_t, const Present*>> runs;
  std::vector<std::vector<Outcome>> results(inputs.size());
  for (std::size_t t = 0; t < inputs.size(); ++t) {
    const auto programs = admitted(cx, task, inputs[t], modes[t]);
    results[t].resize(programs.size());
    for (const Present* p : programs) runs.emplace_back(t, p);
  }
  std::vector<Outcome> flat(runs.size());
  parallel_for(runs.size(), cx.options.jobs, [&](std::size_t i) { flat[i] = run_one(*runs[i].second, inputs[runs[i].first], cx.options.time_scale); });
  std::vector<std::size_t> filled(inputs.size(), 0);
  for (std::size_t i = 0; i < runs.size(); ++i) results[runs[i].first][filled[runs[i].first]++] = std::move(flat[i]);
  return results;
}

std::vector<Outcome> run_and_judge(const Context& cx, Task task, Mode mode, const std::string& input) {
  auto results = run_inputs(cx, task, {mode}, {input});
  judge(task, mode, input, results[0], std::nullopt);
  return std::move(results[0]);
}

void progress(const Context& cx, const std::string& text) {
  if (!cx.tty) return;
  std::printf("\r\033[K%s", text.c_str());
  std::fflush(stdout);
}

void clear_progress(const Context& cx) {
  if (cx.tty) std::printf("\r\033[K");
}

void record(Context& cx, Mode mode, const std::vector<Outcome>& outcomes) {
  for (const Outcome& o : outcomes) {
    Stats& s = cx.stats[static_cast<int>(mode)][o.program->name];
    ++s.tests;
    ++s.counts[static_cast<int>(o.verdict)];
    s.answered += o.end == End::answered;
    s.refused += o.end == End::refused || o.end == End::assertion;
    s.cpu.push_back(o.cpu);
    s.rss = std::max(s.rss, o.rss);
  }
}

const Outcome* first_failure(const std::vector<Outcome>& outcomes) {
  for (const Outcome& o : outcomes)
    if (o.verdict != Verdict::ok) return &o;
  return nullptr;
}

std::string outcome_table(const std::vector<Outcome>& outcomes) {
  std::string text;
  char line[512];
  for (const Outcome& o : outcomes) {
    std::snprintf(line, sizeof line, "    %-22s %-20s %-26s %-8s %s\n", o.program->name.c_str(), o.ended.c_str(),
                  o.end == End::answered ? ("\"" + o.shown + "\"").c_str() : o.end == End::refused || o.end == End::assertion ? "(refused)" : "-",
                  kVerdictNames[static_cast<int>(o.verdict)], o.verdict != Verdict::ok ? o.why.c_str() : o.error_line.c_str());
    text += line;
  }
  return text;
}

// ---- shrinking --------------------------------------------------------------------------------

struct Shrinker {
  const Context& cx;
  Task task;
  Mode mode;
  std::string key_program;
  Verdict key_verdict;
  Clock::time_point deadline;
  long attempts = 0;

  bool out_of_time() const { return Clock::now() >= deadline || attempts >= 5000; }

  bool persists(const std::string& text) {
    ++attempts;
    for (const Outcome& o : run_and_judge(cx, task, mode, text))
      if (o.program->name == key_program) return o.verdict == key_verdict;
    return false;
  }

  // Regenerates with smaller sizes and the same seed while the failure persists.
  TestParams shrink_params(TestParams params, std::string& text) {
    for (bool progress = true; progress && !out_of_time();) {
      progress = false;
      for (const TestParams& smaller : smaller_params(params)) {
        if (out_of_time()) break;
        std::string candidate;
        try {
          candidate = generate(smaller);
        } catch (const std::exception&) {
          continue;
        }
        if (candidate != text && persists(candidate)) {
          params = smaller, text = candidate, progress = true;
          break;
        }
      }
    }
    return params;
  }

  // Removes records and lowers values of a valid input while the failure persists.
  void shrink_case(std::string& text) {
    auto parsed = parse_case(task, text);
    if (!parsed) return;
    Case current = *parsed;
    auto attempt = [&](Case candidate) {
      repair(task, candidate);
      std::string rendered = render(task, candidate);
      if (rendered == text || invalid_reason(task, rendered) || !persists(rendered)) return false;
      current = std::move(candidate), text = std::move(rendered);
      return true;
    };
    for (bool progress = true; progress && !out_of_time();) {
      progress = false;
      for (std::size_t li = current.lists.size(); li-- > 0;) {
        for (std::size_t chunk = std::max<std::size_t>(1, current.lists[li].records() / 2); chunk >= 1 && !out_of_time(); chunk /= 2) {
          for (std::size_t start = 0; start < current.lists[li].records() && !out_of_time();) {
            Case candidate = current;
            auto& values = candidate.lists[li].values;
            const auto width = static_cast<std::size_t>(candidate.lists[li].width);
            const std::size_t end = std::min(values.size(), (start + chunk) * width);
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(start * width), values.begin() + static_cast<std::ptrdiff_t>(end));
            if (attempt(std::move(candidate))) progress = true;
            else start += chunk;
          }
          if (chunk == 1) break;
        }
      }
      // Lower every value towards its floor: the floor itself, else a short bisection between the
      // floor and the value (at most 6 attempts per value and round).
      auto lower = [&](auto get) {
        const std::int64_t floor = get.floor(current);
        std::int64_t lo = floor, hi = get(current);  // hi fails as it is; lo is the next to try
        for (int tries = 0; tries < 7 && lo < hi && !out_of_time(); ++tries) {
          const std::int64_t mid = tries == 0 ? lo : lo + (hi - lo) / 2;
          Case candidate = current;
          get(candidate) = mid;
          if (attempt(std::move(candidate))) {
            progress = true;
            hi = mid;
          } else {
            lo = mid + 1;
          }
        }
      };
      for (std::size_t h = 0; h < current.head.size(); ++h) {
        struct {
          std::size_t index;
          Task task_;
          std::int64_t& operator()(Case& c) const { return c.head[index]; }
          std::int64_t floor(const Case& c) const { return field_floor(task_, c, 0, 0, static_cast<int>(index)); }
        } head_field{h, task};
        lower(head_field);
      }
      for (std::size_t li = 0; li < current.lists.size(); ++li) {
        const auto width = static_cast<std::size_t>(current.lists[li].width);
        for (std::size_t at = 0; at < current.lists[li].values.size() && !out_of_time(); ++at) {
          struct {
            std::size_t list, at, width;
            Task task_;
            std::int64_t& operator()(Case& c) const { return c.lists[list].values[at]; }
            std::int64_t floor(const Case& c) const { return field_floor(task_, c, list, at / width, static_cast<int>(at % width)); }
          } field{li, at, width, task};
          lower(field);
        }
      }
    }
  }

  // Removes tokens and shortens them while the failure persists (a valid input stays valid: this
  // keeps what the structured pass cannot, such as its line ends).
  void shrink_text(std::string& text) {
    auto split = [](const std::string& whole) {
      std::vector<std::string> pieces;
      std::size_t at = 0;
      const std::string_view spaces(" \t\n\r\v\f");
      while (at < whole.size()) {
        std::size_t end = at;
        while (end < whole.size() && spaces.find(whole[end]) == std::string_view::npos) ++end;
        while (end < whole.size() && spaces.find(whole[end]) != std::string_view::npos) ++end;
        pieces.push_back(whole.substr(at, end - at));
        at = end;
      }
      return pieces;
    };
    auto join = [](const std::vector<std::string>& pieces) {
      std::string whole;
      for (const auto& p : pieces) whole += p;
      return whole;
    };
    std::vector<std::string> pieces = split(text);
    auto attempt = [&](const std::vector<std::string>& candidate) {
      std::string whole = join(candidate);
      if (whole == text || (mode == Mode::valid && invalid_reason(task, whole)) || !persists(whole)) return false;
      text = std::move(whole), pieces = candidate;
      return true;
    };
    for (bool progress = true; progress && !out_of_time();) {
      progress = false;
      for (std::size_t chunk = std::max<std::size_t>(1, pieces.size() / 2); !out_of_time(); chunk /= 2) {
        for (std::size_t start = 0; start < pieces.size() && !out_of_time();) {
          auto candidate = pieces;
          candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                          candidate.begin() + static_cast<std::ptrdiff_t>(std::min(pieces.size(), start + chunk)));
          if (attempt(candidate)) progress = true;
          else start += chunk;
        }
        if (chunk <= 1) break;
      }
      for (std::size_t i = 0; i < pieces.size() && !out_of_time(); ++i) {
        const std::size_t cut = pieces[i].find_first_of(" \t\n\r\v\f");
        const std::string token = pieces[i].substr(0, cut), space = cut == std::string::npos ? "" : pieces[i].substr(cut);
        std::vector<std::string> replacements;
        if (const auto v = check::parse_integer(token, INT64_MIN, INT64_MAX)) {
          for (std::int64_t smaller : {std::int64_t{0}, *v / 2}) replacements.push_back(std::to_string(smaller));
        } else if (token.size() > 1) {
          replacements = {token.substr(1), token.substr(0, token.size() - 1)};
        }
        for (const auto& r : replacements) {
          if (r == token) continue;
          auto candidate = pieces;
          candidate[i] = r + space;
          if (attempt(candidate)) {
            progress = true;
            break;
          }
        }
      }
    }
  }
};

std::string test_name(const Context& cx, Task task, Mode mode, long index) {
  return task_name(task) + "-" + std::to_string(cx.options.seed) + "-" + (mode == Mode::malformed ? "m" : "") + std::to_string(index);
}

bool write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

std::string quote_lines(const std::string& text, std::size_t max_lines) {
  std::string out;
  std::size_t lines = 0, at = 0;
  while (at < text.size() && lines < max_lines) {
    const std::size_t end = text.find('\n', at);
    out += "      " + text.substr(at, end == std::string::npos ? std::string::npos : end - at).substr(0, 120) + "\n";
    ++lines;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (at < text.size() && lines == max_lines) out += "      ...\n";
  if (text.empty()) out += "      (empty file)\n";
  return out;
}

// Saves a failure, shrinks it when `shrink`, and prints both answers and the replay command.
void report_failure(Context& cx, const Failure& f, bool save, bool shrink) {
  ++cx.failures;
  const Outcome* key = first_failure(f.outcomes);
  clear_progress(cx);
  std::printf("FAILURE %s %s test %ld: %s %s: %s\n", task_name(f.task).c_str(), f.mode == Mode::valid ? "valid" : "malformed", f.index,
              key->program->name.c_str(), kVerdictNames[static_cast<int>(key->verdict)], key->why.c_str());
  if (!save) {
    std::printf("  (not saved: more than %d failures of this task and mode)\n", kSavePerTask);
    return;
  }
  const fs::path dir = fs::path(cx.options.failures_dir) / test_name(cx, f.task, f.mode, f.index);
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string origin = f.params ? describe(*f.params) : "malformed: " + f.what;
  std::string info = "task: " + task_name(f.task) + "\nmode: " + (f.mode == Mode::valid ? "valid" : "malformed") +
                     "\nseed: " + std::to_string(cx.options.seed) + ", test " + std::to_string(f.index) + "\ninput: " + origin +
                     "\noutcomes on input.in:\n" + outcome_table(f.outcomes);
  if (!write_file(dir / "input.in", f.input) || !write_file(dir / "info.txt", info)) {
    std::printf("  cannot save under %s\n", dir.string().c_str());
    return;
  }
  std::printf("  saved %s (%s)\n", (dir / "input.in").string().c_str(), origin.c_str());
  if (!shrink) return;

  Shrinker s{cx, f.task, f.judged, key->program->name, key->verdict, Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cx.options.shrink_seconds))};
  const auto started = Clock::now();
  std::string text = f.input;
  if (f.params) s.shrink_params(*f.params, text);
  if (f.judged == Mode::valid) s.shrink_case(text);
  s.shrink_text(text);
  const double took = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<Outcome> final_outcomes = run_and_judge(cx, f.task, f.judged, text);
  const fs::path shrunk = dir / "shrunk.in";
  write_file(shrunk, text);
  write_file(dir / "shrunk.txt", "outcomes on shrunk.in:\n" + outcome_table(final_outcomes));
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  std::printf("  shrunk in %.1f s (%ld attempts%s) from %zu to %zu bytes, %zu lines: %s\n", took, s.attempts,
              s.out_of_time() ? ", stopped at the limit" : "", f.input.size(), text.size(), lines, shrunk.string().c_str());
  std::printf("%s", quote_lines(text, 12).c_str());
  std::printf("  outcomes on the shrunk input:\n%s", outcome_table(final_outcomes).c_str());
  std::printf("  reproduce: %s --programs %s --replay %s --task %s\n", cx.options.self.c_str(), cx.options.programs_dir.c_str(),
              shrunk.string().c_str(), task_name(f.task).c_str());
}

// ---- the phases -------------------------------------------------------------------------------

constexpr int kSchedule[16] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 2, 2, 2, 3};

// Random tests of one task and mode until the count or the deadline is reached.
void random_tests(Context& cx, Task task, Mode mode, std::optional<long> count, Clock::time_point deadline) {
  const int task_index = static_cast<int>(task);
  const std::uint64_t base = tools::mix_seed(tools::mix_seed(cx.options.seed, static_cast<std::uint64_t>(task_index)), mode == Mode::valid ? 1 : 2);
  const auto started = Clock::now();
  long done = 0, failed = 0, saved = 0, shrunk = 0;
  const auto batch = static_cast<long>(std::max(cx.options.jobs, 4));
  // At least one batch, so that every phase is tried however little of the budget is left.
  while ((!count || done < *count) && (done == 0 || Clock::now() < deadline)) {
    const long n = count ? std::min(batch, *count - done) : batch;
    std::vector<std::string> inputs;
    std::vector<Mode> modes;
    std::vector<Failure> tests;
    for (long k = done; k < done + n; ++k) {
      Failure t{task, mode, Mode::valid, k, std::nullopt, "", "", {}};
      const std::uint64_t seed = tools::mix_seed(base, static_cast<std::uint64_t>(k));
      const int level = kSchedule[k % 16];
      const TestParams params = random_params(task, seed, mode == Mode::valid ? level : std::min(level, 1));
      const std::string valid_text = generate(params);
      if (mode == Mode::valid) {
        t.params = params, t.input = valid_text;
      } else {
        tools::Random random(tools::mix_seed(seed, 99));
        t.input = mutate(task, valid_text, random, t.what);
        if (invalid_reason(task, t.input)) t.judged = Mode::malformed;
        else t.what += " (still valid)";
      }
      inputs.push_back(t.input);
      modes.push_back(t.judged);
      tests.push_back(std::move(t));
    }
    auto results = run_inputs(cx, task, modes, inputs);
    for (std::size_t i = 0; i < tests.size(); ++i) {
      judge(task, modes[i], inputs[i], results[i], std::nullopt);
      record(cx, mode, results[i]);
      if (first_failure(results[i])) {
        tests[i].outcomes = std::move(results[i]);
        ++failed;
        report_failure(cx, tests[i], saved++ < kSavePerTask, shrunk++ < kShrinkPerTask);
      }
    }
    done += n;
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    progress(cx, "[" + task_name(task) + "] " + (mode == Mode::valid ? "valid" : "malformed") + ": " + std::to_string(done) + " tests, " +
                     std::to_string(failed) + " failures" + (count ? "" : ", " + std::to_string(static_cast<int>(std::max(0.0, left))) + " s left"));
  }
  clear_progress(cx);
  std::printf("%s: %ld %s tests in %.1f s, %ld failures\n", task_name(task).c_str(), done, mode == Mode::valid ? "valid" : "malformed",
              std::chrono::duration<double>(Clock::now() - started).count(), failed);
  std::fflush(stdout);
}

// The bundled examples of the selected tasks, with their table.
void run_examples(Context& cx) {
  const fs::path root = cx.options.examples_dir;
  struct Row {
    std::string task, test, program, answer, verdict;
    double cpu;
  };
  std::vector<Row> rows;
  long bad = 0;
  for (Task task : cx.options.tasks) {
    const fs::path dir = root / task_name(task);
    std::error_code ec;
    if (!fs::is_directory(dir, ec) || cx.present[task].empty()) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".in") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> inputs;
    std::vector<std::optional<std::string>> expected;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      fs::path ans = file;
      ans.replace_extension(".ans");
      std::optional<std::string> answer;
      if (task != Task::zentrofa && fs::exists(ans)) {
        std::ifstream a(ans, std::ios::binary);
        answer = std::string(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>());
      }
      expected.push_back(answer);
    }
    auto results = run_inputs(cx, task, std::vector<Mode>(inputs.size(), Mode::valid), inputs);
    for (std::size_t i = 0; i < files.size(); ++i) {
      judge(task, Mode::valid, inputs[i], results[i], expected[i]);
      record(cx, Mode::valid, results[i]);
      for (const Outcome& o : results[i]) {
        rows.push_back({task_name(task), files[i].stem().string(), o.program->name,
                        o.end == End::answered ? o.shown : "(" + o.ended + ")", kVerdictNames[static_cast<int>(o.verdict)], o.cpu});
        if (o.verdict != Verdict::ok) {
          ++bad, ++cx.failures;
          std::printf("FAILURE example %s: %s %s: %s\n", files[i].string().c_str(), o.program->name.c_str(),
                      kVerdictNames[static_cast<int>(o.verdict)], o.why.c_str());
        }
      }
    }
  }
  if (rows.empty()) {
    std::printf("bundled examples: none found under %s\n\n", root.string().c_str());
    return;
  }
  std::printf("\nbundled examples (%s): %zu runs, %ld not OK\n", root.string().c_str(), rows.size(), bad);
  std::printf("  %-9s %-24s %-22s %-26s %-8s %9s\n", "task", "test", "program", "answer", "verdict", "cpu");
  for (const Row& r : rows)
    std::printf("  %-9s %-24s %-22s %-26s %-8s %7.3f s\n", r.task.c_str(), r.test.substr(0, 24).c_str(), r.program.c_str(), r.answer.c_str(),
                r.verdict.c_str(), r.cpu);
  std::printf("\n");
  std::fflush(stdout);
}

void print_tables(const Context& cx) {
  for (Task task : cx.options.tasks) {
    for (Mode mode : {Mode::valid, Mode::malformed}) {
      const auto& stats = cx.stats[static_cast<int>(mode)];
      bool any = false;
      for (const Present& p : cx.present.at(task)) any = any || stats.count(p.program->name);
      if (!any) continue;
      std::printf("\n%s, %s inputs\n", task_name(task).c_str(), mode == Mode::valid ? "valid (examples and random)" : "malformed");
      std::printf("  %-22s %6s %6s %8s %6s %6s %8s %s %11s %11s %11s  %s\n", "program", "tests", "OK", "DIFFERS", "ERROR", "CRASH", "TIMEOUT",
                  mode == Mode::malformed ? "answered refused" : "", "cpu median", "cpu worst", "peak mem", "cost class");
      for (const Present& p : cx.present.at(task)) {
        auto it = stats.find(p.program->name);
        if (it == stats.end()) {
          std::printf("  %-22s %6d  (no test in its cost class)\n", p.program->name.c_str(), 0);
          continue;
        }
        Stats s = it->second;
        std::sort(s.cpu.begin(), s.cpu.end());
        const double median = s.cpu.empty() ? 0 : s.cpu[s.cpu.size() / 2], worst = s.cpu.empty() ? 0 : s.cpu.back();
        char split[32] = "";
        if (mode == Mode::malformed) std::snprintf(split, sizeof split, "%8ld %7ld", s.answered, s.refused);
        std::printf("  %-22s %6ld %6ld %8ld %6ld %6ld %8ld %s %9.3f s %9.3f s %7.1f MiB  %s\n", p.program->name.c_str(), s.tests, s.counts[0],
                    s.counts[1], s.counts[2], s.counts[3], s.counts[4], split, median, worst, static_cast<double>(s.rss) / 1024.0,
                    cost_text(p.program->cost).c_str());
      }
    }
  }
}

int replay(Context& cx) {
  const Task task = cx.options.tasks[0];
  std::ifstream in(*cx.options.replay, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "crosscheck: %s: cannot read: %s\n", cx.options.replay->c_str(), std::strerror(errno));
    return 2;
  }
  const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto invalid = invalid_reason(task, input);
  const Mode mode = invalid ? Mode::malformed : Mode::valid;
  std::printf("replay %s (%s): %s\n", cx.options.replay->c_str(), task_name(task).c_str(),
              invalid ? ("malformed input: " + *invalid).c_str() : "valid input");
  const auto chosen = admitted(cx, task, input, mode);
  for (const Present& p : cx.present.at(task))
    if (std::find(chosen.begin(), chosen.end(), &p) == chosen.end())
      std::printf("    %-22s skipped: outside its cost class (%s)\n", p.program->name.c_str(), cost_text(p.program->cost).c_str());
  const std::vector<Outcome> outcomes = run_and_judge(cx, task, mode, input);
  std::printf("%s", outcome_table(outcomes).c_str());
  const bool ok = first_failure(outcomes) == nullptr;
  std::printf("%s\n", ok ? "all programs agree" : "FAILED");
  return ok ? 0 : 1;
}

int main_job(int argc, char** argv) {
  Context cx;
  cx.options = parse_options(argc, argv);
  cx.tty = isatty(1) != 0;
  std::vector<std::string> missing;
  for (Task task : cx.options.tasks) {
    cx.present[task];
    for (const Program& p : known_programs()) {
      if (p.task != task) continue;
      const fs::path path = fs::absolute(fs::path(cx.options.programs_dir) / p.name);
      if (access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path)) cx.present[task].push_back({&p, path.string()});
      else missing.push_back(p.name);
    }
  }
  if (!missing.empty()) {
    std::string list;
    for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
    std::printf("missing in %s (skipped): %s\n", cx.options.programs_dir.c_str(), list.c_str());
  }
  if (cx.options.replay) return replay(cx);

  std::printf("crosscheck: seed %llu, %d jobs, %s%s, time limits x%.3g, shrink %.0f s\n", static_cast<unsigned long long>(cx.options.seed),
              cx.options.jobs,
              cx.options.tests ? (std::to_string(*cx.options.tests) + " tests per task").c_str() : "",
              cx.options.seconds ? ((cx.options.tests ? ", at most " : "") + std::to_string(static_cast<long>(*cx.options.seconds)) + " s of random tests").c_str() : "",
              cx.options.time_scale, cx.options.shrink_seconds);
  std::fflush(stdout);
  run_examples(cx);

  std::vector<Task> active;
  for (Task task : cx.options.tasks)
    if (!cx.present[task].empty()) active.push_back(task);
  const auto start = Clock::now();
  for (std::size_t i = 0; i < active.size(); ++i) {
    // Each task gets an equal share of what is left of the budget.
    Clock::time_point task_end = Clock::time_point::max();
    if (cx.options.seconds) {
      const double left = *cx.options.seconds - std::chrono::duration<double>(Clock::now() - start).count();
      task_end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, left) / static_cast<double>(active.size() - i)));
    }
    Clock::time_point valid_end = task_end;
    if (cx.options.malformed && cx.options.seconds)
      valid_end = Clock::now() + (task_end - Clock::now()) * 3 / 5;
    random_tests(cx, active[i], Mode::valid, cx.options.tests, valid_end);
    if (cx.options.malformed) random_tests(cx, active[i], Mode::malformed, cx.options.tests, task_end);
  }
  print_tables(cx);
  std::printf("\n%s: %ld failure%s\n", cx.failures == 0 ? "OK" : "FAILED", cx.failures, cx.failures == 1 ? "" : "s");
  return cx.failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace xc

int main(int argc, char** argv) { return xc::main_job(argc, argv); }
