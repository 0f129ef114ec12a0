// Running and judging the programs as a judge does; see measure.h.
//
// Each run goes through the runner: a fresh folder, the test on standard input (from a file named
// stdin.txt, so that a program still reading TASK.in finds nothing), the CPU-time limit on the
// whole process tree, the package's memory limit, an idle watch. Cost: one run a test and program;
// the principal's slowest test twice more.
#include "measure.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "answer_check.h"
#include "judge_output.h"
#include "runner.h"
#include "select.h"

namespace package {
namespace {

// Each test run goes through judge_run, which turns the runner's result into a verdict, a reason
// and a CPU time; principal_answer does its own run because it needs the output itself.
// principal_times and try_program collect those times, and limit_for, clear_of and standing turn
// them into a limit and into where a program stands around it. paired_ratio and median_of_three
// repeat runs to steady a figure that load may have disturbed, and write_measurements records the
// results.
std::string lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, so a negative char has to be
  // converted first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string quoted(const std::string& s) { return "\"" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "\""; }

// Token by token, case and white space free: empty when the output matches the answer.
std::string token_difference(const std::string& output, const std::string& answer) {
  const auto got = tokens_of(output), want = tokens_of(answer);
  // Runs to the longer of the two counts, so that missing and extra tokens are both found. The two
  // size checks come before the comparison and keep its indexing in range: output "3" against
  // answer "3 5" ends at i = 1 with "the output ends before token 2".
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    if (i >= got.size()) return "the output ends before token " + std::to_string(i + 1) + ", " + quoted(want[i]);
    if (i >= want.size()) return "token " + std::to_string(i + 1) + " " + quoted(got[i]) + " past the answer's end";
    if (lower(got[i]) != lower(want[i])) return "token " + std::to_string(i + 1) + " is " + quoted(got[i]) + ", not " + quoted(want[i]);
  }
  return "";
}

// Without a line end, find gives npos and the cut at 200 characters applies.
std::string first_line(const std::string& text) { return text.substr(0, std::min(text.find('\n'), std::size_t{200})); }

}  // namespace

// The checks go from how the run ended to what it wrote, so output is judged only after exit
// status 0. A run that passes leaves the verdict at Outcome's default, which callers compare with
// accepted.
Outcome judge_run(Task task, const std::string& path, const Test& test, double cpu_seconds) {
  runner::Folder folder;
  folder.files["stdin.txt"] = test.text;
  folder.standard_input = "stdin.txt";
  runner::Limits limits;
  limits.cpu_seconds = cpu_seconds;
  limits.wall_seconds = runner::backstop_seconds(cpu_seconds);
  limits.memory_bytes = kMemoryMib << 20;
#if !defined(__SANITIZE_ADDRESS__)
  // Address space gets twice the memory limit plus 1 GiB, since programs reserve more than they
  // touch: 512 MiB would give 2 GiB. AddressSanitizer reserves terabytes for its shadow memory, so
  // its builds set no such limit.
  limits.address_space_bytes = 2 * limits.memory_bytes + (std::int64_t{1} << 30);
#endif
  limits.idle_seconds = 10;
  const runner::Result r = runner::run(path, folder, limits);
  Outcome out;
  out.cpu_seconds = r.cpu_seconds;
  // Comes before the exit status check, because a run stopped for time has usually not exited with
  // 0 either and would be reported as a run-time error. An idle run counts as out of time even
  // though it used little CPU.
  if (r.timed_out || r.idle) {
    out.verdict = Verdict::time_limit_exceeded;
    out.detail = r.how_it_ended();
  } else if (r.out_of_memory || !r.exited_with(0)) {
    out.verdict = Verdict::run_time_error;
    out.detail = r.how_it_ended() + (r.standard_error.empty() ? "" : ": " + first_line(r.standard_error));
  } else if (task == Task::zentrofa) {
    bool more = false;
    // The added line end means the line is never empty, which judge_answer relies on when it
    // subtracts 1 from its size.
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
  // The vector has its full size beforehand and each call writes only its own element, so the
  // threads need no lock.
  in_parallel(tests.size(), jobs, [&](std::size_t i) {
    const Outcome out = judge_run(principal.task, path, tests[i], principal.cpu_seconds);
    if (out.verdict != Verdict::accepted)
      throw std::runtime_error(std::string(principal.name) + " fails " + tests[i].name + ": " + out.detail);
    seconds[i] = out.cpu_seconds;
  });
  // With no tests, max_element would return end() and the index below would be out of range.
  if (tests.empty()) return seconds;
  const auto slowest = static_cast<std::size_t>(std::max_element(seconds.begin(), seconds.end()) - seconds.begin());
  seconds[slowest] = median_of_three(principal.task, path, tests[slowest], principal.cpu_seconds, seconds[slowest]);
  return seconds;
}

Trial try_program(const Program& program, const std::string& path, const std::vector<Test>& tests, double margin) {
  Trial trial;
  // Only the address is kept, so the program must outlive the returned Trial.
  trial.program = &program;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const Outcome out = judge_run(program.task, path, tests[i], trial_seconds(margin));
    if (out.verdict != Verdict::accepted) {
      // The failed index equals seconds.size(), as only passed tests add a time; place relies on
      // this to tell the failing run from the passed ones.
      trial.failed = static_cast<int>(i);
      trial.failure = out;
      break;
    }
    trial.seconds.push_back(out.cpu_seconds);
  }
  return trial;
}

int limit_for(double accepted_seconds, const TimeLimit& limit) {
  // An exact whole number is not raised: 1.5 s times 2 gives 3, while anything just above gives 4.
  // standing probes both sides of such jumps.
  return std::max(1, static_cast<int>(std::ceil(accepted_seconds * limit.multiplier)));
}

// The extra second decides for small limits: with margin 1.5, a limit of 1 needs 2 s, at 2 both
// terms give 3 s, and a limit of 6 needs 9 s.
double clear_of(int seconds, const TimeLimit& limit) { return std::max(seconds * limit.margin, seconds + 1.0); }

Standing standing(double ratio, double accepted_seconds, const TimeLimit& limit) {
  // The speeds to check: the ends of the range, and both sides of each speed at which the limit
  // steps up a second (f * accepted * multiplier a whole number).
  std::vector<double> speeds = {1 / kSpread, kSpread};
  const double step = 1 / (accepted_seconds * limit.multiplier);
  // Just below a jump a time is largest against the old limit, the hardest case for `under`; just
  // above it the limit is a second higher for the same time, the hardest for `past` and `clear`.
  // With 1.2 s accepted and multiplier 2, step is about 0.417, so the jumps inside the range are
  // near 0.83, 1.25 and 1.67.
  for (int k = 1; k * step < kSpread; ++k)
    if (k * step > 1 / kSpread) speeds.insert(speeds.end(), {k * step * (1 - 1e-9), k * step * (1 + 1e-9)});
  bool under = true, past = true, clear = true;
  for (const double f : speeds) {
    const int seconds = limit_for(f * accepted_seconds, limit);
    const double t = f * ratio * accepted_seconds;
    under = under && t < seconds;
    past = past && t > seconds;
    clear = clear && t >= clear_of(seconds, limit);
  }
  // Clear implies past, so it must be tested first. With 1.2 s accepted, multiplier 2 and ratio
  // 2.5, half time gives 1.5 s under a limit of 2, but double time gives 6 s over a limit of 5:
  // unsure.
  return under ? Standing::under : clear ? Standing::clear : past ? Standing::past : Standing::unsure;
}

double paired_ratio(Task task, const std::string& a_path, const Test& a, const std::string& b_path, const Test& b, double b_cpu_seconds,
                    double cap, int rounds, bool& at_least) {
  std::vector<double> ratios;
  at_least = false;
  for (int r = 0; r < rounds; ++r) {
    const Outcome slow = judge_run(task, a_path, a, cap);
    const Outcome base = judge_run(task, b_path, b, b_cpu_seconds);
    if (base.verdict != Verdict::accepted) throw std::runtime_error(b_path + " fails " + b.name + ": " + base.detail);
    const bool cut = slow.verdict == Verdict::time_limit_exceeded;
    at_least = at_least || cut;
    // A run stopped for idling may show almost no CPU time, so a cut run counts as at least `cap`.
    // The floor of 1 ms keeps a base time of zero from dividing.
    ratios.push_back((cut ? std::max(cap, slow.cpu_seconds) : slow.cpu_seconds) / std::max(base.cpu_seconds, 1e-3));
  }
  std::sort(ratios.begin(), ratios.end());
  // Needs at least one round; an even number of rounds takes the upper of the two middle ratios.
  return ratios[ratios.size() / 2];
}

double median_of_three(Task task, const std::string& path, const Test& test, double cpu_seconds, double first) {
  std::vector<double> three = {first};
  for (int again = 0; again < 2; ++again) three.push_back(judge_run(task, path, test, cpu_seconds).cpu_seconds);
  std::sort(three.begin(), three.end());
  return three[1];
}

void write_measurements(const std::string& out, const TimeLimit& limit, double accepted_seconds, const std::string& accepted_by,
                        const std::vector<Placement>& placements, const std::vector<Evidence>& evidence) {
  std::ostringstream tsv;
  tsv << "# The measurements behind .timelimit and the submissions' folders, as the packager took them (CPU seconds).\n"
      << "# limit = max(1, ceil(accepted_seconds * multiplier)); every placement holds with all times scaled by any factor\n"
      << "# from 1/spread to spread: an accepted program stays under the limit, a time_limit_exceeded one passes the limit on\n"
      << "# `test` and is there at least max(limit * margin, limit + 1) past it, its time being `ratio` (a median of paired\n"
      << "# runs; >= when they were cut) times the slowest accepted program's.\n"
      << "limit\t" << limit.seconds << "\nmultiplier\t" << limit.multiplier << "\nmargin\t" << limit.margin << "\nspread\t" << kSpread
      << "\naccepted_seconds\t" << accepted_seconds << "\t" << accepted_by << "\n"
      << "program\tfolder\ttest\tseconds\tratio\n";
  // The two vectors are matched by index, so evidence must hold an entry for every placement, in
  // the same order.
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const Evidence& e = evidence[i];
    tsv << placements[i].program->name << "\t" << verdict_folder(placements[i].verdict) << "\t" << e.test << "\t" << e.seconds << "\t"
        << (e.at_least ? ">=" : "") << e.ratio << "\n";
  }
  std::ofstream file(out + "/measurements.tsv", std::ios::binary);
  file << tsv.str();
  // Catches a failed open as well as a failed write, since the stream stays in its failed state
  // until this check.
  if (!file.flush()) throw std::runtime_error(out + "/measurements.tsv: cannot write");
}

}  // namespace package
