// Shrinking a failure: the input made smaller while the program that failed keeps failing the same
// way (same verdict and kind of failure, whether it answered, whether it had to answer, and for an
// input it had to refuse the same check of the validator). Two stages under one budget
// (--shrink-seconds): a generated test first through its generator's sizes (shrink_params.h), so
// that a fault that needs a large input ends at the least sizes the generator writes it at; then
// the bytes of that input, in two passes while time is left: remove records and lower values of the
// input taken apart (kettrix values first tried at the 32-bit end of their sign, so that a fault
// that needs a large total keeps it over fewer records); remove and shorten tokens. A TIMEOUT or
// MEMORY failure goes through the generator's sizes only: every attempt that still fails costs the
// whole limit. Only the failing program (and its twin, for the twin rule) runs on each candidate.
#include <algorithm>
#include <climits>
#include <functional>
#include <unordered_map>

#include "answer_check.h"
#include "figures.h"
#include "shapes.h"
#include "shrink.h"
#include "stop.h"

namespace xc {
namespace {

constexpr long kMostAttempts = 5000;
// A result larger than this is not called shrunk (stays_large): one screen of text.
constexpr std::size_t kFewLines = 20;
constexpr std::size_t kFewBytes = 4096;

struct Shrinker {
  const Context& cx;
  Task task;
  std::vector<const Entrant*> subset;  // the failing program first
  // The failure kept while shrinking: the verdict and its kind, whether the program had to answer,
  // whether it answered, and for an input it had to refuse, the check (check_of) it was refused
  // for. A wrong answer does not turn into a bad refusal on the way down, nor the reverse, and a
  // sum past 32 bits does not turn into an empty file.
  Verdict verdict;
  std::string kind;
  bool must_answer;
  bool answered;
  std::optional<std::string> check;
  Clock::time_point deadline;
  // Runs of each candidate: 1, or kRepeats for a flaky failure, which persists when any run fails.
  int repeats = 1;
  long attempts = 0;
  // The outcomes of the last candidate that failed the same way (ShrinkResult::outcomes).
  std::vector<Outcome> same{};

  bool out_of_time() const { return Clock::now() >= deadline || attempts >= kMostAttempts || stopping(); }

  // Candidates known not to fail the same way, by the hash of their text, with how they went. Both
  // passes meet the same text many times (removing any one of a thousand equal values, or any two),
  // and a candidate is judged by running it once only. A hash shared by two texts can only cost the
  // second its run: the shrink then keeps a larger input, never a wrong one.
  std::unordered_map<std::size_t, std::string> misses{};

  // Whether `text` fails the same way; when not, `miss` says how it went instead. Every call within
  // the budget counts as an attempt, a known candidate too, so that the attempts' cap bounds the
  // passes' work.
  bool persists(const std::string& text, std::string& miss) {
    // No run starts once the budget is spent: the shrink ends within it and one run's limit.
    if (out_of_time()) {
      miss = "the shrink's limit came first";
      return false;
    }
    ++attempts;
    const std::size_t key = std::hash<std::string>{}(text);
    if (const auto known = misses.find(key); known != misses.end()) {
      miss = known->second;
      return false;
    }
    bool settled = true;
    const bool persisting = judge(text, miss, settled);
    if (!persisting && settled) misses.emplace(key, miss);
    return persisting;
  }

  // `settled`: false when the budget or an interrupt cut its runs short (it is then not known).
  bool judge(const std::string& text, std::string& miss, bool& settled) {
    const std::string& name = subset[0]->name;
    Test t{task, "", std::nullopt, {}};
    try {
      t = prepare(task, text, subset);
    } catch (const std::exception&) {  // the judges fail on this candidate: not the same failure
      miss = "the judges fail on it";
      return false;
    }
    const Expectation& duty = t.outcomes[0].expected;
    if (must_answer != (!duty.fault && duty.admitted)) {
      miss = duty.fault ? name + " must refuse it" : !duty.admitted ? "it lies outside " + name + "'s cost class" : name + " must answer it";
      return false;
    }
    if (check && duty.fault && check_of(*duty.fault) != *check) {
      miss = name + " must refuse it for another cause: " + *duty.fault;
      return false;
    }
    miss = "no run ended";
    for (int run = 0; run < repeats; ++run) {
      // A run ended by the interrupt, or one not started for the budget, says nothing about the
      // candidate: the candidate is not settled.
      if (stopping() || (run > 0 && Clock::now() >= deadline)) return settled = false;
      Test copy = t;
      run_test(copy, 2, cx.options.time_scale);
      if (stopping()) return settled = false;
      const Outcome& key = copy.outcomes[0];
      if (key.verdict == verdict && key.kind == kind && key.answered == answered) {
        same = std::move(copy.outcomes);
        return true;
      }
      miss = key.verdict == Verdict::ok ? name + " passes it"
                                        : name + " fails it another way (" + kVerdictNames[static_cast<int>(key.verdict)] + ": " + key.kind +
                                              (key.answered == answered ? "" : key.answered ? ", answered" : ", no answer") + ")";
    }
    return false;
  }
  bool persists(const std::string& text) {
    std::string miss;
    return persists(text, miss);
  }

  // Lowers one field towards its floor: the floor itself, else a short bisection (at most 7 tries).
  template <class Get, class Attempt>
  bool lower(Case& current, Get get, std::int64_t floor, Attempt attempt) {
    bool progress = false;
    std::int64_t lo = floor, hi = get(current);  // hi fails as it is; lo is the next to try
    for (int tries = 0; tries < 7 && lo < hi && !out_of_time(); ++tries) {
      const std::int64_t mid = tries == 0 ? lo : lo + (hi - lo) / 2;
      Case candidate = current;
      get(candidate) = mid;
      if (attempt(std::move(candidate))) progress = true, hi = mid;
      else lo = mid + 1;
    }
    return progress;
  }

  bool remove_records(Case& current, std::size_t li, const std::function<bool(Case)>& attempt) {
    bool progress = false;
    for (std::size_t chunk = std::max<std::size_t>(1, current.lists[li].records() / 2); !out_of_time(); chunk /= 2) {
      for (std::size_t start = 0; start < current.lists[li].records() && !out_of_time();) {
        Case candidate = current;
        auto& values = candidate.lists[li].values;
        const auto width = static_cast<std::size_t>(candidate.lists[li].width);
        const std::size_t end = std::min(values.size(), (start + chunk) * width);
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(start * width), values.begin() + static_cast<std::ptrdiff_t>(end));
        if (attempt(std::move(candidate))) progress = true;
        else start += chunk;
      }
      if (chunk <= 1) break;
    }
    return progress;
  }

  void shrink_case(std::string& text) {
    auto parsed = parse_case(task, text);
    if (!parsed) return;
    Case current = *parsed;
    const std::function<bool(Case)> attempt = [&](Case candidate) {
      repair(task, candidate);
      std::string rendered = render(task, candidate);
      if (rendered == text || !persists(rendered)) return false;
      current = std::move(candidate), text = std::move(rendered);
      return true;
    };
    // The same values in the canonical text first: an input form (kept by the generator stage)
    // stays only where the failure needs it.
    attempt(current);
    // kettrix values at the 32-bit end of their sign (0 stays): a fault that needs a large total
    // but no particular value (a total of 10^6 written "1e+06") then keeps it over a few records,
    // where small values would need every record; the values are lowered again at the end.
    if (task == Task::kettrix && !current.lists.empty()) {
      Case wide = current;
      for (std::int64_t& v : wide.lists[0].values) v = v > 0 ? INT32_MAX : v < 0 ? INT32_MIN : 0;
      attempt(std::move(wide));
    }
    for (bool progress = true; progress && !out_of_time();) {
      progress = false;
      for (std::size_t li = current.lists.size(); li-- > 0;) progress = remove_records(current, li, attempt) || progress;
      for (std::size_t h = 0; h < current.head.size(); ++h)
        progress = lower(current, [h](Case& c) -> std::int64_t& { return c.head[h]; }, field_floor(task, 0, static_cast<int>(h)), attempt) || progress;
      for (std::size_t li = 0; li < current.lists.size(); ++li) {
        const auto width = static_cast<std::size_t>(current.lists[li].width);
        for (std::size_t at = 0; at < current.lists[li].values.size() && !out_of_time(); ++at)
          progress = lower(current, [li, at](Case& c) -> std::int64_t& { return c.lists[li].values[at]; },
                           field_floor(task, li, static_cast<int>(at % width)), attempt) || progress;
      }
    }
  }

  static std::vector<std::string> split(const std::string& whole) {
    std::vector<std::string> pieces;
    const std::string_view spaces(" \t\n\r\v\f");
    for (std::size_t at = 0; at < whole.size();) {
      std::size_t end = at;
      while (end < whole.size() && spaces.find(whole[end]) == std::string_view::npos) ++end;
      while (end < whole.size() && spaces.find(whole[end]) != std::string_view::npos) ++end;
      pieces.push_back(whole.substr(at, end - at));
      at = end;
    }
    return pieces;
  }

  // Smaller forms of one token: 0 and half of a number, a word without its first or last byte.
  static std::vector<std::string> smaller_tokens(const std::string& token) {
    if (const auto v = check::parse_integer(token, INT64_MIN, INT64_MAX)) return {"0", std::to_string(*v / 2)};
    if (token.size() > 1) return {token.substr(1), token.substr(0, token.size() - 1)};
    return {};
  }

  // Removes tokens and shortens them (this keeps what the structured pass cannot: line ends, words).
  void shrink_text(std::string& text) {
    std::vector<std::string> pieces = split(text);
    auto attempt = [&](const std::vector<std::string>& candidate) {
      std::string whole;
      for (const auto& p : candidate) whole += p;
      if (whole == text || !persists(whole)) return false;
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
        for (const std::string& r : smaller_tokens(token)) {
          auto candidate = pieces;
          candidate[i] = r + space;
          if (r != token && attempt(candidate)) {
            progress = true;
            break;
          }
        }
      }
    }
  }
};

}  // namespace

ShrinkResult shrink(const Context& cx, const Failure& f, const Outcome& key) {
  const Task task = f.test.task;
  std::vector<const Entrant*> subset = {key.entrant};
  // The twin rule needs both twins.
  const std::string& name = key.entrant->name;
  for (const Entrant* e : cx.entrants_of(task))
    if (e != key.entrant && !e->own && !key.entrant->own && (e->name == name + "_twin" || e->name + "_twin" == name)) subset.push_back(e);
  const bool flaky = key.verdict == Verdict::flaky;
  const Verdict verdict = flaky ? key.failing : key.verdict;
  Shrinker s{cx, task, subset, verdict, key.kind, !key.expected.fault, key.answered,
             key.expected.fault ? std::optional<std::string>(check_of(*key.expected.fault)) : std::nullopt,
             Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cx.options.shrink_seconds)),
             flaky ? kRepeats : 1};
  ShrinkResult result;
  result.text = f.test.input;
  // A slow-down is judged against the principal's time on the same input, which the shrinker does
  // not run, and shows only above a floor of CPU time that a smaller input falls under: not shrunk.
  if (verdict == Verdict::slow) return result;
  result.sizes_only = verdict == Verdict::timeout || verdict == Verdict::memory;
  if (f.params) {
    result.generated = shrink_generated(
        *f.params, f.test.input, [&s](const std::string& text, std::string& miss) { return s.persists(text, miss); },
        [&s] { return s.out_of_time(); }, !result.sizes_only);
    result.text = result.generated->text;
  }
  if (!result.sizes_only) {
    s.shrink_case(result.text);
    s.shrink_text(result.text);
  }
  result.attempts = s.attempts;
  result.stopped = s.out_of_time();
  result.smaller = result.text.size() < f.test.input.size();
  if (result.smaller) result.outcomes = std::move(s.same);
  else result.text = f.test.input;
  return result;
}

std::string check_of(const std::string& fault) {
  std::string out;
  bool quoted = false;
  for (const char c : fault) {
    if (c == '"') quoted = !quoted, out += c;
    else if (!quoted && (c < '0' || c > '9')) out += c;
  }
  if (!out.empty() && out.back() == 's') out.pop_back();
  return out;
}

std::string not_shrunk_line(const ShrinkResult& r, const Failure& f, Verdict verdict, double seconds) {
  // `name` is used for a TIMEOUT or MEMORY failure only (sizes_only).
  const std::string name = verdict == Verdict::timeout ? "time-out" : "memory failure";
  if (verdict == Verdict::idle)
    return "  not shrunk: an idle run costs " + tools::significant(kIdleSeconds) + " s an attempt, whatever the input\n";
  if (verdict == Verdict::slow)
    return "  not shrunk: a slow-down is judged against " + std::string(programs::principal_of(f.test.task).name) +
           "'s time on the same input, and shows only on inputs that take " + tools::significant(kSlowFloorSeconds) + " s of CPU or more\n";
  std::string why;
  if (r.sizes_only && !r.generated)
    why = "a " + name + " is shrunk only through a generator's sizes (each attempt that fails costs the whole limit), and this input was not generated";
  else if (r.sizes_only)
    why = "a " + name + " is shrunk only through the generator's sizes, and " + why_no_smaller(*r.generated, f.test.task, std::nullopt, std::nullopt);
  else if (r.stopped)
    why = "the shrink's limit (--shrink-seconds, or " + grouped(kMostAttempts) + " attempts) ended it before a smaller input failed this way";
  else
    why = "no record, value or token of it goes without losing the failure";
  const std::string attempts = r.attempts > 0 ? " in " + tools::significant(seconds) + " s (" + attempts_text(r) + ")" : "";
  return "  not shrunk" + attempts + ": " + why + "\n";
}

std::string attempts_text(const ShrinkResult& r) {
  return std::to_string(r.attempts) + " attempts" + (r.generated ? ", " + std::to_string(r.generated->attempts) + " through the generator" : "") +
         (r.stopped ? ", stopped at the limit" : "");
}

std::size_t line_count(const std::string& text) {
  const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool stays_large(const std::string& text) { return line_count(text) > kFewLines || text.size() > kFewBytes; }

std::string still_large_lines(const ShrinkResult& r, const Test& shrunk, std::size_t from_bytes, double seconds, const std::string& path) {
  const auto lines = static_cast<std::int64_t>(line_count(r.text));
  std::string why = r.generated ? why_no_smaller(*r.generated, shrunk.task, shrunk.answer, shrunk.measures.size) : "";
  if (r.sizes_only)
    why += (why.empty() ? "" : "; ") + std::string("its bytes are not tried: a time-out or a memory failure goes through the generator's sizes only");
  else if (!r.generated || !r.generated->cut)
    why += (why.empty() ? "" : "; ") + (r.stopped ? "then the shrink's limit (--shrink-seconds, or " + grouped(kMostAttempts) + " attempts) ended it before every byte was tried"
                                                 : std::string("no record, value or token of it goes without losing the failure"));
  return "  still " + grouped(lines) + " line" + (lines == 1 ? "" : "s") + " after " + tools::significant(seconds) + " s (" + attempts_text(r) +
         "): from " + std::to_string(from_bytes) + " to " + std::to_string(r.text.size()) + " bytes: " + path + "\n  why no smaller: " + why + "\n";
}

}  // namespace xc
