// The slowest input, searched; see search.h.
//
// The parameter space is a list of knobs per task: a count or range (an integer between a least
// and a largest value, the largest from the bounds), a shape (one word of a list) or the
// generator's seed. A change turns one knob; a random point turns every knob of a start.
#include "search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>

#include "contest.h"
#include "figures.h"
#include "random.h"
#include "runner.h"
#include "shapes.h"
#include "validate.h"

namespace search {

namespace {

using Clock = std::chrono::steady_clock;
using xc::TestParams;

// Changes in a row that did not make the program slower before the climb restarts.
constexpr int kPatience = 6;
// A change is kept when the run took more than this factor and margin of the current one: CPU
// time varies by a few percent from run to run, by a millisecond or two at the start of a process.
constexpr double kGainFactor = 1.03, kGainSeconds = 0.002;
// The slowest candidates by one run that are run twice more before the slowest is chosen.
constexpr std::size_t kFinalists = 3;
// A program that waits instead of computing is stopped after this long, as in the cross-checker.
constexpr double kIdleSeconds = 10;

// Upper bounds of the bytes a record takes in the generated text: a tips pair (two 32-bit values),
// a kettrix value and range, a buckets item (bucket and colour) and operation.
constexpr std::int64_t kPairBytes = 24, kValueBytes = 12, kRangeBytes = 14, kItemBytes = 4, kOpBytes = 4, kHeadBytes = 64;

std::string with_commas(std::int64_t value) { return xc::grouped(value); }

// ---- the knobs of each task ------------------------------------------------------------------

struct Knob {
  std::string name;
  std::vector<std::string> words;  // a shape's choices; empty for a number
  std::function<std::int64_t(const TestParams&)> get;         // a number's value
  std::function<void(TestParams&, std::int64_t)> set;         // a number
  std::function<void(TestParams&, const std::string&)> choose;  // a shape
  std::int64_t lo = 0, hi = 0;
  bool seed = false;
};

template <class P>
P& as(TestParams& t) {
  return std::get<P>(t);
}
template <class P>
const P& as(const TestParams& t) {
  return std::get<P>(t);
}

std::int64_t largest_records(std::int64_t bytes, std::int64_t fixed, std::int64_t per_record) {
  return std::max<std::int64_t>(0, (bytes - kHeadBytes - fixed) / per_record);
}

std::vector<Knob> knobs_of(Task task, const Bounds& b) {
  std::vector<Knob> k;
  const auto number = [&k](std::string name, std::int64_t lo, std::int64_t hi, auto get, auto set) {
    Knob knob;
    knob.name = std::move(name), knob.lo = lo, knob.hi = std::max(lo, hi), knob.get = get, knob.set = set;
    k.push_back(std::move(knob));
  };
  const auto shape = [&k](std::string name, std::vector<std::string> words, auto choose) {
    Knob knob;
    knob.name = std::move(name), knob.words = std::move(words), knob.choose = choose;
    k.push_back(std::move(knob));
  };
  Knob seed;
  seed.name = "seed", seed.seed = true;
  switch (task) {
    case Task::tips: {
      using P = gen::TipsParams;
      number("pairs", 0, std::min(b.pairs, largest_records(b.input_bytes, 0, kPairBytes)),
             [](const TestParams& t) { return as<P>(t).pairs; }, [](TestParams& t, std::int64_t v) { as<P>(t).pairs = v; });
      number("range", 0, programs::kInt32Max, [](const TestParams& t) { return as<P>(t).range; },
             [](TestParams& t, std::int64_t v) { as<P>(t).range = v; });
      // 0 stands for no --distinct.
      number("distinct", 0, std::min(b.pairs, largest_records(b.input_bytes, 0, kPairBytes)),
             [](const TestParams& t) { return as<P>(t).distinct.value_or(0); },
             [](TestParams& t, std::int64_t v) { as<P>(t).distinct = v > 0 ? std::optional<std::int64_t>(v) : std::nullopt; });
      shape("shape", {"random", "distinct", "equal", "ascending", "descending", "negative", "positive", "extremes"},
            [](TestParams& t, const std::string& w) { as<P>(t).shape = w; });
      break;
    }
    case Task::kettrix: {
      using P = gen::KettrixParams;
      number("n", 0, b.n, [](const TestParams& t) { return as<P>(t).n; }, [](TestParams& t, std::int64_t v) { as<P>(t).n = v; });
      number("q", 0, std::min(b.q, largest_records(b.input_bytes, b.n * kValueBytes, kRangeBytes)),
             [](const TestParams& t) { return as<P>(t).q; }, [](TestParams& t, std::int64_t v) { as<P>(t).q = v; });
      number("range", 0, programs::kInt32Max, [](const TestParams& t) { return as<P>(t).range; },
             [](TestParams& t, std::int64_t v) { as<P>(t).range = v; });
      number("reversed", 0, 100, [](const TestParams& t) { return std::int64_t{as<P>(t).reversed}; },
             [](TestParams& t, std::int64_t v) { as<P>(t).reversed = static_cast<int>(v); });
      shape("shape", {"random", "full", "point", "short"}, [](TestParams& t, const std::string& w) { as<P>(t).shape = w; });
      shape("values", {"uniform", "top", "bottom", "ends", "equal", "negative", "positive", "ascending", "descending"},
            [](TestParams& t, const std::string& w) { as<P>(t).values = w; });
      break;
    }
    case Task::zentrofa: {
      using P = gen::ZentrofaParams;
      // The goal knob sets the window's top; a random goal is exactly it, the other shapes take
      // their goal from its upper half.
      number("goal", 0, b.goal, [](const TestParams& t) { return as<P>(t).goal_max; },
             [](TestParams& t, std::int64_t v) {
               P& z = as<P>(t);
               z.goal_max = v, z.goal_min = z.shape == "random" ? v : v / 2;
             });
      shape("shape", {"random", "boundary", "highest"}, [](TestParams& t, const std::string& w) {
              P& z = as<P>(t);
              z.shape = w, z.goal_min = w == "random" ? z.goal_max : z.goal_max / 2;
            });
      break;
    }
    case Task::buckets: {
      using P = gen::BucketsParams;
      number("items", 0, b.items, [](const TestParams& t) { return std::int64_t{as<P>(t).items}; },
             [](TestParams& t, std::int64_t v) { as<P>(t).items = static_cast<int>(v); });
      number("ops", 0, std::min(b.ops, largest_records(b.input_bytes, b.items * kItemBytes, kOpBytes)),
             [](const TestParams& t) { return as<P>(t).ops; }, [](TestParams& t, std::int64_t v) { as<P>(t).ops = v; });
      number("crowd", 1, b.items, [](const TestParams& t) { return std::int64_t{as<P>(t).crowd}; },
             [](TestParams& t, std::int64_t v) { as<P>(t).crowd = static_cast<int>(v); });
      shape("shape", {"random", "walk", "crowded", "alike", "largest"}, [](TestParams& t, const std::string& w) { as<P>(t).shape = w; });
      break;
    }
  }
  k.push_back(seed);
  return k;
}

void set_seed(TestParams& t, std::uint64_t seed) {
  std::visit([seed](auto& p) { p.seed = seed; }, t);
}

// A new value for a number knob, one of the moves of a climb; `how` names it ("x2", "largest").
std::int64_t moved(const Knob& knob, std::int64_t value, tools::Random& random, std::string& how) {
  const auto clamp = [&knob](double v) {
    if (!(v < static_cast<double>(knob.hi))) return knob.hi;
    return std::max(knob.lo, static_cast<std::int64_t>(v));
  };
  const auto scaled = [&](double factor) {
    const std::int64_t v = clamp(static_cast<double>(value) * factor);
    return factor > 1 && v == value && value < knob.hi ? value + 1 : (factor < 1 && v == value && value > knob.lo ? value - 1 : v);
  };
  switch (random.between(0, 6)) {
    case 0: how = "x2"; return scaled(2);
    case 1: how = "/2"; return scaled(0.5);
    case 2: how = "x1.25"; return scaled(1.25);
    case 3: how = "/1.25"; return scaled(0.8);
    case 4: how = "largest"; return knob.hi;
    case 5: {
      how = "+-1";
      return std::clamp(value + (random.chance(1, 2) ? 1 : -1), knob.lo, knob.hi);
    }
    default: {
      // log-uniform over lo..hi: small and large values alike.
      how = "random";
      const double top = std::log(static_cast<double>(knob.hi - knob.lo) + 1);
      const double u = static_cast<double>(random.between(0, 1 << 30)) / static_cast<double>(1 << 30);
      return clamp(static_cast<double>(knob.lo) + std::exp(u * top) - 1);
    }
  }
}

// `from` with one knob turned; `label` says which and how ("pairs x2", "shape equal").
TestParams changed(const TestParams& from, const std::vector<Knob>& knobs, tools::Random& random, std::string& label) {
  TestParams t = from;
  const Knob& knob = random.pick(knobs);
  if (knob.seed) {
    const std::uint64_t seed = random.next();
    set_seed(t, seed);
    label = "another seed";
  } else if (!knob.words.empty()) {
    const std::string w = random.pick(knob.words);
    knob.choose(t, w);
    label = knob.name + " " + w;
  } else {
    std::string how;
    const std::int64_t v = moved(knob, knob.get(t), random, how);
    knob.set(t, v);
    label = knob.name + " " + how + " (" + with_commas(v) + ")";
  }
  return t;
}

// Every knob of `from` turned at random: a restart far from the starts.
TestParams random_point(const TestParams& from, const std::vector<Knob>& knobs, tools::Random& random) {
  TestParams t = from;
  std::string ignored;
  for (const Knob& knob : knobs) {
    if (knob.seed) set_seed(t, random.next());
    else if (!knob.words.empty()) knob.choose(t, random.pick(knob.words));
    else knob.set(t, random.chance(1, 3) ? knob.hi : moved(knob, knob.get(t), random, ignored));
  }
  return t;
}

// Every generator shape of the task at the largest sizes the bounds allow.
std::vector<std::pair<std::string, TestParams>> largest_starts(Task task, const Bounds& b, std::uint64_t seed) {
  std::vector<std::pair<std::string, TestParams>> out;
  const std::vector<Knob> knobs = knobs_of(task, b);
  const auto top = [&knobs](const std::string& name) {
    for (const Knob& k : knobs)
      if (k.name == name) return k.hi;
    return std::int64_t{0};
  };
  switch (task) {
    case Task::tips:
      for (const char* shape : {"distinct", "equal", "ascending", "descending", "random", "negative", "positive", "extremes"}) {
        gen::TipsParams p = xc::pairs_of(seed, top("pairs"), shape);
        out.push_back({std::string("largest: shape ") + shape, TestParams{p}});
      }
      break;
    case Task::kettrix: {
      const std::pair<const char*, const char*> kinds[] = {{"full", "uniform"}, {"random", "uniform"}, {"short", "uniform"}, {"point", "uniform"},
                                                           {"full", "equal"},   {"full", "ascending"}, {"full", "descending"}, {"random", "ends"}};
      for (const auto& [shape, values] : kinds) {
        gen::KettrixParams p = xc::positions_of(seed, top("n"), top("q"), shape);
        p.values = values;
        out.push_back({std::string("largest: shape ") + shape + ", values " + values, TestParams{p}});
      }
      break;
    }
    case Task::zentrofa:
      for (const char* shape : {"random", "boundary", "highest"}) {
        gen::ZentrofaParams p = xc::goal_of(seed, top("goal"));
        p.shape = shape, p.goal_min = p.shape == "random" ? p.goal_max : p.goal_max / 2;
        out.push_back({std::string("largest: shape ") + shape, TestParams{p}});
      }
      break;
    case Task::buckets:
      for (const char* shape : {"largest", "random", "walk", "crowded", "alike"})
        out.push_back({std::string("largest: shape ") + shape,
                       TestParams{xc::buckets_of(seed, static_cast<int>(top("items")), top("ops"), shape, static_cast<int>(std::min<std::int64_t>(32, top("items"))))}});
      break;
  }
  return out;
}

// A buckets candidate past the joint bound n^3 m keeps its items and as many operations as the
// bound leaves them: a climb that raises the items then trades operations for them, where it would
// otherwise lose every candidate with many of both.
TestParams within_work(TestParams t, const Bounds& b) {
  if (auto* p = std::get_if<gen::BucketsParams>(&t); p != nullptr && p->items > 0)
    p->ops = std::min(p->ops, b.work / (std::int64_t{p->items} * p->items * p->items));
  return t;
}

// The first `count` integers of `text` (fewer when it holds fewer).
std::vector<long long> leading_numbers(const std::string& text, std::size_t count) {
  std::vector<long long> out;
  const char* at = text.c_str();
  char* end = nullptr;
  while (out.size() < count) {
    const long long v = std::strtoll(at, &end, 10);
    if (end == at) break;
    out.push_back(v);
    at = end;
  }
  return out;
}

// A generous upper bound of the bytes `params` writes, to refuse a candidate before making it.
std::int64_t estimated_bytes(const TestParams& t) {
  if (const auto* p = std::get_if<gen::TipsParams>(&t)) return kHeadBytes + p->pairs * kPairBytes;
  if (const auto* p = std::get_if<gen::KettrixParams>(&t)) return kHeadBytes + p->n * kValueBytes + p->q * kRangeBytes;
  if (const auto* p = std::get_if<gen::BucketsParams>(&t)) return kHeadBytes + std::int64_t{p->items} * kItemBytes + p->ops * kOpBytes;
  return kHeadBytes;
}

struct Run {
  double cpu = 0;
  bool past_limit = false;
  bool answered = false;  // exited with status 0
  std::string ended;
};

Run run_once(const std::string& program, bool stdio, Task task, const std::string& text, double cpu_limit, std::int64_t memory_mib) {
  runner::Folder folder;
  const std::string in = programs::input_name(task);
  folder.files[in] = text;
  if (stdio) folder.standard_input = in;
  runner::Limits limits;
  limits.cpu_seconds = cpu_limit;
  limits.wall_seconds = runner::backstop_seconds(cpu_limit);
  limits.idle_seconds = kIdleSeconds;
  limits.memory_bytes = memory_mib << 20;
  const runner::Result r = runner::run(program, folder, limits);
  // A run stopped at the limit counts as at least the limit, whatever the last sample of its time said.
  return {r.out_of_cpu ? std::max(cpu_limit, r.cpu_seconds) : r.cpu_seconds, r.out_of_cpu, r.exited_with(0), r.how_it_ended()};
}

}  // namespace

Bounds task_bounds() {
  Bounds b;
  b.name = "the task's";
  return b;
}

Bounds contest_bounds() {
  Bounds b;
  b.name = "the contest's";
  const auto hi = [](Task task, std::string_view symbol) {
    for (const contest::Bound& bound : contest::bounds_of(task))
      if (bound.symbol == symbol) return bound.hi;
    throw std::logic_error("contest.h states no bound " + std::string(symbol));
  };
  b.items = hi(Task::buckets, "n"), b.ops = hi(Task::buckets, "m"), b.work = contest::kBucketsWork;
  b.pairs = hi(Task::tips, "n");
  b.n = hi(Task::kettrix, "n"), b.q = hi(Task::kettrix, "q");
  return b;
}

std::optional<Bounds> bounds_named(const std::string& name) {
  if (name == "task") return task_bounds();
  if (name == "contest") return contest_bounds();
  return std::nullopt;
}

std::string bounds_text(Task task, const Bounds& b) {
  const std::string bytes = "inputs up to " + with_commas(b.input_bytes >> 20) + " MiB";
  switch (task) {
    case Task::tips: return "n <= " + with_commas(b.pairs) + " pairs, " + bytes;
    case Task::kettrix: return "n <= " + with_commas(b.n) + " positions, q <= " + with_commas(b.q) + " ranges, " + bytes;
    case Task::zentrofa: return "goal <= " + with_commas(b.goal);
    case Task::buckets:
      return "n <= " + with_commas(b.items) + " items, m <= " + with_commas(b.ops) + " operations, " +
             (b.work < programs::kInt64Max ? "n^3 m <= " + with_commas(b.work) + ", " : "") + bytes;
  }
  return bytes;
}

std::optional<std::string> past_bounds(Task task, const std::string& text, const Bounds& b) {
  if (static_cast<std::int64_t>(text.size()) > b.input_bytes)
    return "the input takes " + with_commas(static_cast<std::int64_t>(text.size())) + " bytes, past " + with_commas(b.input_bytes);
  const std::vector<long long> v = leading_numbers(text, 2);
  const auto over = [](const char* what, long long value, std::int64_t most) -> std::optional<std::string> {
    if (value <= most) return std::nullopt;
    return std::string(what) + " " + with_commas(value) + " is past " + with_commas(most);
  };
  if (v.empty()) return std::nullopt;  // the validator tells what is wrong with it
  switch (task) {
    case Task::tips: return over("n", v[0], b.pairs);
    case Task::zentrofa: return over("the goal", v[0], b.goal);
    case Task::kettrix:
      if (auto past = over("n", v[0], b.n)) return past;
      return v.size() > 1 ? over("q", v[1], b.q) : std::nullopt;
    case Task::buckets:
      if (auto past = over("n", v[0], b.items)) return past;
      if (v.size() < 2) return std::nullopt;
      if (auto past = over("m", v[1], b.ops)) return past;
      if (v[0] >= 0 && v[1] >= 0) return over("n^3 m", v[0] * v[0] * v[0] * v[1], b.work);  // n <= 55 (checked above)
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, TestParams>> designed_shapes(Task task, std::uint64_t seed) {
  const std::vector<xc::Limit>* tables[2] = {nullptr, nullptr};
  switch (task) {
    case Task::buckets: tables[0] = &xc::buckets_limits(), tables[1] = &xc::buckets_extremes(); break;
    case Task::zentrofa: tables[0] = &xc::zentrofa_limits(), tables[1] = &xc::zentrofa_extremes(); break;
    case Task::tips: tables[0] = &xc::tips_limits(), tables[1] = &xc::tips_extremes(); break;
    case Task::kettrix: tables[0] = &xc::kettrix_limits(), tables[1] = &xc::kettrix_extremes(); break;
  }
  std::vector<std::pair<std::string, TestParams>> out;
  std::uint64_t k = 0;
  for (const auto* table : tables)
    for (const xc::Limit& limit : *table) {
      const std::uint64_t own = tools::mix_seed(seed, k++);
      tools::Random random(tools::mix_seed(own, 78));
      out.push_back({"designed: " + limit.label, limit.make(own, random)});
    }
  return out;
}

Outcome find_slowest(const Options& given) {
  Options o = given;
  // A table program's capacity is a bound of its own: no candidate past it is inside its contract.
  if (o.contract) {
    std::int64_t& size = o.task == Task::buckets ? o.bounds.items : o.task == Task::zentrofa ? o.bounds.goal
                         : o.task == Task::tips      ? o.bounds.pairs : o.bounds.n;
    size = std::min(size, o.contract->capacity);
  }
  Outcome out;
  const auto started = Clock::now();
  const auto elapsed = [&started] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  const auto out_of_time = [&] { return elapsed() >= o.budget_seconds || out.stopped_at_limit; };
  tools::Random random(o.seed);
  const std::vector<Knob> knobs = knobs_of(o.task, o.bounds);
  std::set<std::string> seen;
  // The runs of the candidates already run three times, by generator command.
  std::map<std::string, std::vector<Run>> three_runs;
  // Runs `text` until `runs` holds three, and returns the median run (by CPU time).
  const auto settle = [&](std::vector<Run>& runs, const std::string& text) {
    while (runs.size() < 3) runs.push_back(run_once(o.program, o.stdio, o.task, text, o.cpu_limit, o.memory_mib));
    std::vector<Run> sorted = runs;
    std::sort(sorted.begin(), sorted.end(), [](const Run& a, const Run& b) { return a.cpu < b.cpu; });
    return sorted[1];
  };
  // The kFinalists slowest candidates by their one run, slowest first.
  std::vector<Candidate> finalists;
  auto remember = [&](const Candidate& c, const std::string& text) {
    const auto at = std::find_if(finalists.begin(), finalists.end(), [&c](const Candidate& f) { return c.cpu > f.cpu; });
    if (static_cast<std::size_t>(at - finalists.begin()) < kFinalists) {
      finalists.insert(at, c);
      if (finalists.size() > kFinalists) finalists.pop_back();
    }
    if (out.slowest && c.cpu <= out.slowest->cpu) return;
    out.slowest = c, out.input = text;
    if (o.progress)
      o.progress(tools::significant(elapsed()) + " s: new slowest, " + tools::significant(c.cpu) + " s of CPU (" + c.ended + "), " + c.origin +
                 ": " + xc::describe(c.params));
  };
  // Runs one candidate once; nothing when it is not one (repeated, refused, invalid, past the bounds).
  auto attempt = [&](const TestParams& asked, const std::string& origin) -> std::optional<Candidate> {
    if (out_of_time()) return std::nullopt;
    const TestParams params = within_work(asked, o.bounds);
    if (!seen.insert(xc::describe(params)).second) {
      ++out.repeated;
      return std::nullopt;
    }
    if (estimated_bytes(params) > o.bounds.input_bytes) {
      ++out.past_bounds;
      return std::nullopt;
    }
    std::string text;
    try {
      text = xc::generate(params);
    } catch (const std::invalid_argument&) {
      ++out.not_made;
      return std::nullopt;
    }
    if (past_bounds(o.task, text, o.bounds)) {
      ++out.past_bounds;
      return std::nullopt;
    }
    if (check::validate(o.task, text, o.contract).fault) {
      ++out.not_valid;
      return std::nullopt;
    }
    const std::string key = xc::describe(params);
    std::vector<Run> runs = {run_once(o.program, o.stdio, o.task, text, o.cpu_limit, o.memory_mib)};
    ++out.candidates;
    if (!runs[0].answered && !runs[0].past_limit && out.not_answered++ == 0) out.first_not_answered = runs[0].ended;
    Candidate c{params, origin, runs[0].cpu, runs[0].past_limit, runs[0].ended};
    if (runs[0].past_limit) {
      // One run at the limit may be the machine's doing: the search ends only when the median of
      // three runs reaches it.
      const Run median = settle(runs, text);
      c.cpu = median.cpu, c.ended = median.ended;
      c.past_limit = std::count_if(runs.begin(), runs.end(), [](const Run& r) { return r.past_limit; }) >= 2;
      three_runs[key] = runs;
      if (c.past_limit) out.stopped_at_limit = true;
    }
    remember(c, text);
    return c;
  };

  try {
    std::vector<Candidate> starts;
    if (o.designed_starts)
      for (const auto& [label, params] : designed_shapes(o.task, o.seed))
        if (auto c = attempt(params, label)) {
          if (!out.slowest_designed || c->cpu > out.slowest_designed->cpu) out.slowest_designed = c;
          starts.push_back(*c);
        }
    for (const auto& [label, params] : largest_starts(o.task, o.bounds, o.seed))
      if (auto c = attempt(params, label)) starts.push_back(*c);
    std::stable_sort(starts.begin(), starts.end(), [](const Candidate& a, const Candidate& b) { return a.cpu > b.cpu; });

    // The climb: from each start in turn, slowest first, then from random points. A start of the
    // largest sizes is the base of a random point, so that its sizes are within the bounds.
    std::vector<TestParams> bases;
    for (const auto& [label, params] : largest_starts(o.task, o.bounds, o.seed)) bases.push_back(params);
    for (std::size_t next = 0; !out_of_time() && (!starts.empty() || !bases.empty());) {
      std::optional<Candidate> current;
      if (next < starts.size()) {
        current = starts[next++];
      } else {
        for (int tries = 0; !current && tries < 50 && !out_of_time(); ++tries)
          current = attempt(random_point(random.pick(bases), knobs, random), "random point");
        if (!current) continue;
      }
      const std::string from = current->origin;
      for (int misses = 0; misses < kPatience && !out_of_time();) {
        std::string label;
        const TestParams params = changed(current->params, knobs, random, label);
        const auto c = attempt(params, "climb from " + from + ": " + label);
        if (c && c->cpu > current->cpu * kGainFactor + kGainSeconds) {
          current = c, misses = 0;
        } else {
          ++misses;
        }
      }
    }
  } catch (const runner::Stopped&) {
    out.interrupted = true;
  }

  // The finalists, twice more each: a figure is the median of three runs, and the slowest median
  // is the one reported, so that one run slowed by the machine does not decide it.
  try {
    if (!finalists.empty() && !out.interrupted) {
      double best = -1;
      for (const Candidate& f : finalists) {
        const std::string key = xc::describe(f.params);
        const std::string text = key == xc::describe(out.slowest->params) ? out.input : xc::generate(f.params);
        std::vector<Run> runs = three_runs.count(key) ? three_runs[key] : std::vector<Run>{Run{f.cpu, f.past_limit, false, f.ended}};
        const Run median = settle(runs, text);
        if (median.cpu <= best) continue;
        best = median.cpu;
        out.repeats.clear(), out.past_limit_runs = 0;
        for (const Run& r : runs) out.repeats.push_back(r.cpu), out.past_limit_runs += r.past_limit ? 1 : 0;
        out.slowest = f, out.slowest->cpu = median.cpu, out.slowest->ended = median.ended, out.slowest->past_limit = out.past_limit_runs >= 2;
        out.input = text;
      }
      if (!o.principal.empty()) {
        const programs::Program& principal = programs::principal_of(o.task);
        const Run r = run_once(o.principal, false, o.task, out.input, principal.cpu_seconds, o.memory_mib);
        out.principal_ended = r.ended;
        if (r.answered) out.principal_cpu = r.cpu;
      }
    }
  } catch (const runner::Stopped&) {
    out.interrupted = true;
  }
  out.seconds = elapsed();
  return out;
}

}  // namespace search
