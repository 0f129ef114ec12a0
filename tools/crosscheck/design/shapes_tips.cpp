// tips' named shapes: the limit shapes and the structured extremes of the task's opening.
#include <cerrno>
#include <climits>
#include <cstdio>

#include "hash_buckets.h"
#include "shapes.h"

namespace xc {

using tools::Random;

namespace {

gen::TipsParams ends_early(std::uint64_t seed, Random& random, std::int64_t count) {
  gen::TipsParams p = pairs_of(seed, random.between(0, 50), "random");
  p.count = count;
  return p;
}

gen::TipsParams planted(std::uint64_t seed, Random& random, std::int64_t a, std::int64_t b) {
  gen::TipsParams p = pairs_of(seed, random.between(1, 2000), "random");
  p.planted = std::pair{a, b};
  return p;
}

// The contest's largest tips input: 10^6 pairs, every sum within 32 bits.
constexpr std::int64_t kContestPairs = 1000000;

// Sums piled into one bucket of the judge's hash containers (gen/hash_buckets.h): one test for each
// bucket count the probe names, 10^6 pairs, values over the whole 32-bit range. A contestant's
// std::unordered_set or unordered_map with the default hash scans one chain of tens of thousands
// of nodes for every pair (tens of seconds); the ordered set and the sort do not notice. No probe
// (no g++, or it failed): no such test, and one line on standard error says why.
void add_tips_collisions(std::vector<Limit>& t) {
  const gen::HashProbe& probe = gen::judge_hash_probe();
  if (!probe.failure.empty()) {
    std::fprintf(stderr, "%s: no hash-collision tips tests: %s\n", program_invocation_short_name, probe.failure.c_str());
    return;
  }
  for (const gen::CollisionTarget& target : gen::collision_targets(probe, kContestPairs, INT32_MIN, INT32_MAX))
    t.push_back({"hash collisions: " + target.label,
                 [target](std::uint64_t s, Random&) {
                   auto p = pairs_of(s, target.pairs, "hash-collide");
                   p.bucket = target.bucket, p.distinct = target.distinct, p.range = kInt32Max;
                   return TestParams{p};
                 },
                 true});
}

}  // namespace

// The formulas the tips programs compute, and where an intermediate value first passes 31, 32, 63
// and 64 bits within the contract (n <= 2^30 - 1 pairs, tips_set 2^31 - 1; values 32-bit):
//   a + b, formed in 64 bits and refused outside the 32-bit range: it passes 2^31 - 1 at 2^31 and
//     -2^31 at -2^31 - 1 (the edges below: a = +-2^30, b = a - 1, a, a + 1, where a 32-bit sum
//     wraps from one end of the range to the other), and reaches -2^32 at a = b = -2^31 and 2^32 - 2 at a = b =
//     2^31 - 1 (a 32-bit sum wraps to 0 and -2, which a slip would take for answers); one either
//     side is -2^32 + 1 and 2^32 - 3, the other side lies past the values. It never passes 33 bits.
//   4 n, the bytes of the sum array (64 bits): passes 2^31 at n = 2^29 and 2^32 at n = 2^30, past
//     the capacity ("n = 2^30" above); the edges at 2^29 state the count in a file that ends early,
//     so the array is allocated and the refusal names the missing pair.
//   the distinct count (at most n) and the token index 2 j (64 bits, passes 2^31 only in a file of
//     2^30 pairs, gigabytes): no edge within a sane input.
// The 4 n edges are costly: 2 GB of address space each, which a sanitized build pays for.
void add_tips_formula_edges(std::vector<Limit>& t) {
  // "around X": the sum lies within one of X.
  const auto pair_edge = [&t](const char* around, std::int64_t a, std::int64_t b) {
    t.push_back({std::string("formula edge: a + b around ") + around + ": pair " + grouped(a) + " " + grouped(b) + ", sum " + grouped(a + b),
                 [a, b](std::uint64_t s, Random& r) { return TestParams{planted(s, r, a, b)}; }});
  };
  const std::int64_t half = std::int64_t{1} << 30;
  for (int delta : {-1, 0, 1}) pair_edge("2^31", half, half + delta);
  for (int delta : {-1, 0, 1}) pair_edge("-2^31", -half, -half + delta);
  pair_edge("-2^32", INT32_MIN, INT32_MIN);
  pair_edge("-2^32", INT32_MIN, INT32_MIN + 1);
  pair_edge("2^32 - 2", INT32_MAX, INT32_MAX - 1);
  pair_edge("2^32 - 2", INT32_MAX, INT32_MAX);
  const std::int64_t first = std::int64_t{1} << 29;
  for (std::int64_t n = first - 1; n <= first + 1; ++n)
    t.push_back({"formula edge: 4 n bytes passes 2^31 at n = " + grouped(first) + ": n = " + grouped(n) + ", file ends early",
                 [n](std::uint64_t s, Random& r) {
                   gen::TipsParams p = pairs_of(s, r.between(0, 50), "random");
                   p.count = n;
                   return TestParams{p};
                 },
                 true});
}

// tips: sums at both 32-bit ends and one past; the counts at and past both capacities with a file
// that ends early; more than 65,536 distinct sums within tips_quadratic's cost class. The costly
// ones come last (n = 2^30 - 1 makes the array programs reserve 4 GB of address space, which a
// sanitized build pays for in shadow memory: about 12 s each).
const std::vector<Limit>& tips_limits() {
  static const std::vector<Limit> limits = {
      {"sums at both 32-bit ends", [](std::uint64_t s, Random& r) { return TestParams{pairs_of(s, r.between(2, 2000), "extremes")}; }},
      {"a sum past 32 bits", [](std::uint64_t s, Random& r) { return TestParams{pairs_of(s, r.between(1, 2000), "overflow")}; }},
      {"n = 2^30, file ends early", [](std::uint64_t s, Random& r) { return TestParams{ends_early(s, r, kTipsCapacity + 1)}; }},
      {"n = 2^31 - 1, file ends early", [](std::uint64_t s, Random& r) { return TestParams{ends_early(s, r, kInt32Max)}; }},
      {"n = 2^31, past 32 bits", [](std::uint64_t s, Random& r) { return TestParams{ends_early(s, r, kInt32Max + 1)}; }},
      {"n = 2^30 - 1, file ends early", [](std::uint64_t s, Random& r) { return TestParams{ends_early(s, r, kTipsCapacity)}; }},
      {"65,537 and more distinct sums",
       [](std::uint64_t s, Random& r) {
         auto p = pairs_of(s, r.between(65537, 67000), "distinct");
         p.range = kInt32Max;
         return TestParams{p};
       }},
  };
  return limits;
}

// tips: no pair and one; all sums equal; all values of one sign; n at powers of two; sums already
// ascending and already descending at 100,000 pairs (tips_quadratic's largest) and 1,000,000; the
// formula edges; sums in one bucket of the judge's hash containers (last: they probe the compiler).
const std::vector<Limit>& tips_extremes() {
  static const std::vector<Limit> table = [] {
    std::vector<Limit> t = {
        {"n = 0", [](std::uint64_t s, Random&) { return TestParams{pairs_of(s, 0, "random")}; }},
        {"n = 1", [](std::uint64_t s, Random& r) {
           auto p = pairs_of(s, 1, "random");
           p.range = pick_of(r, {0, 1000, kInt32Max});
           return TestParams{p};
         }},
        {"all sums equal", [](std::uint64_t s, Random& r) { return TestParams{pairs_of(s, r.between(1000, 100000), "equal")}; }},
        {"all values negative", [](std::uint64_t s, Random& r) {
           auto p = pairs_of(s, r.between(1000, 20000), "negative");
           p.range = pick_of(r, {1000, kInt32Max});
           return TestParams{p};
         }},
        {"all values positive", [](std::uint64_t s, Random& r) {
           auto p = pairs_of(s, r.between(1000, 20000), "positive");
           p.range = pick_of(r, {1000, kInt32Max});
           return TestParams{p};
         }},
    };
    add_power_sizes(t, "n = ", [](std::uint64_t s, Random& r, std::int64_t n) {
      auto p = pairs_of(s, n, "random");
      p.range = pick_of(r, {1000, 1000000, 1000000000});
      return p;
    });
    for (std::int64_t n : {100000, 1000000})
      for (const char* order : {"ascending", "descending"})
        t.push_back({std::string(order) + " sums, n = " + grouped(n),
                     [order, n](std::uint64_t s, Random&) {
                       auto p = pairs_of(s, n, order);
                       p.range = kInt32Max;
                       return TestParams{p};
                     },
                     true});
    add_tips_formula_edges(t);
    add_tips_collisions(t);
    return t;
  }();
  return table;
}
}  // namespace xc
