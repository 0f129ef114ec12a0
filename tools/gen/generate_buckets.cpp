// The buckets generator; see generate.h. Time and memory are linear in items + ops.
#include <utility>
#include <vector>

#include "generate.h"
#include "random.h"
#include "text.h"

namespace gen {
namespace {

using tools::Random;
using Operations = std::vector<std::pair<int, int>>;

std::string buckets_text(const std::vector<int>& bucket, const std::vector<int>& colour, const Operations& ops,
                         std::int64_t stated_ops) {
  std::string text;
  text.reserve(24 + 4 * bucket.size() + 4 * ops.size());
  put(text, static_cast<std::int64_t>(bucket.size()));
  text += ' ';
  put(text, stated_ops);
  text += '\n';
  for (const auto* list : {&bucket, &colour}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) text += ' ';
      put(text, (*list)[i]);
    }
    text += '\n';
  }
  for (const auto& [x, y] : ops) put_pair(text, x, y);
  return text;
}

int any_bucket(Random& random) { return static_cast<int>(random.between(1, 3)); }

// A bucket other than `b`, uniformly.
int other_bucket(Random& random, int b) {
  const int step = static_cast<int>(random.between(1, 2));
  return (b - 1 + step) % 3 + 1;
}

// `count` uniform operations: most lists of them empty some bucket early ("NO").
Operations uniform_operations(Random& random, std::int64_t count) {
  Operations ops;
  ops.reserve(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k) {
    const int y = any_bucket(random), x = any_bucket(random);  // y first: the files of every seed depend on it
    ops.emplace_back(x, y);
  }
  return ops;
}

// A walk of `count` operations that follows one actual placement `at` of the items, so every
// operation can be carried out. Each step either sends a misplaced item home, with a chance that
// rises from 0 to 1 along the walk, or moves a random item to a random bucket. With `finish`, the
// walk sends items home whenever the steps left would not be enough otherwise, so it ends with every
// item home if it started with at most `count` misplaced. O(count * items).
Operations walk(Random& random, std::vector<int> at, const std::vector<int>& colour, std::int64_t count, bool finish) {
  Operations ops;
  ops.reserve(static_cast<std::size_t>(count));
  const auto items = static_cast<std::int64_t>(at.size());
  std::vector<std::size_t> misplaced;
  for (std::int64_t k = 0; k < count; ++k) {
    misplaced.clear();
    for (std::size_t i = 0; i < at.size(); ++i)
      if (at[i] != colour[i]) misplaced.push_back(i);
    const auto left = count - k, wrong = static_cast<std::int64_t>(misplaced.size());
    const bool forced = finish && wrong >= left - 1;
    if (wrong > 0 && (forced || random.chance(k + 1, count))) {
      const std::size_t i = random.pick(misplaced);
      ops.emplace_back(at[i], colour[i]);
      at[i] = colour[i];
    } else if (items > 0 && forced) {  // everything is home: an item moved within its bucket stays there
      const int b = at[static_cast<std::size_t>(random.between(0, items - 1))];
      ops.emplace_back(b, b);
    } else if (items > 0) {
      const auto i = static_cast<std::size_t>(random.between(0, items - 1));
      const int y = any_bucket(random);
      ops.emplace_back(at[i], y);
      at[i] = y;
    } else {
      const int y = any_bucket(random), x = any_bucket(random);  // y first, as above
      ops.emplace_back(x, y);
    }
  }
  return ops;
}

// The items at home, spread over the three colours as evenly as they go, the larger counts last
// (55: 18, 18, 19), and the six moves between buckets in turn: with 55 items the largest reachable
// set, 19,285 members after 90 operations.
std::string largest(const BucketsParams& p) {
  need(p.items >= 0 && p.items <= 1000, "--items must be within 0..1000");
  std::vector<int> bucket, colour;
  for (int c = 1; c <= 3; ++c)
    for (int i = 0; i < p.items / 3 + (p.items % 3 > 3 - c ? 1 : 0); ++i) bucket.push_back(c), colour.push_back(c);
  const std::pair<int, int> cycle[6] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}};
  Operations ops;
  ops.reserve(static_cast<std::size_t>(p.ops));
  for (std::int64_t k = 0; k < p.ops; ++k) ops.push_back(cycle[k % 6]);
  return buckets_text(bucket, colour, ops, stated_count(p.count, p.ops, "--count"));
}

std::string canonical(const BucketsParams& p) {
  need(p.ops >= 0 && p.ops <= 100000000, "--ops must be within 0..100000000");
  if (p.shape == "largest") return largest(p);
  need(p.shape == "random" || p.shape == "walk" || p.shape == "crowded" || p.shape == "alike",
       "--shape must be random, walk, crowded, alike or largest");
  need(p.items >= 0 && p.items <= 1000, "--items must be within 0..1000");
  Random random(p.seed);
  const auto items = static_cast<std::size_t>(p.items);
  std::vector<int> bucket(items), colour(items);
  if (p.shape == "crowded") {
    need(p.crowd >= 1 && p.crowd <= p.items, "--crowd must be within 1..items");
    const int crowd_colour = any_bucket(random), crowd_bucket = other_bucket(random, crowd_colour);
    for (std::size_t i = 0; i < items; ++i) {
      const bool in_crowd = i < static_cast<std::size_t>(p.crowd);
      colour[i] = in_crowd ? crowd_colour : any_bucket(random);
      bucket[i] = in_crowd ? crowd_bucket : other_bucket(random, crowd_bucket);
    }
    std::vector<std::size_t> order(items);
    for (std::size_t i = 0; i < items; ++i) order[i] = i;
    random.shuffle(order);
    std::vector<int> b2(items), c2(items);
    for (std::size_t i = 0; i < items; ++i) b2[i] = bucket[order[i]], c2[i] = colour[order[i]];
    bucket.swap(b2), colour.swap(c2);
  } else if (p.shape == "alike") {
    const int alike_bucket = any_bucket(random), alike_colour = any_bucket(random);
    bucket.assign(items, alike_bucket);
    colour.assign(items, alike_colour);
  } else {
    for (std::size_t i = 0; i < items; ++i) {
      bucket[i] = any_bucket(random);
      colour[i] = any_bucket(random);
      if (p.shape == "walk") bucket[i] = other_bucket(random, colour[i]);
    }
  }
  const std::int64_t stated = stated_count(p.count, p.ops, "--count");
  if (p.shape == "random" && random.chance(1, 3))
    return buckets_text(bucket, colour, uniform_operations(random, p.ops), stated);
  return buckets_text(bucket, colour, walk(random, bucket, colour, p.ops, p.shape != "random"), stated);
}

}  // namespace

std::string buckets(const BucketsParams& p) { return in_form(canonical(p), p.form, p.seed); }

}  // namespace gen
