// Running and judging the programs as a judge does; see measure.h.
//
// Each run goes through the runner: a fresh folder, the test on standard input (from a file named
// stdin.txt, so that a program still reading TASK.in finds nothing), the CPU-time limit on the
// whole process tree, the package's memory limit, an idle watch. Cost: one run a test and program;
// the principal's slowest test twice more.
#include "measure.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "answer_check.h"
#include "judge_output.h"
#include "runner.h"
#include "select.h"

namespace package {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string quoted(const std::string& s) { return "\"" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "\""; }

// Token by token, case and white space free: empty when the output matches the answer.
std::string token_difference(const std::string& output, const std::string& answer) {
  const auto got = tokens_of(output), want = tokens_of(answer);
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    if (i >= got.size()) return "the output ends before token " + std::to_string(i + 1) + ", " + quoted(want[i]);
    if (i >= want.size()) return "token " + std::to_string(i + 1) + " " + quoted(got[i]) + " past the answer's end";
    if (lower(got[i]) != lower(want[i])) return "token " + std::to_string(i + 1) + " is " + quoted(got[i]) + ", not " + quoted(want[i]);
  }
  return "";
}

std::string first_line(const std::string& text) { return text.substr(0, std::min(text.find('\n'), std::size_t{200})); }

}  // namespace

Outcome judge_run(Task task, const std::string& path, const Test& test, double cpu_seconds) {
  runner::Folder folder;
  folder.files["stdin.txt"] = test.text;
  folder.standard_input = "stdin.txt";
  runner::Limits limits;
  limits.cpu_seconds = cpu_seconds;
  limits.wall_seconds = runner::backstop_seconds(cpu_seconds);
  limits.memory_bytes = kMemoryMib << 20;
#if !defined(__SANITIZE_ADDRESS__)
  limits.address_space_bytes = 2 * limits.memory_bytes + (std::int64_t{1} << 30);
#endif
  limits.idle_seconds = 10;
  const runner::Result r = runner::run(path, folder, limits);
  Outcome out;
  out.cpu_seconds = r.cpu_seconds;
  if (r.timed_out || r.idle) {
    out.verdict = Verdict::time_limit_exceeded;
    out.detail = r.how_it_ended();
  } else if (r.out_of_memory || !r.exited_with(0)) {
    out.verdict = Verdict::run_time_error;
    out.detail = r.how_it_ended() + (r.standard_error.empty() ? "" : ": " + first_line(r.standard_error));
  } else if (task == Task::zentrofa) {
    bool more = false;
    const std::string line = one_token_line(r.standard_output, more);
    const check::Verdict verdict = judge_answer(test.text, line);
    if (more || verdict.kind != check::Verdict::ok) {
      out.verdict = Verdict::wrong_answer;
      out.detail = more ? "more than one token" : verdict.reason;
    }
  } else if (std::string difference = token_difference(r.standard_output, test.answer); !difference.empty()) {
    out.verdict = Verdict::wrong_answer;
    out.detail = difference;
  }
  return out;
}

std::string principal_answer(Task task, const std::string& path, const Test& test) {
  const Program& principal = programs::principal_of(task);
  runner::Folder folder;
  folder.files["stdin.txt"] = test.text;
  folder.standard_input = "stdin.txt";
  runner::Limits limits;
  limits.cpu_seconds = principal.cpu_seconds;
  limits.wall_seconds = runner::backstop_seconds(principal.cpu_seconds);
  const runner::Result r = runner::run(path, folder, limits);
  const check::Verdict verdict = check::judge(test.text, r.standard_output, false);
  if (!r.exited_with(0) || verdict.kind != check::Verdict::ok)
    throw std::runtime_error(std::string(principal.name) + " on " + test.name + ": " + r.how_it_ended() + ", " + verdict.reason);
  return r.standard_output;
}

std::vector<double> principal_times(const Program& principal, const std::string& path, const std::vector<Test>& tests, int jobs) {
  std::vector<double> seconds(tests.size(), 0);
  in_parallel(tests.size(), jobs, [&](std::size_t i) {
    const Outcome out = judge_run(principal.task, path, tests[i], principal.cpu_seconds);
    if (out.verdict != Verdict::accepted)
      throw std::runtime_error(std::string(principal.name) + " fails " + tests[i].name + ": " + out.detail);
    seconds[i] = out.cpu_seconds;
  });
  if (tests.empty()) return seconds;
  const auto slowest = static_cast<std::size_t>(std::max_element(seconds.begin(), seconds.end()) - seconds.begin());
  std::vector<double> three = {seconds[slowest]};
  for (int again = 0; again < 2; ++again) three.push_back(judge_run(principal.task, path, tests[slowest], principal.cpu_seconds).cpu_seconds);
  std::sort(three.begin(), three.end());
  seconds[slowest] = three[1];
  return seconds;
}

Trial try_program(const Program& program, const std::string& path, const std::vector<Test>& tests, double margin) {
  Trial trial;
  trial.program = &program;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const Outcome out = judge_run(program.task, path, tests[i], kMostSeconds * margin);
    if (out.verdict != Verdict::accepted) {
      trial.failed = static_cast<int>(i);
      trial.failure = out;
      break;
    }
    trial.seconds.push_back(out.cpu_seconds);
  }
  return trial;
}

Placement judged(const Trial& trial, const std::vector<Test>& tests, const TimeLimit& limit) {
  Placement p;
  p.program = trial.program;
  for (std::size_t i = 0; i < trial.seconds.size(); ++i) {
    if (trial.seconds[i] > limit.seconds) {
      p.verdict = Verdict::time_limit_exceeded;
      p.failed_test = tests[i].name;
      p.detail = "CPU time " + std::to_string(trial.seconds[i]).substr(0, 5) + " s, past the limit of " + std::to_string(limit.seconds) + " s";
      return p;
    }
    if (trial.seconds[i] >= p.slowest_seconds) p.slowest_seconds = trial.seconds[i], p.slowest_test = tests[i].name;
  }
  if (trial.failed >= 0) {
    p.verdict = trial.failure.verdict;
    p.failed_test = tests[static_cast<std::size_t>(trial.failed)].name;
    p.detail = trial.failure.detail;
  }
  return p;
}

}  // namespace package
