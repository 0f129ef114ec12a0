// The four generators; see generate.h. Each writes its text straight into one preallocated string
// with std::to_chars, so 2,000,000 tips pairs or 1,000,000 kettrix ranges take a fraction of a
// second: time and memory are linear in the size of the text.
#include "generate.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <stdexcept>
#include <vector>

#include "random.h"

namespace gen {
namespace {

using tools::Random;

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so 24 always suffice and
// the error code of to_chars needs no check.
void put(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

void need(bool ok, const std::string& reason) {
  if (!ok) throw std::invalid_argument(reason);
}

// ---- buckets ----------------------------------------------------------------------------------

std::string buckets_text(const std::vector<int>& bucket, const std::vector<int>& colour,
                         const std::vector<std::pair<int, int>>& ops) {
  std::string text;
  // Each item takes 4 characters (a digit and a separator in both lists) and each operation 4 ("x
  // y" and the line end); 16 covers the header.
  text.reserve(16 + 4 * bucket.size() + 4 * ops.size());
  put(text, static_cast<std::int64_t>(bucket.size()));
  text += ' ';
  put(text, static_cast<std::int64_t>(ops.size()));
  text += '\n';
  for (const auto* list : {&bucket, &colour}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) text += ' ';
      put(text, (*list)[i]);
    }
    text += '\n';
  }
  for (const auto& [x, y] : ops) {
    put(text, x);
    text += ' ';
    put(text, y);
    text += '\n';
  }
  return text;
}

}  // namespace

std::string buckets(const BucketsParams& p) {
  need(p.ops >= 0, "--ops must be 0 or more");
  need(p.ops <= 100000000, "--ops must be at most 100000000");
  Random random(p.seed);
  std::vector<int> bucket, colour;
  std::vector<std::pair<int, int>> ops;
  ops.reserve(static_cast<std::size_t>(p.ops));
  if (p.shape == "largest") {
    // Every item starts in the bucket of its own colour, 55 in all. This branch draws nothing from
    // the seed and returns before the --items check.
    for (int c = 1; c <= 3; ++c)
      for (int i = 0; i < (c == 3 ? 19 : 18); ++i) bucket.push_back(c), colour.push_back(c);
    const std::pair<int, int> cycle[6] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}};
    for (std::int64_t k = 0; k < p.ops; ++k) ops.push_back(cycle[k % 6]);
    return buckets_text(bucket, colour, ops);
  }
  need(p.shape == "random", "--shape must be random or largest");
  need(p.items >= 0 && p.items <= 57, "--items must be within 0..57");
  for (int i = 0; i < p.items; ++i) {
    bucket.push_back(static_cast<int>(random.between(1, 3)));
    colour.push_back(static_cast<int>(random.between(1, 3)));
  }
  if (random.chance(1, 3)) {  // uniform operations
    for (std::int64_t k = 0; k < p.ops; ++k)
      ops.emplace_back(static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3)));
    return buckets_text(bucket, colour, ops);
  }
  // A walk that follows one actual placement of the items, so every operation can be carried out;
  // the chance of sending a misplaced item home rises from 0 to 1 along the walk.
  std::vector<int> at = bucket;
  for (std::int64_t k = 0; k < p.ops; ++k) {
    // Rebuilt for every operation, which costs at most 57 comparisons each time.
    std::vector<int> misplaced;
    for (int i = 0; i < p.items; ++i)
      if (at[static_cast<std::size_t>(i)] != colour[static_cast<std::size_t>(i)]) misplaced.push_back(i);
    // At the last step k + 1 equals ops, so an item still misplaced is sent home then; others may
    // remain, so the walk need not end with all of them home.
    if (!misplaced.empty() && random.chance(k + 1, p.ops)) {
      const auto i = static_cast<std::size_t>(random.pick(misplaced));
      ops.emplace_back(at[i], colour[i]);
      // Keeping `at` current is what makes the next operation's source bucket one that really
      // holds the chosen item.
      at[i] = colour[i];
    } else if (p.items > 0) {
      const auto i = static_cast<std::size_t>(random.between(0, p.items - 1));
      const int y = static_cast<int>(random.between(1, 3));
      // y may equal at[i], which gives an operation such as "2 2" that moves nothing.
      ops.emplace_back(at[i], y);
      at[i] = y;
    } else {
      // Without items there is no placement to follow, and between(0, items - 1) above would have
      // an empty range.
      ops.emplace_back(static_cast<int>(random.between(1, 3)), static_cast<int>(random.between(1, 3)));
    }
  }
  return buckets_text(bucket, colour, ops);
}

// ---- zentrofa ---------------------------------------------------------------------------------

namespace {

using wide = __int128;

// Computed in 128 bits because the product before the division passes 64 bits near the top of the
// search: 4,000,000 cubed is 6.4e19.
wide later_piece(wide i) { return i * (i + 1) * (i + 2) / 6; }  // T(i), a later run of i letters
wide first_run(wide c) { return (c - 1) * c * (c + 1) / 6; }    // a first run of c letters

// The largest i >= 0 with f(i) <= value, f increasing (bisection over 0..4,000,000).
template <class F>
std::int64_t largest_within(wide value, F f) {
  // The upper limit covers every 64-bit goal: later_piece(4000000) is about 1.07e19, above 2^63 -
  // 1.
  std::int64_t lo = 0, hi = 4000000;
  while (lo < hi) {
    // Rounds up so that lo = mid always advances; rounding down would loop forever once hi = lo +
    // 1.
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (f(mid) <= value) lo = mid; else hi = mid - 1;
  }
  return lo;
}

}  // namespace

// Greedy: take the largest piece that fits, pay i + 1 letters for it, go on with the rest. Goal 5
// takes piece 4 (i = 2, 3 letters), then piece 1 (i = 1, 2 letters), so the length is 5.
std::int64_t block_construction_length(std::int64_t goal) {
  if (goal <= 0) return 0;
  std::int64_t left = goal, length = 0;
  std::int64_t i = largest_within(goal, later_piece);
  // i only ever goes down, since what is left shrinks. It stops at 1 at the latest, because
  // later_piece(1) = 1 fits whenever left > 0.
  while (left > 0) {
    while (later_piece(i) > left) --i;
    length += i + 1;
    left -= static_cast<std::int64_t>(later_piece(i));
  }
  return length;
}

std::string zentrofa(const ZentrofaParams& p) {
  need(p.goal_min >= 0 && p.goal_min <= p.goal_max, "--goal-min and --goal-max need 0 <= goal-min <= goal-max");
  need(!p.bound || (*p.bound >= INT32_MIN && *p.bound <= INT32_MAX), "--bound must fit 32 bits");
  Random random(p.seed);
  std::int64_t goal = 0;
  if (p.shape == "boundary") {
    // Run lengths c whose boundaries can fall in range: the first run's value grows with c.
    const std::int64_t c_lo = std::max<std::int64_t>(1, largest_within(p.goal_min, [](wide c) { return later_piece(c); }));
    // The goal is widened before adding 1, as goal_max may be 2^63 - 1. For goals 5..9, c runs
    // over 2..5.
    const std::int64_t c_hi = std::max(c_lo, largest_within(static_cast<wide>(p.goal_max) + 1, first_run) + 1);
    std::vector<std::int64_t> found;
    // A drawn c may have no boundary in range, so it is redrawn up to 64 times; the first c with a
    // hit ends the search.
    for (int attempt = 0; attempt < 64 && found.empty(); ++attempt) {
      const wide c = random.between(c_lo, c_hi);
      for (wide base : {later_piece(c), first_run(c)})
        for (wide v : {base - 1, base, base + 1})
          if (v >= p.goal_min && v <= p.goal_max) found.push_back(static_cast<std::int64_t>(v));
    }
    // A range such as 40..45 lies between the boundaries 35 and 56 and holds no neighbour of
    // either, so the goal is drawn uniformly.
    goal = found.empty() ? random.between(p.goal_min, p.goal_max) : random.pick(found);
  } else {
    need(p.shape == "random", "--shape must be random or boundary");
    goal = random.between(p.goal_min, p.goal_max);
  }
  std::int64_t bound = 0;
  if (p.bound) {
    // A given bound is written as it stands, even if it is too short for the goal.
    bound = *p.bound;
  } else {
    // For goal 5 the construction takes 5 letters, so the bound is 5, 6 or 7.
    bound = std::min(kSamplerCapacity, block_construction_length(goal) + random.between(0, 2));
  }
  std::string text;
  put(text, goal);
  text += ' ';
  put(text, bound);
  text += '\n';
  return text;
}

// ---- tips -------------------------------------------------------------------------------------

namespace {

// A pair (a, b) with a + b = sum, both within [lo, hi] (which must allow it).
std::pair<std::int64_t, std::int64_t> split(Random& random, std::int64_t sum, std::int64_t lo, std::int64_t hi) {
  // a >= sum - hi keeps b at most hi, and a <= sum - lo keeps b at least lo. For sum 5 within
  // -3..3, a is 2 or 3.
  const std::int64_t a = random.between(std::max(lo, sum - hi), std::min(hi, sum - lo));
  return {a, sum - a};
}

// `count` distinct sums within [lo, hi], in shuffled order: one per stride of the range, O(count).
std::vector<std::int64_t> distinct_sums(Random& random, std::int64_t count, std::int64_t lo, std::int64_t hi) {
  need(count <= hi - lo + 1, "the range cannot hold that many distinct sums");
  std::vector<std::int64_t> sums;
  sums.reserve(static_cast<std::size_t>(count));
  // Must come before the division by count.
  if (count == 0) return sums;
  // Each sum comes from its own slot, so no two can meet. Four sums in -4..4 give stride 2 and
  // slots starting at -4, -2, 0 and 2; the remainder, here 4, is never drawn.
  const std::int64_t stride = (hi - lo + 1) / count;
  for (std::int64_t i = 0; i < count; ++i) sums.push_back(lo + i * stride + random.between(0, stride - 1));
  random.shuffle(sums);
  return sums;
}

}  // namespace

std::string tips(const TipsParams& p) {
  need(p.pairs >= 0 && p.pairs <= (std::int64_t{1} << 30) - 1, "--pairs must be within 0..1073741823");
  need(p.range >= 0 && p.range <= INT32_MAX, "--range must be within 0..2147483647");
  need(!p.distinct || *p.distinct >= 1, "--distinct must be 1 or more");
  need(!p.distinct || p.shape == "random" || p.shape == "distinct", "--distinct goes with --shape random or distinct");
  Random random(p.seed);
  const std::int64_t R = p.range;
  // Two values within -R..R reach every sum in -2R..2R; clipping that to 32 bits leaves only sums
  // that split can meet.
  const std::int64_t sum_lo = std::max<std::int64_t>(INT32_MIN, -2 * R), sum_hi = std::min<std::int64_t>(INT32_MAX, 2 * R);
  std::vector<std::int64_t> sums;  // one per pair, unless the shape draws values directly
  std::string text;
  text.reserve(static_cast<std::size_t>(16 + 24 * p.pairs));
  put(text, p.pairs);
  text += '\n';
  auto put_pair = [&text](std::int64_t a, std::int64_t b) {
    put(text, a);
    text += ' ';
    put(text, b);
    text += '\n';
  };
  if (p.distinct) {
    const std::int64_t kinds = std::min(*p.distinct, p.pairs);
    sums = distinct_sums(random, kinds, sum_lo, sum_hi);
    // Repeats are picked from this copy, not from the growing list, so earlier repeats do not
    // weight later picks. Each kind is already present once, which keeps the number of distinct
    // sums exactly `kinds`.
    const std::vector<std::int64_t> chosen = sums;
    while (static_cast<std::int64_t>(sums.size()) < p.pairs) sums.push_back(random.pick(chosen));
    random.shuffle(sums);
  } else if (p.shape == "distinct") {
    sums = distinct_sums(random, p.pairs, sum_lo, sum_hi);
  } else if (p.shape == "equal") {
    // The sum is drawn once and copied; the pairs still differ, as each is split on its own below.
    sums.assign(static_cast<std::size_t>(p.pairs), random.between(sum_lo, sum_hi));
  } else if (p.shape == "extremes") {
    for (std::int64_t k = 0; k < p.pairs; ++k) {
      const std::int64_t s = random.chance(1, 2) ? INT32_MIN + random.between(0, 15) : INT32_MAX - random.between(0, 15);
      const auto [a, b] = split(random, s, INT32_MIN, INT32_MAX);
      put_pair(a, b);
    }
    // These pairs are already written and `sums` is empty, so the common loop at the end is
    // skipped.
    return text;
  } else {
    need(p.shape == "random", "--shape must be random, distinct, equal or extremes");
    for (std::int64_t k = 0; k < p.pairs; ++k) {
      const std::int64_t a = random.between(-R, R);
      // The range of b is narrowed by a to keep the sum within 32 bits: with R = 2147483647 and a
      // = 2000000000, b is at most 147483647.
      put_pair(a, random.between(std::max(-R, INT32_MIN - a), std::min(R, INT32_MAX - a)));
    }
    return text;
  }
  for (std::int64_t s : sums) {
    const auto [a, b] = split(random, s, -R, R);
    put_pair(a, b);
  }
  return text;
}

// ---- kettrix ----------------------------------------------------------------------------------

std::string kettrix(const KettrixParams& p) {
  need(p.n >= 0 && p.n <= INT32_MAX, "--n must be within 0..2147483647");
  need(p.q >= 0 && p.q <= INT32_MAX, "--q must be within 0..2147483647");
  need(p.n > 0 || p.q == 0, "--q must be 0 when --n is 0 (no range fits)");
  need(p.range >= 0 && p.range <= INT32_MAX, "--range must be within 0..2147483647");
  need(p.shape == "random" || p.shape == "full" || p.shape == "point", "--shape must be random, full or point");
  Random random(p.seed);
  std::string text;
  // A value takes at most 11 characters and a separator. 16 per range fits positions of up to 7
  // digits; with longer ones the string may have to grow.
  text.reserve(static_cast<std::size_t>(24 + 12 * p.n + 16 * p.q));
  put(text, p.n);
  text += ' ';
  put(text, p.q);
  text += '\n';
  // All values are drawn before the first range, so changing q or the shape leaves a seed's values
  // as they were.
  for (std::int64_t i = 0; i < p.n; ++i) {
    if (i > 0) text += ' ';
    put(text, random.between(-p.range, p.range));
  }
  text += '\n';
  for (std::int64_t j = 0; j < p.q; ++j) {
    // Shape full keeps these ends, and draws nothing for its ranges.
    std::int64_t l = 1, r = p.n;
    if (p.shape == "point") {
      l = r = random.between(1, p.n);
    } else if (p.shape == "random") {
      l = random.between(1, p.n);
      r = random.between(1, p.n);
      if (l > r) std::swap(l, r);
    }
    put(text, l);
    text += ' ';
    put(text, r);
    text += '\n';
  }
  return text;
}

}  // namespace gen
