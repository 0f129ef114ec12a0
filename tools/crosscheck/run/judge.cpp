// Running and judging one program on one input; see judge.h.
//
// Every run is judged alone: inside its contract a program must exit 0 with nothing on standard
// error and write exactly the answer (the reference's, plus a line end where its row says so);
// outside it, it must refuse by the convention (status 1, one line "PROGRAM: TASK.in: ...", no
// answer) or stop at one of its documented assertions. Anything else blames that program alone.
// A person's program under a new name is judged as contest judges judge (not --strict): its
// answer's tokens against the answer's, its standard error shown with a failure but not judged.
#include "judge.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "answer_check.h"
#include "contest.h"
#include "figures.h"
#include "options.h"
#include "own.h"
#include "reference.h"
#include "runner.h"
#include "session.h"
#include "stop.h"
#include "validate.h"

namespace xc {
namespace {

// Bytes as a reader can see them: line ends and other control bytes escaped, long texts cut.
std::string shown(const std::string& bytes, std::size_t width = 40) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (out.size() >= width) return out + "...(" + std::to_string(bytes.size()) + " bytes)";
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c > 0x7e) out += "\\x" + std::string{"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
    else out += static_cast<char>(c);
  }
  return out;
}

// How a run over its memory limit ended: the limit as it was set ("1024 MiB") and the peak above
// it, rounded up, so that a figure past the limit never reads as at or under it; "over" where the
// rounding cannot show the difference. Cost: none.
std::string memory_ended_text(const runner::Result& r) {
  const double limit = static_cast<double>(r.memory_limit_bytes) / 1048576.0, peak = static_cast<double>(r.peak_rss_kib) / 1024.0;
  if (r.memory_limit_bytes <= 0 || peak <= limit) return r.how_it_ended();  // an allocation refused under the address-space limit
  char limit_text[32], peak_text[32];
  const bool whole = r.memory_limit_bytes % 1048576 == 0;
  std::snprintf(limit_text, sizeof limit_text, whole ? "%.0f MiB" : "%.1f MiB", limit);
  std::snprintf(peak_text, sizeof peak_text, whole ? "%.0f MiB" : "%.1f MiB", whole ? std::ceil(peak) : std::ceil(peak * 10) / 10);
  const double shown_limit = std::atof(limit_text), shown_peak = std::atof(peak_text);
  if (shown_peak <= shown_limit) return std::string("memory limit (resident memory over its limit of ") + limit_text + ")";
  return std::string("memory limit (") + peak_text + " resident, limit " + limit_text + ")";
}

std::string cut(const std::string& line) { return line.size() > 160 ? line.substr(0, 160) + "..." : line; }

std::string first_line(const std::string& text) { return cut(text.substr(0, text.find('\n'))); }

// The last line of `text` that holds more than white space, without its line end: where a Python
// traceback names its exception ("ValueError: ..."), and where most runtimes put their last word.
std::string last_line(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = text.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(from, end - from);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) return cut(line);
    if (start == std::string::npos) break;
    end = start;
  }
  return "";
}

// Whether the answer bytes are right for this entrant: the answer and the line end its row writes.
// A person's program runs under the principal's row, but where the task's own programs differ in
// their line end (tips, kettrix), either form is the task's answer.
bool right_bytes(const Entrant& e, const std::string& answer, const std::string& output) {
  if (output == answer + (e.row->line_end ? "\n" : "")) return true;
  if (!e.own) return false;
  bool some = false, all = true;
  for (const Program* p : programs::programs_of(e.row->task)) some = some || p->line_end, all = all && p->line_end;
  return some && !all && (output == answer || output == answer + "\n");
}

// Why the bytes are wrong, and the kind of difference (Outcome::kind).
std::pair<std::string, std::string> wrong_bytes(const Entrant& e, const std::string& answer, const std::string& output) {
  const std::string expected = answer + (e.row->line_end ? "\n" : "");
  if (output == answer + "\n" && !e.row->line_end) return {"answer \"" + shown(output) + "\" ends with a line end; this program writes none", "a line end too many"};
  if (output + "\n" == expected) return {"answer \"" + shown(output) + "\" lacks its line end", "a line end missing"};
  return {"answer \"" + shown(output) + "\", expected \"" + shown(expected) + "\"", "another answer"};
}

// The answer as a contest judge compares it: nothing when `output` holds the tokens of `answer` in
// order, whatever white space stands between and after them; else why not, and the kind of
// difference (Outcome::kind).
std::optional<std::pair<std::string, std::string>> wrong_tokens(const std::string& answer, const std::string& output) {
  const auto want = check::tokens_of(answer), got = check::tokens_of(output);
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  if (i == want.size() && i == got.size()) return std::nullopt;
  const std::string head = "answer \"" + shown(output) + "\", expected \"" + shown(answer) + "\" (compared token by token): ";
  if (i < want.size() && i < got.size())
    return std::make_pair(head + "token " + std::to_string(i + 1) + " is \"" + shown(std::string(got[i])) + "\", not \"" + shown(std::string(want[i])) + "\"",
                          std::string("a wrong token"));
  if (i == got.size()) return std::make_pair(head + "it ends after " + std::to_string(got.size()) + " of " + std::to_string(want.size()) + " tokens",
                                             std::string("too few tokens"));
  return std::make_pair(head + std::to_string(got.size() - want.size()) + " tokens too many", std::string("too many tokens"));
}

// A checker's reason in its fixed words: up to its first number or quote ("character 16 is 'd'" ->
// "character"), so that one kind of checker verdict groups whatever its figures.
std::string reason_kind(const std::string& reason) {
  std::string words = reason.substr(0, reason.find_first_of("0123456789'\"-"));
  while (!words.empty() && (words.back() == ' ' || words.back() == ',' || words.back() == ':')) words.pop_back();
  return "checker: " + words;
}

// The file a refusal line names: "PROGRAM: FILE: what" -> FILE.
std::string named_file(const std::string& line) {
  const std::size_t a = line.find(": ");
  if (a == std::string::npos) return "";
  const std::size_t b = line.find(": ", a + 2);
  return b == std::string::npos ? "" : line.substr(a + 2, b - a - 2);
}

bool starts_as_refusal(const Entrant& e, const std::string& line, const std::string& file) {
  if (line.rfind(e.name + ": " + file + ": ", 0) == 0) return true;
  const std::string base = e.path.substr(e.path.find_last_of('/') + 1);
  return e.own && line.rfind(base + ": " + file + ": ", 0) == 0;
}

// What the run shows by itself, before the expectation is applied: sets answered / refused, or a
// verdict for a run that breaks the convention whatever the input.
void classify(const Entrant& e, const std::string& file, const runner::Result& r, Outcome& o) {
  // --stdio: the answer is standard output (a file it writes is ignored).
  const auto out = e.stdio ? std::optional<std::string>(r.standard_output) : r.file(programs::output_name(e.row->task));
  const bool no_answer = !out || out->empty();
  const std::string& err = r.standard_error;
  auto fail = [&](Verdict v, std::string kind, std::string why) { o.verdict = v, o.kind = std::move(kind), o.why = std::move(why); };
  if (r.out_of_memory) return fail(Verdict::memory, "memory limit", o.ended);
  if (r.idle) return fail(Verdict::idle, "idle", o.ended + ": its CPU time stopped advancing (a blocked read or a sleep?)");
  if (r.timed_out) return fail(Verdict::timeout, "CPU-time limit", o.ended);
  if (r.sanitizer_report() || r.exited_with(99)) return fail(Verdict::crash, "sanitizer report", "sanitizer report: " + o.error_line);
  // A person's program judged as a contest judge judges (not --strict) is given only inputs it must
  // answer: any ending but status 0 is a runtime error, whatever its status or signal, shown with
  // the last line it wrote on standard error (a Python exception's own line follows its traceback).
  if (e.own && e.valid_only && !o.expected.fault && !r.exited_with(0)) {
    const std::string last = last_line(err);
    return fail(Verdict::crash, r.exited ? "exit status " + std::to_string(r.status) : "signal " + std::to_string(r.signal),
                o.ended + (last.empty() ? ", nothing on standard error" : ": " + last));
  }
  if (!r.exited) {
    bool named = false;
    for (std::string_view expression : e.row->assertion_list()) named = named || err.find(expression) != std::string::npos;
    if (r.signal == SIGABRT && named && no_answer) o.refused = true;
    else fail(Verdict::crash, "signal " + std::to_string(r.signal), o.ended + (named && !no_answer ? ", after writing an answer" : "") + ": " + o.error_line);
    return;
  }
  if (r.status == 0) {
    if (!out) return fail(Verdict::wrong, "no answer written", "status 0 without writing " + programs::output_name(e.row->task));
    o.answered = true, o.output = *out, o.shown = shown(*out, 24);
    // A contest judge reads standard error nowhere: a debug line left in is no fault.
    if (!err.empty() && !e.tokens) fail(Verdict::error, "standard error", "status 0 with standard error: " + o.error_line);
    return;
  }
  if (r.status != 1) return fail(Verdict::error, "exit status " + std::to_string(r.status), "exit status " + std::to_string(r.status) + " (0 answers, 1 refuses): " + o.error_line);
  const bool one_line = !err.empty() && err.find('\n') == err.size() - 1;
  if (!one_line) return fail(Verdict::error, "a refusal not one line", "a refusal must be exactly one line on standard error: \"" + shown(err, 80) + "\"");
  if (!no_answer) return fail(Verdict::error, "a refusal that leaves an answer", "a refusal that leaves an answer \"" + shown(*out, 24) + "\": " + o.error_line);
  if (!starts_as_refusal(e, o.error_line, file)) {
    const std::string named = named_file(o.error_line);
    return fail(Verdict::error, "a refusal's first words", named.empty() || named == file ? "a refusal must start \"" + e.name + ": " + file + ": \": " + o.error_line
                                                               : "a refusal naming " + named + ", not " + file + ": " + o.error_line);
  }
  o.refused = true;
}

// Applies what the program must do with this input to a run that kept the convention.
void hold_to(const Test& t, const Entrant& e, Outcome& o) {
  if (o.verdict != Verdict::ok) return;
  auto fail = [&](Verdict v, std::string kind, std::string why) { o.verdict = v, o.kind = std::move(kind), o.why = std::move(why); };
  const Expectation& x = o.expected;
  if (x.fault) {
    if (o.answered) return fail(Verdict::error, "answered an input to refuse", "answered \"" + o.shown + "\" where it must refuse: " + *x.fault);
    const bool assertion = o.ended.rfind("exit", 0) != 0;
    if (x.assertion && (!assertion || o.error_line.find(*x.assertion) == std::string::npos))
      return fail(Verdict::error, "not its assertion", "must stop at its assertion " + std::string(*x.assertion) + ", not: " + o.error_line);
    // A table program's refusal is known word for word: the validator's (every program of the
    // table words the same fact the same way). A person's program is held to the form alone, and
    // to the words too under --strict (starting with its NAME or its file's name).
    const std::string words = ": " + x.file + ": " + *x.fault;
    const std::string base = e.path.substr(e.path.find_last_of('/') + 1);
    const bool judged = !e.own || !e.valid_only;
    if (!assertion && judged && o.error_line != e.name + words && !(e.own && o.error_line == base + words))
      return fail(Verdict::error, "a refusal in other words", "refused in other words: \"" + o.error_line + "\", expected \"" + e.name + words + "\"");
    return;
  }
  if (o.refused) {
    const bool assertion = o.ended.rfind("exit", 0) != 0;
    if (x.may_give_up && !assertion) return;
    return fail(Verdict::error, assertion ? "an assertion on an input to answer" : "a refusal of an input to answer",
                (assertion ? "stopped at an assertion on an input it must answer: " : "refused an input it must answer: ") + o.error_line);
  }
  if (t.task == Task::zentrofa) {
    // Judged by tokens, the answer goes to the checker as its tokens on one line: the checker reads
    // the exact form the table's programs write.
    std::string output = o.output;
    if (e.tokens) {
      output.clear();
      for (std::string_view token : check::tokens_of(o.output)) output += (output.empty() ? "" : " ") + std::string(token);
      output += "\n";
    }
    const check::Verdict v = check::judge(x.given ? *x.given : t.input, output, e.row->reads_bound);
    if (v.kind != check::Verdict::ok) fail(Verdict::wrong, reason_kind(v.reason), "checker: " + v.reason);
  } else if (t.answer && e.tokens) {
    if (auto wrong = wrong_tokens(*t.answer, o.output)) fail(Verdict::wrong, wrong->second, wrong->first);
  } else if (t.answer && !right_bytes(e, *t.answer, o.output)) {
    auto [why, kind] = wrong_bytes(e, *t.answer, o.output);
    fail(Verdict::wrong, kind, why);
  }
}

using programs::Cost;

// Modelled seconds of a cost class on an input of measures `m`: a process's start plus the method's
// work times its constant fitted by the benchmarks (bench/RESULTS.md, on its machine). Only the
// ratio of two classes' models is used, so the machine they were fitted on does not matter; where
// a model cannot see a size (the distinct sums of tips, the ranges of kettrix) it takes the
// method's worst case, so that the ratio errs on the generous side. Cost: O(1).
double modelled_seconds(Task task, Cost cost, const Measures& m) {
  constexpr double start = 0.0015;  // an idle program's CPU time
  const double n = static_cast<double>(std::max<std::int64_t>(0, m.size.value_or(0)));
  const double work = static_cast<double>(std::max<std::int64_t>(0, m.work.value_or(0)));
  // zentrofa: an answer's length L is about the cube root of 6G (its first run of letters holds
  // nearly all of the goal).
  const double letters = std::cbrt(6 * static_cast<double>(std::max<std::int64_t>(0, m.goal.value_or(0))));
  switch (cost) {
    case Cost::fast:
    case Cost::slow_constant:
      if (task == Task::tips) return start + 8.1e-9 * n * std::log2(n + 2);  // tips_sorted: 339 ms on 2,000,000 pairs
      if (task == Task::kettrix) return start + 1.1e-7 * n;                   // kettrix_diff, its ranges unseen: reading n values
      return start;  // buckets: every program has the principal's order (its pace says the rest)
    case Cost::quadratic: return start + 2.9e-10 * n * n / 2;  // tips_quadratic: 233 ms on 40,000 distinct sums
    case Cost::range_length: return start + 1.1e-7 * n + 2.4e-10 * work;  // kettrix_naive: 1.2 s at n + length = 5e9
    case Cost::greedy_100:
    case Cost::greedy_100k:
    case Cost::greedy_cubic: return start + 6.6e-9 * letters * letters;  // zentrofa_greedy: 2.17 s at G = 10^12
    case Cost::blocks: return start + 0.0045 + 1.4e-8 * letters;        // tables (5.9 ms at 8,192 letters), 59 ms at G = 2^63 - 1
    case Cost::bisect: return start + 3.5e-8 * letters;                 // 126 ms at G = 2^63 - 1
    case Cost::sampler: return start + 1e-8 * std::min(letters, 100009.0);  // N <= 100,009 letters at most
  }
  return start;
}

bool principal_order(Cost cost) { return cost == Cost::fast || cost == Cost::slow_constant; }

// A SLOW run is run once more (repeat_failures): the faster of the two decides. Returns the
// outcomes it decided.
std::vector<std::size_t> confirm_slow(Test& t, int jobs, double scale) {
  std::vector<std::size_t> slow;
  for (std::size_t i = 0; i < t.outcomes.size(); ++i)
    if (t.outcomes[i].verdict == Verdict::slow) slow.push_back(i);
  if (slow.empty()) return slow;
  Test again{t.task, t.input, t.answer, {}, t.files, t.measures};
  for (std::size_t i : slow) {
    Outcome o;
    o.entrant = t.outcomes[i].entrant, o.expected = t.outcomes[i].expected, o.pace = t.outcomes[i].pace;
    again.outcomes.push_back(std::move(o));
  }
  parallel_for(again.outcomes.size(), jobs, [&](std::size_t k) { run(again, again.outcomes[k], scale); });
  if (stopping()) return slow;
  judge(again);
  for (std::size_t k = 0; k < slow.size(); ++k) {
    Outcome& first = t.outcomes[slow[k]];
    const Outcome& second = again.outcomes[k];
    if (!second.ran) continue;
    // The second run passed (OK), failed another way (that failure is shown), or was slow again:
    // the faster of the two slow runs is shown.
    if (second.verdict != Verdict::slow || second.cpu < first.cpu) first = second;
    if (first.verdict != Verdict::ok) first.runs = 2, first.failed_runs = 2;
  }
  return slow;
}

}  // namespace

double method_ratio(const Program& program, const Measures& m) {
  const Program& principal = programs::principal_of(program.task);
  if (program.name == principal.name) return 1;
  if (program.cost == principal.cost || (principal_order(program.cost) && principal_order(principal.cost))) return program.pace;
  // Never below 1: a process's start and the reading of the input, which every program pays alike,
  // are most of what a small input costs, and a loaded or sanitized machine inflates them far past
  // the models' constants (a start of 1.5 ms reads 0.2-0.6 s at load 100): a method cheaper than
  // the principal's on paper is held to the principal's time.
  return std::max(1.0, program.pace * modelled_seconds(program.task, program.cost, m) / modelled_seconds(principal.task, principal.cost, m));
}

double Pace::expected() const { return std::max(principal_cpu, kStartSeconds) * ratio; }

std::optional<std::string> slow_reason(double cpu, const Pace& pace) {
  const double expected = pace.expected();
  if (cpu < kSlowFloorSeconds || cpu <= kSlowFactor * expected) return std::nullopt;
  using tools::significant;
  return significant(cpu / expected) + "x what its method costs here: " + significant(cpu) + " s of CPU against an expected " +
         significant(expected) + " s (" + pace.principal + " took " + significant(pace.principal_cpu) + " s" +
         (pace.ratio == 1 ? std::string() : ", times " + significant(pace.ratio) + " for the method") + "; past " +
         significant(kSlowFactor) + "x is SLOW)";
}

std::string ended(const runner::Result& r) { return r.out_of_memory ? memory_ended_text(r) : r.how_it_ended(); }

Expectation expectation(Task task, const std::string& input, const Measures& m, const Entrant& entrant, Files files) {
  Expectation x;
  x.file = programs::input_name(task);
  if (files == Files::normal || files == Files::stale_output) {
    const check::Contract c = check::validate(task, input, entrant.row);
    x.fault = c.fault;
    x.may_give_up = c.may_give_up;
    // An input to refuse is given to every program but a person's under valid inputs only; an
    // output file left from before is nothing to a program of standard input and output.
    x.admitted = c.fault ? !entrant.valid_only : admits(*entrant.row, m);
    if (files == Files::stale_output && entrant.stdio) x.admitted = false;
    // Already canonical and within a contest's bounds (most generated tests): given as it is, with
    // no copy made.
    if (entrant.own && entrant.valid_only && !c.fault && x.admitted && contest::contest_fault(task, input)) {
      // zentrofa's N is moved within the bounds (contest_form): it bounds the answer's length
      // only, and the goal, the point of the test, stays.
      auto canonical = contest::contest_form(task, input);
      if (!canonical) x.admitted = false, x.not_given = "(not given: past a contest's bounds)";
      else if (*canonical != input) x.given = std::move(*canonical);
    }
    return x;
  }
  // The files themselves: the refusal that names the file at fault, or, for a program that binds its
  // files through a documented assertion, that assertion.
  x.admitted = !entrant.valid_only;
  if (files == Files::output_folder || files == Files::unwritable_output) x.file = programs::output_name(task);
  x.fault = files == Files::no_input            ? "cannot open: No such file or directory"
            : files == Files::input_folder      ? "cannot read: Is a directory"
            : files == Files::unreadable_input  ? "cannot open: Permission denied"
            : files == Files::unwritable_output ? "cannot write the answer: File too large"
                                                : "cannot open: Is a directory";
  // A program of standard input and output reads no input file and writes no output file: the
  // files' tests say nothing of it.
  if (entrant.stdio) x.admitted = false;
  if (files != Files::input_folder && files != Files::unwritable_output)
    for (std::string_view a : entrant.row->assertion_list())
      if (a.find("freopen(\"" + x.file + "\"") == 0) x.assertion = std::string(a);
  return x;
}

Test prepare(Task task, std::string input, const std::vector<const Entrant*>& entrants, std::optional<std::string> answer, Files files) {
  Test t{task, std::move(input), std::move(answer), {}, files};
  t.measures = measure(task, t.input);
  bool must_answer = false;
  for (const Entrant* e : entrants) {
    Outcome o;
    o.entrant = e;
    o.expected = expectation(task, t.input, t.measures, *e, files);
    must_answer = must_answer || (!o.expected.fault && o.expected.admitted);
    t.outcomes.push_back(std::move(o));
  }
  if (!t.answer && must_answer && task != Task::zentrofa) t.answer = check::reference_answer(task, t.input);
  return t;
}

// The task files as `files` lays them out.
runner::Folder folder_of(const Test& t, bool stdio, const std::optional<std::string>& given) {
  runner::Folder folder;
  const std::string in = programs::input_name(t.task), out = programs::output_name(t.task);
  switch (t.files) {
    case Files::normal: folder.files[in] = given ? *given : t.input; break;
    case Files::no_input: break;
    case Files::input_folder: folder.directories.push_back(in); break;
    case Files::output_folder: folder.files[in] = t.input, folder.directories.push_back(out); break;
    case Files::stale_output: folder.files[in] = t.input, folder.files[out] = "stale answer of an earlier run\n"; break;
    case Files::unreadable_input: folder.files[in] = t.input, folder.unreadable.push_back(in); break;
    case Files::unwritable_output: folder.files[in] = t.input; break;  // the file-size limit does it (run)
  }
  // A program of standard input and output reads the input there too (the file is in its folder).
  if (stdio && folder.files.count(in)) folder.standard_input = in;
  return folder;
}

void run(const Test& t, Outcome& o, double scale) {
  if (!o.expected.admitted || stopping()) return;
  const Entrant& e = *o.entrant;
  runner::Limits limits;
  limits.cpu_seconds = cpu_limit_seconds(e) * scale;
  limits.wall_seconds = runner::backstop_seconds(limits.cpu_seconds);  // a backstop only: a busy machine slows the clock
  limits.idle_seconds = kIdleSeconds;
  limits.memory_bytes = o.memory_limit = memory_limit_bytes(e, t.measures.size, sanitized_build());
  // The address space holds more than is resident (code, reserved but untouched pages): twice the
  // limit and 1 GiB more stops a runaway allocation long before the machine runs out.
  limits.address_space_bytes = sanitized_build() ? 0 : 2 * limits.memory_bytes + (std::int64_t{1} << 30);
  if (t.files == Files::unwritable_output) limits.file_size_bytes = 0;
  runner::Result r;
  try {
    r = runner::run(e.path, folder_of(t, e.stdio, o.expected.given), limits);
  } catch (const runner::Stopped&) {
    return;  // interrupted: not run, not judged
  } catch (const runner::SetupError& error) {
    stop_for_trouble(error.what());  // the machine's trouble, not the program's
    return;
  } catch (const std::exception& error) {
    o.ran = true, o.ended = "not run", o.verdict = Verdict::crash, o.kind = "not started", o.why = error.what();
    return;
  }
  o.ran = true;
  o.ended = ended(r);
  o.error_line = first_line(r.standard_error);
  o.cpu = r.cpu_seconds;
  o.rss = r.peak_rss_kib;
  classify(e, o.expected.file, r, o);
  hold_to(t, e, o);
  // Standard error is not judged by tokens, but it may tell why a run failed.
  if (e.tokens && o.verdict != Verdict::ok && o.verdict != Verdict::crash && !o.error_line.empty() && o.why.find(o.error_line) == std::string::npos)
    o.why += "; standard error: \"" + shown(o.error_line, 80) + "\"";
}

void judge(Test& t) {
  // Twins (NAME and NAME_twin) must write the same bytes; when they differ, the one that failed on
  // its own is blamed, and both when neither did.
  for (Outcome& twin : t.outcomes) {
    const std::string& name = twin.entrant->name;
    if (twin.entrant->own || !twin.answered || name.size() <= 5 || name.compare(name.size() - 5, 5, "_twin") != 0) continue;
    for (Outcome& first : t.outcomes) {
      if (first.entrant->own || !first.answered || first.entrant->name != name.substr(0, name.size() - 5)) continue;
      if (first.output == twin.output || first.verdict != Verdict::ok || twin.verdict != Verdict::ok) continue;
      for (Outcome* o : {&first, &twin})
        o->verdict = Verdict::wrong, o->kind = "twins differ", o->why = first.entrant->name + " and " + name + " differ: \"" + first.shown + "\" and \"" + twin.shown + "\"";
    }
  }
  // A slow-down: each program of the table that answered right, against the principal's time on
  // the same test when it answered right too (or the one kept from the test a run repeats).
  const Outcome* principal = nullptr;
  for (const Outcome& o : t.outcomes)
    if (!o.entrant->own && o.entrant->row->principal && o.ran && o.answered && o.verdict == Verdict::ok && !o.expected.fault) principal = &o;
  for (Outcome& o : t.outcomes) {
    if (o.entrant->own || &o == principal || !o.ran || !o.answered || o.verdict != Verdict::ok || o.expected.fault) continue;
    if (!o.pace && principal) o.pace = Pace{principal->entrant->name, principal->cpu, method_ratio(*o.entrant->row, t.measures)};
    if (!o.pace) continue;
    if (auto why = slow_reason(o.cpu, *o.pace)) o.verdict = Verdict::slow, o.kind = "slower than its method", o.why = std::move(*why);
  }
  for (Outcome& o : t.outcomes) o.output.clear(), o.output.shrink_to_fit();
}

void repeat_failures(Test& t, int repeats, int jobs, double scale, bool every) {
  const std::vector<std::size_t> decided = confirm_slow(t, jobs, scale);  // by its two runs
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < t.outcomes.size(); ++i) {
    const Outcome& o = t.outcomes[i];
    if (std::find(decided.begin(), decided.end(), i) != decided.end()) continue;
    // A person's program over its memory limit is not repeated either: each repeat fills the
    // whole limit again (seconds of CPU at 1024 MiB), and it is stopped early on such runs anyway.
    const bool costly = o.verdict == Verdict::timeout || o.verdict == Verdict::idle || (o.entrant->own && o.verdict == Verdict::memory);
    if (o.ran && !costly && o.verdict != Verdict::flaky && (every || o.verdict != Verdict::ok)) chosen.push_back(i);
  }
  if (chosen.empty() || repeats <= 1) return;
  // The chosen programs run together again (so that the twin rule still sees both twins), each
  // repeat judged alone.
  std::vector<Test> again(static_cast<std::size_t>(repeats - 1), Test{t.task, t.input, t.answer, {}, t.files, t.measures});
  for (Test& copy : again)
    for (std::size_t i : chosen) {
      Outcome o;
      o.entrant = t.outcomes[i].entrant, o.expected = t.outcomes[i].expected, o.pace = t.outcomes[i].pace;
      copy.outcomes.push_back(std::move(o));
    }
  parallel_for(again.size() * chosen.size(), jobs, [&](std::size_t w) {
    Test& copy = again[w / chosen.size()];
    run(copy, copy.outcomes[w % chosen.size()], scale);
  });
  if (stopping()) return;
  for (Test& copy : again) judge(copy);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    Outcome& o = t.outcomes[chosen[k]];
    std::vector<const Outcome*> all = {&o};
    for (const Test& copy : again) all.push_back(&copy.outcomes[k]);
    const Outcome* failing = nullptr;
    const Outcome* passing = nullptr;
    int failures = 0;
    for (const Outcome* r : all) {
      if (r->verdict == Verdict::ok) passing = passing ? passing : r;
      else ++failures, failing = failing ? failing : r;
    }
    o.runs = repeats, o.failed_runs = failures;
    if (!failing || !passing) continue;  // the same every time
    const std::string passed = passing->ended + (passing->answered ? ", answered \"" + passing->shown + "\"" : passing->refused ? ", refused" : "");
    const Verdict verdict = failing->verdict;
    const std::string why = failing->why;
    if (failing != &o) o = *failing, o.runs = repeats, o.failed_runs = failures;  // show a failing run
    o.failing = verdict, o.verdict = Verdict::flaky, o.passing = passed;
    o.why = std::to_string(failures) + " of " + std::to_string(repeats) + " runs failed; failing: " + kVerdictNames[static_cast<int>(verdict)] + ": " +
            why + "; passing: " + passed;
  }
}

std::string outcome_table(const Test& t) {
  std::string text;
  char line[640];
  for (const Outcome& o : t.outcomes) {
    const std::string answer = o.ran ? (o.answered ? "\"" + o.shown + "\"" : o.refused ? "(refused)" : "-")
                               : o.stopped_early   ? "(not run: stopped early)"
                               : o.expected.fault  ? "(not given: valid inputs only)"
                               : !o.expected.not_given.empty() ? o.expected.not_given
                                                   : "(not run: outside its cost class)";
    const std::string note = o.verdict != Verdict::ok ? o.why : o.expected.fault ? "must refuse: " + *o.expected.fault
                                                      : o.error_line.empty() ? "must answer" : o.error_line;
    std::snprintf(line, sizeof line, "    %-22s %-26s %-30s %-8s %s\n", o.entrant->name.c_str(), o.ended.c_str(), answer.c_str(),
                  o.ran ? kVerdictNames[static_cast<int>(o.verdict)] : "", note.c_str());
    text += line;
  }
  if (t.answer) {
    // Judged by tokens, a line end is free; the task's programs add the one their rows write.
    bool exact = false, tokens = false;
    for (const Outcome& o : t.outcomes) (o.entrant->tokens ? tokens : exact) = true;
    text += "    expected answer: \"" + shown(*t.answer) + "\"" +
            (exact ? (tokens ? ", then a line end for each task program that writes one (compared token by token for a person's program)"
                             : ", then a line end for each program that writes one")
                   : " (compared token by token)") +
            "\n";
  }
  return text;
}

}  // namespace xc
