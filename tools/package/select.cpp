// Choosing a package's tests; see select.h.
//
// A fault is judged as a judge sees a run: the answer's tokens, the exit status, the CPU time and
// the memory. So each stand-in's condition is evaluated on the input and its right answer, and a
// test catches the fault when the run it describes differs there: a wrong answer, a refusal, an
// endless loop, a crash. Cost: one reference answer a test (linear or n log n in its size) and a
// few passes over its tokens; the rewritten inputs of the reader faults are answered again.
#include "select.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "contest.h"
#include "levels.h"
#include "random.h"
#include "reference.h"
#include "shapes.h"
#include "tasks.h"
#include "validate.h"
#include "write.h"

namespace package {
namespace {

namespace fs = std::filesystem;

bool is_number(const std::string& token) {
  const std::size_t start = !token.empty() && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  return start < token.size() && token.find_first_not_of("0123456789", start) == std::string::npos;
}

// A token's value, approximately (long double); 0 for a token that is not a number.
long double value_of(const std::string& token) { return is_number(token) ? std::strtold(token.c_str(), nullptr) : 0; }

long double value_at(const std::vector<std::string>& t, std::size_t i) { return i < t.size() ? value_of(t[i]) : 0; }

bool power_of_two_from_1024(long double v) {
  if (v < 1024 || v > 4e18L) return false;
  const auto n = static_cast<unsigned long long>(v);
  return static_cast<long double>(n) == v && (n & (n - 1)) == 0;
}

// The task's capacity: the largest size the principal holds (buckets items, zentrofa goal, tips
// pairs, kettrix positions), which is every program's bound of the task.
std::int64_t task_capacity(Task task) { return programs::principal_of(task).capacity; }

// kettrix: whether taking each reversed range l > r as the range r..l changes the answer.
bool reversed_ranges_count(Task task, const std::string& text, const std::string& answer) {
  std::optional<xc::Case> c = xc::parse_case(task, text);
  if (!c || c->lists.size() < 2) return false;
  bool reversed = false;
  std::vector<std::int64_t>& ranges = c->lists[1].values;
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2)
    if (ranges[i] > ranges[i + 1]) std::swap(ranges[i], ranges[i + 1]), reversed = true;
  return reversed && check::reference_answer(task, xc::render(task, *c)) != answer;
}

// A token that a reader taking a leading zero as octal reads as another number: a leading zero
// before digits that are 8 or more in value ("010" is 8, "09" is 0 and then 9; "007" is still 7).
bool octal_reads_otherwise(const std::string& token) {
  const std::size_t start = token[0] == '-' || token[0] == '+' ? 1 : 0;
  if (!is_number(token) || token.size() < start + 2 || token[start] != '0') return false;
  return token.find_first_of("89", start) != std::string::npos || std::strtoll(token.c_str() + start, nullptr, 10) >= 8;
}

// tips: 50,000 or more pairs, their sums already in ascending order (equal ones side by side).
bool sums_already_ascending(Task task, const std::string& text) {
  const std::optional<xc::Case> c = xc::parse_case(task, text);
  if (!c || c->lists.empty() || c->lists[0].records() < 50000) return false;
  const std::vector<std::int64_t>& pairs = c->lists[0].values;
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2)
    if (pairs[i] + pairs[i + 1] < pairs[i - 2] + pairs[i - 1]) return false;
  return true;
}

// An answer (a decimal number) past the signed 64-bit range.
bool past_64_bits(const std::string& answer) {
  if (!is_number(answer)) return false;
  const std::string digits = answer[0] == '-' ? answer.substr(1) : answer;
  const std::string limit = answer[0] == '-' ? "9223372036854775808" : "9223372036854775807";
  return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

struct Rule {
  Fault fault;
  bool (*applies)(Task);
  bool (*fails)(Task, const std::string& text, const std::vector<std::string>& t, const std::string& answer);
};

bool every_task(Task) { return true; }

// The stand-ins' kinds that a judge can see on valid input. Each condition is the stand-in's, on
// the task's own tokens; "capacity" is the task's capacity (the stand-in's is one program's).
const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {{"shared", "a reversed range l > r taken as the range r..l", 0}, [](Task task) { return task == Task::kettrix; },
       [](Task task, const std::string& text, const std::vector<std::string>&, const std::string& answer) {
         return reversed_ranges_count(task, text, answer);
       }},
      {{"capacity", "the answer one too large at the task's capacity", 0}, every_task,
       [](Task task, const std::string&, const std::vector<std::string>& t, const std::string&) {
         return !t.empty() && is_number(t[0]) && std::strtoll(t[0].c_str(), nullptr, 10) == task_capacity(task);
       }},
      {{"count16", "the answer flipped (YES/NO) when the second number passes 65,536", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) { return value_at(t, 1) > 65536; }},
      {{"past63", "an answer past +-(2^63 - 1) wrapped to 64 bits", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>&, const std::string& answer) { return past_64_bits(answer); }},
      {{"crash", "a segmentation fault when the first number is at least 10^15", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) { return value_at(t, 0) >= 1e15L; }},
      {{"endless", "an endless loop when the first number passes 32,767", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) { return value_at(t, 0) > 32767; }},
      {{"plus_sign", "a token with a plus sign refused", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) {
         return std::any_of(t.begin(), t.end(), [](const std::string& token) { return token[0] == '+'; });
       }},
      {{"octal", "a leading zero read as octal (\"010\" is 8)", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) { return std::any_of(t.begin(), t.end(), octal_reads_otherwise); }},
      {{"final_line_end", "a file whose last byte is not a line end refused", 0}, every_task,
       [](Task, const std::string& text, const std::vector<std::string>&, const std::string&) {
         return !text.empty() && text.back() != '\n' && text.back() != '\r';
       }},
      {{"ascending", "a sort that never ends on 50,000 or more sums already ascending", 0}, [](Task task) { return task == Task::tips; },
       [](Task task, const std::string& text, const std::vector<std::string>&, const std::string&) { return sums_already_ascending(task, text); }},
      {{"power_of_two", "the answer one too large when the first number is a power of two from 1,024", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>& t, const std::string&) { return power_of_two_from_1024(value_at(t, 0)); }},
      {{"hog", "640 MiB held before the answer (the package's limit is 256 MiB)", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>&, const std::string&) { return kMemoryMib < 640; }},
      {{"sleeper", "a sleep before the answer (a judge's wall-clock limit)", 0}, every_task,
       [](Task, const std::string&, const std::vector<std::string>&, const std::string&) { return true; }},
      {{"flaky", "a wrong answer in about one run of six", 43}, every_task,
       [](Task, const std::string&, const std::vector<std::string>&, const std::string&) { return false; }},
  };
  return table;
}

std::vector<const Rule*> rules_of(Task task) {
  std::vector<const Rule*> out;
  for (const Rule& rule : rules())
    if (rule.applies(task)) out.push_back(&rule);
  return out;
}

// The right answer's tokens, joined by one blank (zentrofa: none is needed by any rule).
std::string answer_of(Task task, const std::string& text) {
  return task == Task::zentrofa ? std::string() : check::reference_answer(task, text);
}

std::uint64_t stream_seed(Task task, std::uint64_t seed) { return tools::mix_seed(tools::mix_seed(seed, static_cast<std::uint64_t>(task)), 1); }

Test test_of(Task task, Origin origin, const std::string& label, const xc::TestParams& params) {
  Test test;
  test.origin = origin;
  test.why = label + " (" + xc::describe(params) + ")";
  test.name = slug(label);
  test.text = xc::generate(params);
  (void)task;
  return test;
}

bool valid(Task task, const std::string& text) { return !check::validate(task, text).fault; }

// Puts `test` in its contest form; false when it has none (outside the contest's bounds). A zentrofa
// N the contest form moved is told in the test's line.
bool to_contest(Task task, Test& test) {
  std::optional<std::string> form = contest::contest_form(task, test.text);
  if (!form) return false;
  if (task == Task::zentrofa && tokens_of(*form) != tokens_of(test.text))
    test.why += "; for the contest N = " + form->substr(form->find(' ') + 1, form->size() - form->find(' ') - 2);
  test.text = std::move(*form);
  return true;
}

// Why a lenient-valid test has no contest form: a lenient input form, or its first value past the
// contest's bounds ("n 100498 is outside 0..100000").
std::string why_left_out(Task task, const std::string& label, const std::string& text) {
  if (label.rfind("input form", 0) == 0) return "a lenient input form";
  const std::optional<std::string> canonical = contest::canonical_text(task, text);
  if (!canonical) return "no canonical form";
  const std::optional<std::string> fault = contest::contest_fault(task, *canonical);
  return fault ? fault->substr(fault->find(": ") + 2) : "no contest form";
}

double miss_chance(int chance_in_256, std::size_t tests) {
  return std::pow(1.0 - chance_in_256 / 256.0, static_cast<double>(tests));
}

}  // namespace

const char* verdict_folder(Verdict verdict) {
  switch (verdict) {
    case Verdict::accepted: return "accepted";
    case Verdict::wrong_answer: return "wrong_answer";
    case Verdict::time_limit_exceeded: return "time_limit_exceeded";
    case Verdict::run_time_error: return "run_time_error";
  }
  return "";
}

std::string slug(const std::string& label) {
  std::string out;
  for (char c : label) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      out += static_cast<char>(std::tolower(u));
    } else if (c == '^') {
      out += "pow";
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  if (out.size() > 72) out.resize(out.rfind('-', 72) == std::string::npos ? 72 : out.rfind('-', 72));
  return out.empty() ? "test" : out;
}

const std::vector<Fault>& faults_of(Task task) {
  static const auto build = [](Task t) {
    std::vector<Fault> out;
    for (const Rule* rule : rules_of(t)) out.push_back(rule->fault);
    return out;
  };
  static const std::vector<Fault> tables[] = {build(Task::buckets), build(Task::zentrofa), build(Task::tips), build(Task::kettrix)};
  return tables[static_cast<int>(task)];
}

std::vector<int> faults_caught(Task task, const std::string& text, const std::string& answer) {
  const std::vector<std::string> t = tokens_of(text);
  const auto rules = rules_of(task);
  std::vector<int> out;
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (rules[i]->fails(task, text, t, answer)) out.push_back(static_cast<int>(i));
  return out;
}

std::vector<Test> sample_tests(Task task, const std::string& examples_dir, std::vector<LeftOut>* left_out) {
  const fs::path dir = fs::path(examples_dir) / std::string(programs::task_name(task));
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".in") inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  std::vector<Test> out;
  for (const fs::path& input : inputs) {
    Test test;
    test.origin = Origin::sample;
    test.name = input.stem().string();
    test.why = "bundled example " + test.name;
    test.text = read_file(input);
    if (!valid(task, test.text)) continue;
    if (!to_contest(task, test)) {
      if (left_out != nullptr) left_out->push_back({"bundled example " + test.name, why_left_out(task, test.name, test.text)});
      continue;
    }
    fs::path answer = input;
    answer.replace_extension(".ans");
    if (task != Task::zentrofa) test.answer = fs::exists(answer) ? read_file(answer) : check::reference_answer(task, test.text) + "\n";
    out.push_back(std::move(test));
  }
  return out;
}

std::vector<Test> designed_tests(Task task, std::uint64_t seed, std::vector<LeftOut>* left_out) {
  const std::uint64_t base = stream_seed(task, seed);
  std::vector<Test> out;
  for (long k = 0; k < xc::opening_count(task); ++k) {
    const xc::TestParams params = xc::scheduled_params(task, tools::mix_seed(base, static_cast<std::uint64_t>(k)), k);
    const std::string label = xc::scheduled_label(task, k);
    Test test = test_of(task, Origin::designed, label, params);
    if (!valid(task, test.text)) continue;
    const bool lenient_form = label.rfind("input form", 0) == 0;
    if (!lenient_form && to_contest(task, test)) {
      out.push_back(std::move(test));
    } else if (left_out != nullptr) {
      left_out->push_back({label, why_left_out(task, label, test.text)});
    }
  }
  return out;
}

std::vector<Test> random_tests(Task task, std::uint64_t seed, long count) {
  const std::uint64_t base = stream_seed(task, seed);
  std::vector<Test> out;
  for (long k = xc::opening_count(task); k < xc::opening_count(task) + count; ++k) {
    const xc::TestParams params = xc::scheduled_params(task, tools::mix_seed(base, static_cast<std::uint64_t>(k)), k);
    Test test = test_of(task, Origin::random, "random " + xc::scheduled_label(task, k) + ", stream test " + std::to_string(k), params);
    if (valid(task, test.text) && to_contest(task, test)) out.push_back(std::move(test));
  }
  return out;
}

namespace {

std::optional<Test> separating_shape(const Program& program, std::uint64_t seed) {
  const std::uint64_t s = tools::mix_seed(stream_seed(program.task, seed), 7);
  switch (program.cost) {
    case programs::Cost::quadratic:
      return test_of(program.task, Origin::separating, "separates the quadratic method: n = 1,000,000 distinct sums",
                     xc::TestParams{xc::pairs_of(s, 1000000, "distinct")});
    case programs::Cost::range_length:
      return test_of(program.task, Origin::separating, "separates the per-position method: n = 100,000 under 1,000,000 ranges 1..n",
                     xc::TestParams{xc::positions_of(s, 100000, 1000000, "full")});
    // A larger constant (buckets' grid methods, 3 to 7 times the keyset method's time on every
    // shape measured) gets none: no whole-second limit keeps it past the limit times the margin
    // at every speed of the machine, so it is accepted, on the tests it meets anyway.
    case programs::Cost::greedy_cubic:
      return test_of(program.task, Origin::separating, "separates the greedy method: goal 2^63 - 1",
                     xc::TestParams{xc::goal_of(s, programs::kInt64Max)});
    default: return std::nullopt;
  }
}

std::optional<Test> targeted_shape(Task task, const Fault& fault, std::uint64_t seed) {
  const std::uint64_t s = tools::mix_seed(stream_seed(task, seed), 11);
  if (fault.name == "power_of_two") {
    switch (task) {
      case Task::zentrofa: return test_of(task, Origin::separating, "targets power_of_two: goal 2^20", xc::TestParams{xc::goal_of(s, 1 << 20)});
      case Task::tips: return test_of(task, Origin::separating, "targets power_of_two: n = 2^11", xc::TestParams{xc::pairs_of(s, 2048, "random")});
      case Task::kettrix:
        return test_of(task, Origin::separating, "targets power_of_two: n = 2^11", xc::TestParams{xc::positions_of(s, 2048, 3000, "random")});
      case Task::buckets: return std::nullopt;  // n <= 55
    }
  }
  // kettrix's capacity (100,498 positions) lies past the contest's 100,000: no test reaches it.
  if (fault.name == "past63" && task == Task::kettrix) {
    gen::KettrixParams p = xc::positions_of(s, 100000, 50000, "full");
    p.values = "top", p.range = programs::kInt32Max;
    return test_of(task, Origin::separating, "targets past63: n = 100,000, every value 2^31 - 1, 50,000 ranges 1..n", xc::TestParams{p});
  }
  if (fault.name == "capacity" && task == Task::buckets)
    return test_of(task, Origin::separating, "targets capacity: 55 items", xc::TestParams{xc::buckets_of(s, 55, 40, "walk")});
  return std::nullopt;
}

// A built test in its contest form, nothing when it has none.
std::optional<Test> in_contest_form(Task task, std::optional<Test> test) {
  if (test && !to_contest(task, *test)) return std::nullopt;
  return test;
}

}  // namespace

std::optional<Test> separating_test(const Program& program, std::uint64_t seed) {
  return in_contest_form(program.task, separating_shape(program, seed));
}

std::optional<Test> targeted_test(Task task, const Fault& fault, std::uint64_t seed) {
  return in_contest_form(task, targeted_shape(task, fault, seed));
}

std::vector<Test> cover(Task task, std::uint64_t seed, std::vector<Test> designed, std::vector<Test> random, std::vector<std::string>& uncaught) {
  const std::vector<Fault>& faults = faults_of(task);
  std::vector<bool> caught(faults.size(), false);
  const auto mark = [&](Test& test) {
    const std::string answer = answer_of(task, test.text);
    test.catches = faults_caught(task, test.text, answer);
    for (int f : test.catches) caught[static_cast<std::size_t>(f)] = true;
  };
  std::vector<Test> secret = std::move(designed);
  for (Test& test : secret) mark(test);
  for (Test& test : random) test.catches = faults_caught(task, test.text, answer_of(task, test.text));
  // The greedy cover: the random test that catches the most faults not yet caught, the smaller of
  // two that catch as many.
  std::vector<bool> taken(random.size(), false);
  for (;;) {
    std::size_t best = random.size(), best_gain = 0;
    for (std::size_t i = 0; i < random.size(); ++i) {
      if (taken[i]) continue;
      std::size_t gain = 0;
      for (int f : random[i].catches) gain += caught[static_cast<std::size_t>(f)] ? 0 : 1;
      if (gain > best_gain || (gain == best_gain && gain > 0 && random[i].text.size() < random[best].text.size())) best = i, best_gain = gain;
    }
    if (best_gain == 0) break;
    taken[best] = true;
    for (int f : random[best].catches) caught[static_cast<std::size_t>(f)] = true;
    secret.push_back(random[best]);
  }
  for (std::size_t f = 0; f < faults.size(); ++f) {
    if (caught[f] || faults[f].chance_in_256 > 0) continue;
    if (auto test = targeted_test(task, faults[f], seed)) {
      mark(*test);
      if (caught[f]) secret.push_back(std::move(*test));
    }
  }
  // The chance faults: the smallest random tests not yet taken until the chance of a miss is small.
  for (std::size_t f = 0; f < faults.size(); ++f) {
    if (faults[f].chance_in_256 == 0) continue;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < random.size(); ++i)
      if (!taken[i]) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return random[a].text.size() < random[b].text.size(); });
    for (std::size_t i : order) {
      if (miss_chance(faults[f].chance_in_256, secret.size()) < kFlakyMiss) break;
      taken[i] = true;
      secret.push_back(random[i]);
    }
    caught[f] = miss_chance(faults[f].chance_in_256, secret.size()) < kFlakyMiss;
  }
  for (std::size_t f = 0; f < faults.size(); ++f)
    if (!caught[f]) uncaught.push_back(faults[f].name);
  return secret;
}

namespace {

// The bounds of `task` that no test of `tests` reaches, as "n = 1000000" (a bound up to n: "l or r
// = n").
std::vector<std::string> unreached(Task task, const std::vector<const Test*>& tests) {
  const auto bounds = contest::bounds_of(task);
  std::vector<contest::Extremes> all(bounds.size());
  for (const Test* t : tests) {
    const auto e = contest::field_extremes(task, t->text);
    if (!e) continue;
    for (std::size_t f = 0; f < all.size(); ++f) {
      if (!(*e)[f].seen) continue;
      all[f].least = all[f].seen ? std::min(all[f].least, (*e)[f].least) : (*e)[f].least;
      all[f].most = all[f].seen ? std::max(all[f].most, (*e)[f].most) : (*e)[f].most;
      all[f].seen = true;
    }
  }
  std::vector<std::string> out;
  for (std::size_t f = 0; f < bounds.size(); ++f) {
    const contest::Bound& b = bounds[f];
    const std::string symbol(b.symbol);
    if (!all[f].seen || all[f].least != b.lo) out.push_back(symbol + " = " + std::to_string(b.lo));
    if (!all[f].seen || all[f].most != (b.up_to_n ? 0 : b.hi)) out.push_back(symbol + " = " + (b.up_to_n ? std::string("n") : std::to_string(b.hi)));
  }
  return out;
}

Test hand_test(const std::string& label, const std::string& text) {
  Test test;
  test.origin = Origin::separating;
  test.why = label + " (written by the packager)";
  test.name = slug(label);
  test.text = text;
  return test;
}

// The candidates for the bounds, smallest first: the value bounds in a few hand-written lines, the
// counts at both ends.
std::vector<Test> bound_candidates(Task task, std::uint64_t s) {
  switch (task) {
    case Task::tips:
      return {hand_test("bounds: n = 0", "0\n"),
              hand_test("bounds: numbers and sums at both ends of 32 bits",
                        "4\n-2147483648 2147483647\n2147483647 -2147483648\n2147483647 0\n-2147483648 0\n"),
              test_of(task, Origin::separating, "bounds: n = 1,000,000", xc::TestParams{xc::pairs_of(s, 1000000, "random")})};
    case Task::kettrix:
      return {hand_test("bounds: n = 0, q = 0", "0 0\n\n"),
              hand_test("bounds: values at both ends of 32 bits, ranges 1..n", "2 2\n-2147483648 2147483647\n1 2\n2 1\n"),
              test_of(task, Origin::separating, "bounds: n = 100,000, q = 1,000,000",
                      xc::TestParams{xc::positions_of(s, 100000, 1000000, "random")})};
    case Task::buckets:
      return {hand_test("bounds: n = 0, m = 0", "0 0\n\n\n"),
              hand_test("bounds: every bucket and colour from 1 to 3", "3 3\n1 2 3\n3 2 1\n1 3\n3 1\n2 2\n"),
              test_of(task, Origin::separating, "bounds: n = 55", xc::TestParams{xc::buckets_of(s, 55, 40, "walk")}),
              test_of(task, Origin::separating, "bounds: m = 200,000", xc::TestParams{xc::buckets_of(s, 3, 200000, "walk")}),
              test_of(task, Origin::separating, "bounds: n^3 m = 10^7, 50 items on the largest cycle",
                      xc::TestParams{xc::buckets_of(s, 50, 80, "largest")})};
    case Task::zentrofa:
      return {hand_test("bounds: G = 0, N = 0", "0 0\n"),
              hand_test("bounds: G = 2^63 - 1, N = 10^7", "9223372036854775807 10000000\n")};
  }
  return {};
}

}  // namespace

std::vector<Test> bound_tests(Task task, std::uint64_t seed, const std::vector<Test>& secret) {
  std::vector<const Test*> tests;
  for (const Test& t : secret) tests.push_back(&t);
  std::vector<std::string> missing = unreached(task, tests);
  std::vector<Test> out;
  for (Test& candidate : bound_candidates(task, tools::mix_seed(stream_seed(task, seed), 13))) {
    if (missing.empty()) break;
    if (!to_contest(task, candidate)) throw std::logic_error(candidate.why + ": outside the contest's bounds");
    tests.push_back(&candidate);
    const std::vector<std::string> now = unreached(task, tests);
    tests.pop_back();
    if (now.size() == missing.size()) continue;
    candidate.catches = faults_caught(task, candidate.text, answer_of(task, candidate.text));
    out.push_back(std::move(candidate));
    tests.clear();
    for (const Test& t : secret) tests.push_back(&t);
    for (const Test& t : out) tests.push_back(&t);
    missing = now;
  }
  if (!missing.empty()) throw std::runtime_error("no test reaches the bound " + missing[0]);
  return out;
}

void drop_repeats(std::vector<Test>& samples, std::vector<Test>& secret) {
  // The tests kept so far by the hash of their bytes; a test is dropped when one of them has its
  // bytes. Marked first and erased after, so that the pointers stay valid while marking.
  std::map<std::size_t, std::vector<const std::string*>> kept;
  const auto first_of_its_bytes = [&](const Test& t) {
    std::vector<const std::string*>& same_hash = kept[std::hash<std::string>{}(t.text)];
    if (std::any_of(same_hash.begin(), same_hash.end(), [&](const std::string* text) { return *text == t.text; })) return false;
    same_hash.push_back(&t.text);
    return true;
  };
  std::vector<bool> keep_secret, keep_sample;
  for (const Test& t : secret) keep_secret.push_back(first_of_its_bytes(t));
  for (const Test& t : samples) keep_sample.push_back(first_of_its_bytes(t));
  const auto keep_only = [](std::vector<Test>& tests, const std::vector<bool>& keep) {
    std::vector<Test> out;
    for (std::size_t i = 0; i < tests.size(); ++i)
      if (keep[i]) out.push_back(std::move(tests[i]));
    tests = std::move(out);
  };
  keep_only(secret, keep_secret);
  keep_only(samples, keep_sample);
}

}  // namespace package
