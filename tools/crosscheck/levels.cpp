// Test sizes of the cross-checker: the size levels of each task, the generator parameters of one
// random test, the same test made smaller for shrinking, and the gen_* command that writes it.
#include "levels.h"

#include "tasks.h"

#include <algorithm>
#include <climits>

namespace xc {
namespace {

constexpr std::int64_t kBlocksReach = 20834208345500056;  // 500006 * 500007 * 500008 / 6
constexpr std::int64_t kDiffCapacity = 100498;             // largest n every kettrix program holds

std::int64_t pick_of(tools::Random& random, std::initializer_list<std::int64_t> values) {
  return *(values.begin() + random.between(0, static_cast<std::int64_t>(values.size()) - 1));
}

}  // namespace

// ---- generation -------------------------------------------------------------------------------

TestParams random_params(Task task, std::uint64_t seed, int level) {
  tools::Random random(tools::mix_seed(seed, 77));
  switch (task) {
    case Task::buckets: {
      gen::BucketsParams p;
      p.seed = seed;
      if (level == 3 && random.chance(1, 2)) {
        p.shape = "largest";
        p.items = 55;
        p.ops = random.between(6, 120);
      } else {
        const std::int64_t items[kLevels] = {4, 12, 55, 55}, ops[kLevels] = {6, 20, 200, 2000};
        p.items = static_cast<int>(random.between(level >= 2 ? 10 : 0, items[level]));
        p.ops = random.between(0, ops[level]);
      }
      return p;
    }
    case Task::zentrofa: {
      gen::ZentrofaParams p;
      p.seed = seed;
      p.shape = random.chance(1, 2) ? "boundary" : "random";
      if (level == 0) {
        p.goal_max = 100;
      } else if (level == 1) {
        p.goal_max = 100000;
      } else if (level == 2) {
        p.goal_min = 100000, p.goal_max = 10000000000LL;
      } else {
        const int band = static_cast<int>(random.between(0, 2));
        p.goal_min = band == 0 ? 10000000000LL : band == 1 ? 1000000000000000LL : kBlocksReach;
        p.goal_max = band == 0 ? 1000000000000000LL : band == 1 ? kBlocksReach - 1 : INT64_MAX;
      }
      return p;
    }
    case Task::tips: {
      gen::TipsParams p;
      p.seed = seed;
      const std::int64_t lo[kLevels] = {0, 0, 1000, 50000}, hi[kLevels] = {8, 200, 20000, 300000};
      p.pairs = random.between(lo[level], hi[level]);
      p.range = level == 0 ? pick_of(random, {0, 1, 3, 5}) : pick_of(random, {3, 50, 1000000, 1000000000, INT32_MAX});
      const int shape = static_cast<int>(random.between(0, 19));
      p.shape = shape < 9 ? "random" : shape < 12 ? "distinct" : shape < 14 ? "equal" : shape < 16 ? "extremes" : "random";
      if (shape >= 16) p.distinct = random.between(1, std::max<std::int64_t>(1, p.pairs));
      if (p.shape == "distinct" || p.distinct) p.range = std::max<std::int64_t>(p.range, p.pairs);
      return p;
    }
    case Task::kettrix: {
      gen::KettrixParams p;
      p.seed = seed;
      const std::int64_t n_lo[kLevels] = {0, 1, 1000, 50000}, n_hi[kLevels] = {6, 200, 20000, kDiffCapacity};
      const std::int64_t q_hi[kLevels] = {6, 300, 20000, 300000};
      p.n = random.between(n_lo[level], n_hi[level]);
      p.q = p.n == 0 ? 0 : random.between(0, q_hi[level]);
      const int shape = static_cast<int>(random.between(0, 9));
      p.shape = shape < 6 ? "random" : shape < 8 ? "full" : "point";
      p.range = level == 0 ? pick_of(random, {0, 3, 10}) : pick_of(random, {10, 1000, 1000000000, INT32_MAX});
      return p;
    }
  }
  return gen::TipsParams{};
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

namespace {

// Smaller values of one size, most reduced first, all below `value` and at least `floor`.
std::vector<std::int64_t> reductions(std::int64_t value, std::int64_t floor) {
  std::vector<std::int64_t> out;
  for (std::int64_t v : {floor, floor + (value - floor) / 8, floor + (value - floor) / 2, value - 1})
    if (v >= floor && v < value && (out.empty() || out.back() != v)) out.push_back(v);
  return out;
}

}  // namespace

std::vector<TestParams> smaller_params(const TestParams& params) {
  std::vector<TestParams> out;
  if (const auto* b = std::get_if<gen::BucketsParams>(&params)) {
    for (std::int64_t ops : reductions(b->ops, 0)) out.push_back(gen::BucketsParams{b->seed, b->items, ops, b->shape});
    if (b->shape == "random")
      for (std::int64_t items : reductions(b->items, 0))
        out.push_back(gen::BucketsParams{b->seed, static_cast<int>(items), b->ops, b->shape});
  } else if (const auto* z = std::get_if<gen::ZentrofaParams>(&params)) {
    for (std::int64_t hi : reductions(z->goal_max, 0))
      out.push_back(gen::ZentrofaParams{z->seed, std::min(z->goal_min, hi), hi, z->bound, z->shape});
  } else if (const auto* t = std::get_if<gen::TipsParams>(&params)) {
    for (std::int64_t pairs : reductions(t->pairs, 0)) {
      gen::TipsParams smaller = *t;
      smaller.pairs = pairs;
      out.push_back(smaller);
    }
    if (t->distinct)
      for (std::int64_t kinds : reductions(*t->distinct, 1)) {
        gen::TipsParams smaller = *t;
        smaller.distinct = kinds;
        out.push_back(smaller);
      }
    if (t->shape != "extremes")
      for (std::int64_t range : reductions(t->range, 0)) {
        gen::TipsParams smaller = *t;
        smaller.range = range;
        if ((t->shape == "distinct" || t->distinct) && 2 * range + 1 < std::min(t->pairs, t->distinct.value_or(t->pairs))) continue;
        out.push_back(smaller);
      }
  } else if (const auto* k = std::get_if<gen::KettrixParams>(&params)) {
    for (std::int64_t q : reductions(k->q, 0)) out.push_back(gen::KettrixParams{k->seed, k->n, q, k->shape, k->range});
    for (std::int64_t n : reductions(k->n, 1)) out.push_back(gen::KettrixParams{k->seed, n, k->q, k->shape, k->range});
    for (std::int64_t range : reductions(k->range, 0)) out.push_back(gen::KettrixParams{k->seed, k->n, k->q, k->shape, range});
  }
  return out;
}

std::string describe(const TestParams& params) {
  const auto seed = [](std::uint64_t s) { return std::to_string(s); };
  if (const auto* b = std::get_if<gen::BucketsParams>(&params))
    return "gen_buckets --seed " + seed(b->seed) + " --items " + std::to_string(b->items) + " --ops " + std::to_string(b->ops) +
           " --shape " + b->shape;
  if (const auto* z = std::get_if<gen::ZentrofaParams>(&params))
    return "gen_zentrofa --seed " + seed(z->seed) + " --goal-min " + std::to_string(z->goal_min) + " --goal-max " +
           std::to_string(z->goal_max) + (z->bound ? " --bound " + std::to_string(*z->bound) : "") + " --shape " + z->shape;
  if (const auto* t = std::get_if<gen::TipsParams>(&params))
    return "gen_tips --seed " + seed(t->seed) + " --pairs " + std::to_string(t->pairs) + " --shape " + t->shape +
           (t->distinct ? " --distinct " + std::to_string(*t->distinct) : "") + " --range " + std::to_string(t->range);
  const auto& k = std::get<gen::KettrixParams>(params);
  return "gen_kettrix --seed " + seed(k.seed) + " --n " + std::to_string(k.n) + " --q " + std::to_string(k.q) + " --shape " +
         k.shape + " --range " + std::to_string(k.range);
}

}  // namespace xc
