// Test sizes of the cross-checker: the order of each task's opening (the input forms, then the
// named shapes of shapes_<task>.cpp), the size levels, the generator parameters of one test and the gen_*
// command that writes it. See levels.h for the order of a stream.
//
// Cost: the heaviest shapes of the opening take one to three seconds of one program's time
// (tips_quadratic on 66,000 distinct sums and on 100,000 ascending ones); the others a fraction of
// that, so the opening of every stream (40 to 45 tests) fits the default budget with room for the
// levels after it.
#include "levels.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "random.h"
#include "shapes.h"

namespace xc {
namespace {

using programs::Task;
using tools::Random;

// Mostly small, every 16th test the largest level.
constexpr int kCycle[16] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 2, 2, 2, 3};

const std::vector<Limit>& limits_of(Task task) {
  switch (task) {
    case Task::buckets: return buckets_limits();
    case Task::zentrofa: return zentrofa_limits();
    case Task::tips: return tips_limits();
    case Task::kettrix: break;
  }
  return kettrix_limits();
}

const std::vector<Limit>& extremes_of(Task task) {
  switch (task) {
    case Task::buckets: return buckets_extremes();
    case Task::zentrofa: return zentrofa_extremes();
    case Task::tips: return tips_extremes();
    case Task::kettrix: break;
  }
  return kettrix_extremes();
}

// ---- the input forms ----------------------------------------------------------------------------

// The canonical input of a form test: small, inside every program's contract, with counts and
// values of 8 and more (whose reading as octal differs) and first digits 8 and 9 among them.
TestParams form_source(Task task, std::uint64_t seed, Random& random) {
  switch (task) {
    case Task::buckets: {
      // Drawn in this order, the shape first and the items last: the form tests of every seed depend on it.
      const char* shape = random.chance(1, 2) ? "walk" : "random";
      const std::int64_t ops = random.between(8, 30);
      const std::int64_t ones = random.between(8, 9), tens = random.between(0, 1);
      return buckets_of(seed, static_cast<int>(ones + 10 * tens), ops, shape);
    }
    case Task::zentrofa: {
      gen::ZentrofaParams p = goal_of(seed, 0);
      p.goal_min = 8, p.goal_max = 100, p.shape = "random";  // zentrofa_greedy_100 holds it; N is written
      return p;
    }
    case Task::tips: {
      gen::TipsParams p = pairs_of(seed, random.between(8, 200), "random");
      p.range = pick_of(random, {1000, 1000000});
      return p;
    }
    case Task::kettrix: break;
  }
  // Drawn in this order, the reversed percentage first and n last: the form tests of every seed depend on it.
  const auto reversed = static_cast<int>(pick_of(random, {0, 20}));
  const std::int64_t q = random.between(8, 300), n = random.between(8, 200);
  gen::KettrixParams p = positions_of(seed, n, q, "random", reversed);
  p.range = 1000;
  return p;
}

// ---- the opening --------------------------------------------------------------------------------

struct Named {
  Shape shape;
  std::function<TestParams(std::uint64_t seed, Random& random)> make;
};

void add_named(std::vector<Named>& named, Group group, const std::string& name, std::function<TestParams(std::uint64_t, Random&)> make) {
  Named one;
  one.shape.group = group;
  one.shape.name = name;
  one.make = std::move(make);
  named.push_back(std::move(one));
}

// The task's opening: the input forms, the cheap structured extremes, the limit shapes, the costly
// structured extremes.
const std::vector<Named>& named_of(Task task) {
  static const auto build = [](Task t) {
    std::vector<Named> named;
    for (std::string_view form : gen::kForms)
      add_named(named, Group::form, std::string(form), [t, form](std::uint64_t s, Random& r) {
        TestParams p = form_source(t, s, r);
        std::visit([form](auto& params) { params.form = std::string(form); }, p);
        return p;
      });
    for (bool costly : {false, true}) {
      if (costly)
        for (const Limit& limit : limits_of(t)) add_named(named, Group::limit, limit.label, limit.make);
      for (const Limit& extreme : extremes_of(t))
        if (extreme.costly == costly) add_named(named, Group::extreme, extreme.label, extreme.make);
    }
    return named;
  };
  static const std::vector<Named> tables[] = {build(Task::buckets), build(Task::zentrofa), build(Task::tips), build(Task::kettrix)};
  return tables[static_cast<int>(task)];
}

// ---- the size levels ----------------------------------------------------------------------------

// buckets: the cost grows with items x operations x the reachable set (up to 19,285 members),
// so the largest level keeps to 60 operations (the largest set to 100): about a second of
// buckets_nested at most.
gen::BucketsParams buckets_level(std::uint64_t seed, int level, Random& random) {
  gen::BucketsParams p;
  p.seed = seed;
  const int kind = static_cast<int>(random.between(0, 19));
  if (level == 3 && kind < 4) {
    p.shape = "largest";
    p.items = 55;
    p.ops = random.between(6, 100);
    return p;
  }
  const std::int64_t items_lo[kLevels] = {0, 0, 8, 30}, items_hi[kLevels] = {4, 12, 30, 55}, ops[kLevels] = {6, 20, 100, 60};
  p.items = static_cast<int>(random.between(items_lo[level], items_hi[level]));
  p.ops = random.between(0, ops[level]);
  p.shape = kind < 12 ? "random" : kind < 16 ? "walk" : "crowded";
  if (p.shape == "crowded") {
    p.items = std::max(p.items, 1);
    p.crowd = static_cast<int>(random.between(1, p.items));
  }
  return p;
}

gen::ZentrofaParams zentrofa_level(std::uint64_t seed, int level, Random& random) {
  gen::ZentrofaParams p;
  p.seed = seed;
  const int kind = static_cast<int>(random.between(0, 9));
  p.shape = kind < 4 ? "boundary" : kind < 8 || level == 0 ? "random" : "highest";
  if (level == 0) {
    p.goal_max = 100;
  } else if (level == 1) {
    p.goal_max = 100000;
  } else if (level == 2) {
    p.goal_min = 100000, p.goal_max = 10000000000LL;
  } else {
    const int band = static_cast<int>(random.between(0, 3));
    const std::int64_t lo[4] = {10000000000LL, 1000000000000000LL, kBlocksReach, INT64_MAX - (1 << 20)};
    const std::int64_t hi[4] = {1000000000000000LL, kBlocksReach - 1, INT64_MAX, INT64_MAX};
    p.goal_min = lo[band], p.goal_max = hi[band];
    if (band == 3 && p.shape == "highest") p.shape = "random";  // no highest score falls this close to 2^63
  }
  return p;
}

// tips: the largest level holds 65,537 .. 100,000 pairs with mostly distinct sums half the time
// (tips_quadratic's cost class), up to 300,000 pairs otherwise.
gen::TipsParams tips_level(std::uint64_t seed, int level, Random& random) {
  gen::TipsParams p;
  p.seed = seed;
  const std::int64_t lo[kLevels] = {0, 0, 1000, 100001}, hi[kLevels] = {8, 200, 20000, 300000};
  const bool quadratic_top = level == 3 && random.chance(1, 2);
  p.pairs = quadratic_top ? random.between(65537, 100000) : random.between(lo[level], hi[level]);
  p.range = level == 0 ? pick_of(random, {0, 1, 3, 5}) : pick_of(random, {3, 50, 1000000, 1000000000, kInt32Max});
  const int shape = static_cast<int>(random.between(0, 19));
  p.shape = shape < 9 ? "random" : shape < 12 ? "distinct" : shape < 14 ? "equal" : shape < 16 ? "extremes" : "random";
  if (shape >= 16) p.distinct = random.between(1, std::max<std::int64_t>(1, p.pairs));
  if (quadratic_top) {
    p.shape = "distinct", p.distinct = std::nullopt;
    if (shape < 10) p.distinct = random.between(65537, p.pairs);
  }
  if (p.shape == "distinct" || p.distinct) p.range = std::max<std::int64_t>(p.range, p.pairs);
  return p;
}

gen::KettrixParams kettrix_level(std::uint64_t seed, int level, Random& random) {
  gen::KettrixParams p;
  p.seed = seed;
  const std::int64_t n_lo[kLevels] = {0, 1, 1000, 50000}, n_hi[kLevels] = {6, 200, 20000, kDiffCapacity};
  const std::int64_t q_hi[kLevels] = {6, 300, 20000, 300000};
  p.n = random.between(n_lo[level], n_hi[level]);
  p.q = p.n == 0 ? 0 : random.between(0, q_hi[level]);
  const int shape = static_cast<int>(random.between(0, 11));
  p.shape = shape < 6 ? "random" : shape < 8 ? "full" : shape < 10 ? "point" : "short";
  p.range = level == 0 ? pick_of(random, {0, 3, 10}) : pick_of(random, {10, 1000, 1000000000, kInt32Max});
  p.reversed = static_cast<int>(pick_of(random, {0, 0, 5, 20, 50}));
  if (level >= 2 && random.chance(1, 6)) p.values = random.chance(1, 2) ? "ends" : random.chance(1, 2) ? "top" : "bottom";
  return p;
}

}  // namespace

// ---- the stream ---------------------------------------------------------------------------------

TestParams random_params(Task task, std::uint64_t seed, int level) {
  Random random(tools::mix_seed(seed, 77));
  switch (task) {
    case Task::buckets: return buckets_level(seed, level, random);
    case Task::zentrofa: return zentrofa_level(seed, level, random);
    case Task::tips: return tips_level(seed, level, random);
    case Task::kettrix: break;
  }
  return kettrix_level(seed, level, random);
}

long limit_count(Task task) { return static_cast<long>(limits_of(task).size()); }

const std::vector<Shape>& opening(Task task) {
  static const auto build = [](Task t) {
    std::vector<Shape> shapes;
    for (const Named& named : named_of(t)) shapes.push_back(named.shape);
    return shapes;
  };
  static const std::vector<Shape> tables[] = {build(Task::buckets), build(Task::zentrofa), build(Task::tips), build(Task::kettrix)};
  return tables[static_cast<int>(task)];
}

long opening_count(Task task) { return static_cast<long>(named_of(task).size()); }

namespace {

// The level of test `index` past the opening (index >= opening_count).
int level_at(Task task, long index) { return kCycle[(index - opening_count(task)) % 16]; }

bool in_opening(Task task, long index) { return index >= 0 && index < opening_count(task); }

}  // namespace

Shape scheduled_shape(Task task, long index) {
  if (in_opening(task, index)) return opening(task)[static_cast<std::size_t>(index)];
  return {Group::level, "level " + std::to_string(level_at(task, index))};
}

TestParams scheduled_params(Task task, std::uint64_t seed, long index) {
  if (in_opening(task, index)) {
    Random random(tools::mix_seed(seed, 78));
    return named_of(task)[static_cast<std::size_t>(index)].make(seed, random);
  }
  return random_params(task, seed, level_at(task, index));
}

std::string scheduled_label(Task task, long index) {
  const Shape shape = scheduled_shape(task, index);
  switch (shape.group) {
    case Group::form: return "input form: " + shape.name;
    case Group::limit: return "limit: " + shape.name;
    case Group::extreme: return "structured extreme: " + shape.name;
    case Group::level: break;
  }
  return shape.name;
}

TestParams malformed_source_params(Task task, std::uint64_t seed, long index) {
  return random_params(task, seed, std::min(kCycle[index % 16], 1));
}

std::string generate(const TestParams& params) {
  return std::visit(
      [](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, gen::BucketsParams>) return gen::buckets(p);
        else if constexpr (std::is_same_v<P, gen::ZentrofaParams>) return gen::zentrofa(p);
        else if constexpr (std::is_same_v<P, gen::TipsParams>) return gen::tips(p);
        else return gen::kettrix(p);
      },
      params);
}

// ---- describing ---------------------------------------------------------------------------------

namespace {

std::string describe_canonical(const TestParams& params) {
  const auto number = [](std::int64_t v) { return std::to_string(v); };
  const auto count = [&](const std::optional<std::int64_t>& c) { return c ? " --count " + number(*c) : std::string(); };
  if (const auto* b = std::get_if<gen::BucketsParams>(&params))
    return "gen_buckets --seed " + std::to_string(b->seed) + " --items " + number(b->items) + " --ops " + number(b->ops) +
           " --shape " + b->shape + (b->shape == "crowded" ? " --crowd " + number(b->crowd) : "") + count(b->count);
  if (const auto* z = std::get_if<gen::ZentrofaParams>(&params))
    return "gen_zentrofa --seed " + std::to_string(z->seed) + " --goal-min " + number(z->goal_min) + " --goal-max " +
           number(z->goal_max) + (z->bound ? " --bound " + number(*z->bound) : "") + " --shape " + z->shape;
  if (const auto* t = std::get_if<gen::TipsParams>(&params))
    return "gen_tips --seed " + std::to_string(t->seed) + " --pairs " + number(t->pairs) + " --shape " + t->shape +
           (t->distinct ? " --distinct " + number(*t->distinct) : "") + (t->bucket ? " --bucket " + number(*t->bucket) : "") + " --range " + number(t->range) + count(t->count) +
           (t->planted ? " --planted-a " + number(t->planted->first) + " --planted-b " + number(t->planted->second) : "");
  const auto& k = std::get<gen::KettrixParams>(params);
  return "gen_kettrix --seed " + std::to_string(k.seed) + " --n " + number(k.n) + " --q " + number(k.q) + " --shape " + k.shape +
         " --range " + number(k.range) + (k.values != "uniform" ? " --values " + k.values : "") +
         (k.reversed > 0 ? " --reversed " + number(k.reversed) : "") + count(k.count) +
         (k.total ? " --total " + gen::wide_text(*k.total) : "");
}

}  // namespace

std::string describe(const TestParams& params) {
  const std::string form = std::visit([](const auto& p) { return p.form; }, params);
  return describe_canonical(params) + (form.empty() ? "" : " --form " + form);
}

}  // namespace xc

