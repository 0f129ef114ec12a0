// kettrix' named shapes: the limit shapes and the structured extremes of the task's opening.
#include "shapes.h"

namespace xc {

using tools::Random;

namespace {

gen::KettrixParams extreme_total(std::uint64_t seed, std::int64_t n, std::int64_t q, const char* values) {
  gen::KettrixParams p = positions_of(seed, n, q, "full");
  p.values = values;
  return p;
}

}  // namespace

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
}  // namespace xc
