// tips' named shapes: the limit shapes and the structured extremes of the task's opening.
#include "shapes.h"

namespace xc {

using tools::Random;

namespace {

gen::TipsParams ends_early(std::uint64_t seed, Random& random, std::int64_t count) {
  gen::TipsParams p = pairs_of(seed, random.between(0, 50), "random");
  p.count = count;
  return p;
}

}  // namespace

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
}  // namespace xc
