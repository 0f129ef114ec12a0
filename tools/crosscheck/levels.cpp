// Test sizes of the cross-checker: the input forms, limit shapes, structured extremes and size
// levels of each task, the generator parameters of one test, the same test made smaller for
// shrinking, and the gen_* command that writes it. See levels.h for the order of a stream.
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

namespace xc {
namespace {

using programs::Task;
using tools::Random;

constexpr std::int64_t kBlocksReach = programs::kBlocksTableReach;  // 20,834,208,345,500,056
constexpr std::int64_t kInt32Max = programs::kInt32Max;
constexpr std::int64_t kTipsCapacity = 1073741823;                  // 2^30 - 1 sums
constexpr std::int64_t kLettersFor63 = 3810779;  // the fewest N with (N-1)N(N+1)/6 >= 2^63 - 1
constexpr std::int64_t kDiffCapacity = 100498, kNaiveCapacity = 100499, kSegtreeCapacity = 131075;

// Mostly small, every 16th test the largest level.
constexpr int kCycle[16] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 2, 2, 2, 3};

std::int64_t pick_of(Random& random, std::initializer_list<std::int64_t> values) {
  return *(values.begin() + random.between(0, static_cast<std::int64_t>(values.size()) - 1));
}

// One named shape (a limit shape or a structured extreme): its label and its parameters for a
// test's seed (the random source is derived from the seed, apart from the generator's own).
// `costly`: a structured extreme that comes after the limit shapes.
struct Limit {
  std::string label;
  std::function<TestParams(std::uint64_t seed, Random& random)> make;
  bool costly = false;
};

// 1,024 as "1,024".
std::string grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > (digits[0] == '-' ? 1 : 0); at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The sizes at powers of two from 1,024 to 131,072 and one either side of 1,024, 65,536 (16-bit
// counts) and 131,072; the cheap ones (up to 16,384) come before the limit shapes.
constexpr std::int64_t kPowerSizes[] = {1023, 1024, 1025, 2048, 4096, 8192, 16384, 32768, 65535, 65536, 65537, 131071, 131072, 131073};
bool costly_size(std::int64_t size) { return size > 16384; }

// One named shape for each size of kPowerSizes: `label` + size (grouped), made by `make`.
template <class Make>
void add_power_sizes(std::vector<Limit>& table, const std::string& label, Make make) {
  for (std::int64_t size : kPowerSizes)
    table.push_back({label + grouped(size), [make, size](std::uint64_t s, Random& r) { return TestParams{make(s, r, size)}; },
                     costly_size(size)});
}

gen::BucketsParams buckets_of(std::uint64_t seed, int items, std::int64_t ops, const char* shape, int crowd = 32) {
  gen::BucketsParams p;
  p.seed = seed, p.items = items, p.ops = ops, p.shape = shape, p.crowd = crowd;
  return p;
}

// buckets: items at and past 55 and 57; a cell of 32 or more; m at and past 2^31 - 1 with a file
// that ends early; more than 65,536 operations (last: the costliest in a sanitized build). The walk
// of 131,073 operations ends home, and its first 131,073 mod 65,536 = 1 cannot: a 16-bit count of
// operations answers wrong.
const std::vector<Limit>& buckets_limits() {
  static const std::vector<Limit> limits = {
      {"55 items", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 55, r.between(20, 40), "random")}; }},
      {"56 items", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 56, r.between(60, 80), "crowded", 40)}; }},
      {"57 items", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 57, r.between(20, 40), "random")}; }},
      {"58 items", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 58, r.between(60, 80), "walk")}; }},
      {"32 items in one cell",
       [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, static_cast<int>(r.between(32, 40)), r.between(40, 60), "crowded", 32)}; }},
      {"55 items in one cell", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 55, r.between(55, 70), "crowded", 55)}; }},
      {"m = 2^31 - 1, file ends early",
       [](std::uint64_t s, Random& r) {
         auto p = buckets_of(s, 3, r.between(0, 5), "walk");
         p.count = kInt32Max;
         return TestParams{p};
       }},
      {"m = 2^31, past 32 bits",
       [](std::uint64_t s, Random& r) {
         auto p = buckets_of(s, 3, r.between(0, 5), "walk");
         p.count = kInt32Max + 1;
         return TestParams{p};
       }},
      {"70,000 operations", [](std::uint64_t s, Random&) { return TestParams{buckets_of(s, 3, 70000, "walk")}; }},
      {"131,073 operations", [](std::uint64_t s, Random&) { return TestParams{buckets_of(s, 3, 131073, "walk")}; }},
  };
  return limits;
}

gen::ZentrofaParams goal_of(std::uint64_t seed, std::int64_t goal, std::optional<std::int64_t> bound = std::nullopt) {
  gen::ZentrofaParams p;
  p.seed = seed, p.goal_min = goal, p.goal_max = goal, p.bound = bound;
  return p;
}

// The highest score of N letters as a 64-bit goal (N <= 3,810,778).
std::int64_t highest(std::int64_t letters) { return static_cast<std::int64_t>(gen::highest_score(letters)); }

// zentrofa: goals at and past each program's capacity and the blocks tables' end; the highest
// score of N letters and one above it; N at its capacity, past it and past 32 bits; the largest
// goal; a negative one.
const std::vector<Limit>& zentrofa_limits() {
  static const std::vector<Limit> limits = {
      {"goal 100", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100)}; }},
      {"goal 101", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 101)}; }},
      {"goal 100,000", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100000)}; }},
      {"goal 100,001", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100001)}; }},
      {"goal at the tables' end", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, kBlocksReach - 1)}; }},
      {"goal past the tables", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, kBlocksReach)}; }},
      {"highest score of N letters",
       [](std::uint64_t s, Random& r) {
         const std::int64_t n = r.between(2, 3000);
         return TestParams{goal_of(s, highest(n), n)};
       }},
      {"one above the highest score of N letters",
       [](std::uint64_t s, Random& r) {
         const std::int64_t n = r.between(2, 3000);
         return TestParams{goal_of(s, highest(n) + 1, n)};
       }},
      {"highest score of 100,009 letters", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100009), 100009)}; }},
      {"one above the highest score of 100,009 letters",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100009) + 1, 100009)}; }},
      {"highest score of 100,010 letters", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100010), 100010)}; }},
      {"goal 2^63 - 1, the fewest letters that reach it", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, INT64_MAX, kLettersFor63)}; }},
      {"goal near 2^63 - 1", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, INT64_MAX - r.between(1, 1 << 20))}; }},
      {"bound 2^31 - 1", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, r.between(0, 1000000), kInt32Max)}; }},
      {"bound 2^31, past 32 bits", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, r.between(0, 1000), kInt32Max + 1)}; }},
      {"goal 1, bound 1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1, 1)}; }},
      {"goal -1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, -1)}; }},
  };
  return limits;
}

gen::TipsParams pairs_of(std::uint64_t seed, std::int64_t pairs, const char* shape) {
  gen::TipsParams p;
  p.seed = seed, p.pairs = pairs, p.shape = shape;
  return p;
}

gen::TipsParams ends_early(std::uint64_t seed, Random& random, std::int64_t count) {
  gen::TipsParams p = pairs_of(seed, random.between(0, 50), "random");
  p.count = count;
  return p;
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

gen::KettrixParams positions_of(std::uint64_t seed, std::int64_t n, std::int64_t q, const char* shape, int reversed = 0) {
  gen::KettrixParams p;
  p.seed = seed, p.n = n, p.q = q, p.shape = shape, p.reversed = reversed;
  return p;
}

gen::KettrixParams extreme_total(std::uint64_t seed, std::int64_t n, std::int64_t q, const char* values) {
  gen::KettrixParams p = positions_of(seed, n, q, "full");
  p.values = values;
  return p;
}

// kettrix: n at and past every capacity, with reversed ranges mixed in; totals past +2^63 and
// -2^63 (extreme values over full ranges: q * n * 2^31 > 2^63 from q = 42,736 at n = 100,498); q at
// and past 2^31 - 1 with a file that ends early.
const std::vector<Limit>& kettrix_limits() {
  static const std::vector<Limit> limits = {
      {"n = 100,498", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, kDiffCapacity, r.between(10000, 20000), "random", 20)}; }},
      {"n = 100,499", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, kNaiveCapacity, r.between(20000, 50000), "short", 20)}; }},
      {"n = 100,500", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, kNaiveCapacity + 1, r.between(20000, 50000), "short", 20)}; }},
      {"n = 131,075", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, kSegtreeCapacity, r.between(10000, 20000), "random", 20)}; }},
      {"n = 131,076", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, kSegtreeCapacity + 1, r.between(0, 100), "random", 20)}; }},
      {"total past 2^63", [](std::uint64_t s, Random& r) { return TestParams{extreme_total(s, kDiffCapacity, r.between(43000, 50000), "top")}; }},
      {"total past -2^63", [](std::uint64_t s, Random& r) { return TestParams{extreme_total(s, kDiffCapacity, r.between(43000, 50000), "bottom")}; }},
      {"total past 2^63 at n = 131,075",
       [](std::uint64_t s, Random& r) { return TestParams{extreme_total(s, kSegtreeCapacity, r.between(33000, 40000), "top")}; }},
      {"q = 2^31 - 1, file ends early",
       [](std::uint64_t s, Random& r) {
         auto p = positions_of(s, r.between(1, 50), r.between(0, 20), "random", 20);
         p.count = kInt32Max;
         return TestParams{p};
       }},
      {"q = 2^31, past 32 bits",
       [](std::uint64_t s, Random& r) {
         auto p = positions_of(s, r.between(1, 50), r.between(0, 20), "random", 20);
         p.count = kInt32Max + 1;
         return TestParams{p};
       }},
  };
  return limits;
}

const std::vector<Limit>& limits_of(Task task) {
  switch (task) {
    case Task::buckets: return buckets_limits();
    case Task::zentrofa: return zentrofa_limits();
    case Task::tips: return tips_limits();
    case Task::kettrix: break;
  }
  return kettrix_limits();
}

// ---- the structured extremes --------------------------------------------------------------------

// buckets: no items, with and without operations; one item; no operations at the capacity; every
// item alike; m at powers of two (3 to 5 items on a walk that ends home).
const std::vector<Limit>& buckets_extremes() {
  static const std::vector<Limit> table = [] {
    std::vector<Limit> t = {
        {"n = 0, m = 0", [](std::uint64_t s, Random&) { return TestParams{buckets_of(s, 0, 0, "random")}; }},
        {"n = 0, m > 0", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 0, r.between(1, 6), "random")}; }},
        {"n = 1, m = 0", [](std::uint64_t s, Random&) { return TestParams{buckets_of(s, 1, 0, "random")}; }},
        {"n = 1", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 1, r.between(1, 8), "walk")}; }},
        {"m = 0, 55 items", [](std::uint64_t s, Random&) { return TestParams{buckets_of(s, 55, 0, "random")}; }},
        {"all 55 items alike", [](std::uint64_t s, Random& r) { return TestParams{buckets_of(s, 55, r.between(30, 60), "alike")}; }},
    };
    add_power_sizes(t, "m = ", [](std::uint64_t s, Random& r, std::int64_t m) { return buckets_of(s, static_cast<int>(r.between(3, 5)), m, "walk"); });
    return t;
  }();
  return table;
}

// The score of a later run of c letters, c(c+1)(c+2)/6: one block of the block construction.
std::int64_t block_score(std::int64_t c) { return c * (c + 1) * (c + 2) / 6; }

// zentrofa: goals 0 and 1 (with a bound they fill exactly, and 0 with the lowest bound), the lowest
// goal; a block's score and one either side; an answer that fills its bound exactly; the highest
// score of 1,024, 65,536 and 131,072 letters at that bound.
const std::vector<Limit>& zentrofa_extremes() {
  static const std::vector<Limit> table = {
      {"goal 0", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0)}; }},
      {"goal 0, bound 0", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0, 0)}; }},
      {"goal 0, bound -2^31", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0, INT32_MIN)}; }},
      {"goal 1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1)}; }},
      {"goal 1, bound 2", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1, 2)}; }},
      {"goal -2^63", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, INT64_MIN)}; }},
      {"a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)))}; }},
      {"one below a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)) - 1)}; }},
      {"one above a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)) + 1)}; }},
      {"an answer that fills the bound exactly",
       [](std::uint64_t s, Random& r) {
         const std::int64_t goal = r.between(1000, 1000000000);
         return TestParams{goal_of(s, goal, gen::block_construction_length(goal))};
       }},
      {"highest score of 1,024 letters, bound 1,024", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(1024), 1024)}; }},
      {"highest score of 65,536 letters, bound 65,536",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(65536), 65536)}; }, true},
      {"highest score of 131,072 letters, bound 131,072",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(131072), 131072)}; }, true},
  };
  return table;
}

// tips: no pair and one; all sums equal; all values of one sign; n at powers of two; sums already
// ascending and already descending at 100,000 pairs (tips_quadratic's largest) and 1,000,000.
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
    return t;
  }();
  return table;
}

// kettrix: no position and one, no range; all values equal; all of one sign with both ends of that
// sign's 32-bit range; n at powers of two; values already ascending and already descending at the
// principal program's capacity.
const std::vector<Limit>& kettrix_extremes() {
  static const std::vector<Limit> table = [] {
    std::vector<Limit> t = {
        {"n = 0, q = 0", [](std::uint64_t s, Random&) { return TestParams{positions_of(s, 0, 0, "random")}; }},
        {"n = 1, q = 0", [](std::uint64_t s, Random&) { return TestParams{positions_of(s, 1, 0, "random")}; }},
        {"n = 1", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, 1, r.between(1, 6), "random")}; }},
        {"q = 0", [](std::uint64_t s, Random& r) { return TestParams{positions_of(s, r.between(2, kDiffCapacity), 0, "random")}; }},
        {"all values equal", [](std::uint64_t s, Random& r) {
           auto p = positions_of(s, r.between(1000, 20000), r.between(1000, 20000), "random", 5);
           p.values = "equal";
           return TestParams{p};
         }},
        {"all values negative", [](std::uint64_t s, Random& r) {
           auto p = positions_of(s, r.between(1000, 20000), r.between(1000, 20000), "random", 5);
           p.values = "negative", p.range = kInt32Max;
           return TestParams{p};
         }},
        {"all values positive", [](std::uint64_t s, Random& r) {
           auto p = positions_of(s, r.between(1000, 20000), r.between(1000, 20000), "random", 5);
           p.values = "positive", p.range = kInt32Max;
           return TestParams{p};
         }},
    };
    add_power_sizes(t, "n = ", [](std::uint64_t s, Random& r, std::int64_t n) { return positions_of(s, n, r.between(1000, 20000), "random", 5); });
    for (const char* order : {"ascending", "descending"})
      t.push_back({std::string("values ") + order + ", n = 100,498",
                   [order](std::uint64_t s, Random& r) {
                     auto p = positions_of(s, kDiffCapacity, r.between(150000, 200000), "random");
                     p.values = order;
                     return TestParams{p};
                   },
                   true});
    return t;
  }();
  return table;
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
    case Task::buckets:
      return buckets_of(seed, static_cast<int>(random.between(8, 9) + 10 * random.between(0, 1)), random.between(8, 30),
                        random.chance(1, 2) ? "walk" : "random");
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
  gen::KettrixParams p = positions_of(seed, random.between(8, 200), random.between(8, 300), "random", static_cast<int>(pick_of(random, {0, 20})));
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

// ---- shrinking and describing -------------------------------------------------------------------

namespace {

// Smaller values of one size, most reduced first, all below `value` and at least `floor`.
// The distance is taken in unsigned arithmetic: a goal of -2^63 and a floor of 0 are 2^63 apart.
std::vector<std::int64_t> reductions(std::int64_t value, std::int64_t floor) {
  std::vector<std::int64_t> out;
  if (value <= floor) return out;
  const std::uint64_t span = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(floor);  // exact, > 0
  for (const std::uint64_t step : {std::uint64_t{0}, span / 8, span / 2, span - 1}) {
    const auto v = static_cast<std::int64_t>(static_cast<std::uint64_t>(floor) + step);  // floor <= v < value
    if (out.empty() || out.back() != v) out.push_back(v);
  }
  return out;
}

// Copies of `p` with one field lowered to each of its reductions.
template <class P, class Field>
void add_reductions(std::vector<TestParams>& out, const P& p, Field P::*field, std::int64_t floor) {
  for (std::int64_t v : reductions(static_cast<std::int64_t>(p.*field), floor)) {
    P smaller = p;
    smaller.*field = static_cast<Field>(v);
    out.push_back(smaller);
  }
}

// The stated count lowered towards the records that follow; leaves a count equal to them out.
template <class P>
void add_count_reductions(std::vector<TestParams>& out, const P& p, std::int64_t records) {
  if (!p.count) return;
  for (std::int64_t v : reductions(*p.count, records)) {
    P smaller = p;
    smaller.count = v;
    out.push_back(smaller);
  }
}

void tips_reductions(std::vector<TestParams>& out, const gen::TipsParams& t) {
  add_reductions(out, t, &gen::TipsParams::pairs, t.shape == "overflow" ? 1 : 0);
  add_count_reductions(out, t, t.pairs);
  if (t.distinct)
    for (std::int64_t kinds : reductions(*t.distinct, 1)) {
      gen::TipsParams smaller = t;
      smaller.distinct = kinds;
      out.push_back(smaller);
    }
  if (t.shape == "extremes" || t.shape == "overflow") return;
  const bool one_sign = t.shape == "negative" || t.shape == "positive";
  const bool all_distinct = t.shape == "distinct" || t.shape == "ascending" || t.shape == "descending";
  for (std::int64_t range : reductions(t.range, one_sign ? 1 : 0)) {
    gen::TipsParams smaller = t;
    smaller.range = range;
    if ((all_distinct || t.distinct) && 2 * range + 1 < std::min(t.pairs, t.distinct.value_or(t.pairs))) continue;
    out.push_back(smaller);
  }
}

}  // namespace

std::vector<TestParams> smaller_params(const TestParams& params) {
  std::vector<TestParams> out;
  // A test in an input form: first the canonical text of the same test, so that a failure that does
  // not turn on the form shrinks to plain text; one that does keeps its form through what follows.
  if (!std::visit([](const auto& p) { return p.form.empty(); }, params)) {
    TestParams plain = params;
    std::visit([](auto& p) { p.form.clear(); }, plain);
    out.push_back(plain);
  }
  if (const auto* b = std::get_if<gen::BucketsParams>(&params)) {
    add_reductions(out, *b, &gen::BucketsParams::ops, 0);
    add_count_reductions(out, *b, b->ops);
    if (b->shape != "largest") add_reductions(out, *b, &gen::BucketsParams::items, b->shape == "crowded" ? b->crowd : 0);
    if (b->shape == "crowded") add_reductions(out, *b, &gen::BucketsParams::crowd, 1);
  } else if (const auto* z = std::get_if<gen::ZentrofaParams>(&params)) {
    // A highest-score window keeps N = 2 (score 1) inside, so that it never runs empty.
    const bool window = z->shape == "highest" && !z->bound;
    if (z->shape != "highest" || window)
      for (std::int64_t hi : reductions(z->goal_max, window ? 1 : std::min<std::int64_t>(z->goal_min, 0))) {
        gen::ZentrofaParams smaller = *z;
        smaller.goal_max = hi, smaller.goal_min = window ? 0 : std::min(z->goal_min, hi);
        out.push_back(smaller);
      }
  } else if (const auto* t = std::get_if<gen::TipsParams>(&params)) {
    tips_reductions(out, *t);
  } else if (const auto* k = std::get_if<gen::KettrixParams>(&params)) {
    add_reductions(out, *k, &gen::KettrixParams::q, 0);
    add_count_reductions(out, *k, k->q);
    add_reductions(out, *k, &gen::KettrixParams::n, 1);
    if (k->values == "uniform") add_reductions(out, *k, &gen::KettrixParams::range, 0);
  }
  return out;
}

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
           (t->distinct ? " --distinct " + number(*t->distinct) : "") + " --range " + number(t->range) + count(t->count);
  const auto& k = std::get<gen::KettrixParams>(params);
  return "gen_kettrix --seed " + std::to_string(k.seed) + " --n " + number(k.n) + " --q " + number(k.q) + " --shape " + k.shape +
         " --range " + number(k.range) + (k.values != "uniform" ? " --values " + k.values : "") +
         (k.reversed > 0 ? " --reversed " + number(k.reversed) : "") + count(k.count);
}

}  // namespace

std::string describe(const TestParams& params) {
  const std::string form = std::visit([](const auto& p) { return p.form; }, params);
  return describe_canonical(params) + (form.empty() ? "" : " --form " + form);
}

}  // namespace xc
