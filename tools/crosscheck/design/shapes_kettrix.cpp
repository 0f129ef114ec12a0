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

gen::KettrixParams total_of(std::uint64_t seed, std::int64_t n, std::int64_t q, __int128 total) {
  gen::KettrixParams p = positions_of(seed, n, q, "full");
  p.total = total;
  return p;
}

// The fewest ranges q >= 2 (at most 1,000) that divide `product` into a 32-bit value; 0 when none
// does (2^31 - 1 and -2^31 + 1 are prime).
std::int64_t fewest_ranges(__int128 product) {
  for (std::int64_t q = 2; q <= 1000; ++q)
    if (product % q == 0 && product / q >= INT32_MIN && product / q <= INT32_MAX) return q;
  return 0;
}

// n and q in 1,000..20,000, 5% of the ranges reversed. q is drawn first: the tests of every seed
// depend on that order.
gen::KettrixParams mid_sized(std::uint64_t seed, Random& random) {
  const std::int64_t q = random.between(1000, 20000), n = random.between(1000, 20000);
  return positions_of(seed, n, q, "random", 5);
}

}  // namespace

// The formulas the kettrix programs compute, and where an intermediate value first passes 31, 32,
// 63 and 64 bits within the contract (n <= 131,075, q <= 2^31 - 1, values 32-bit):
//   the paired total, the sum of value x count over the ranks (128 bits in every program and the
//     reference): its magnitude reaches n q 2^31, about 2^78, so it passes +-2^31, +-2^32, +-2^63
//     and +-2^64 within the contract. The edges below hit each of those totals and one either side
//     exactly (gen's `total`: q - 1 full ranges and one range 1..1). A total of 2^63 needs a range
//     length of n (q - 1) >= 2^32 (values below 2^31), 2^64 twice that: at n = 100,498, q is about
//     42,800 and 85,600; kettrix_naive (range length <= 5e9) takes the first and skips the second.
//   one product count x value (64 bits): |count x value| <= 2^31 (2^31 - 1) < 2^62, so it passes
//     2^31 and 2^32 (most random tests, and the edges below: the top value v covered q times, q v
//     at and one either side of +-2^31 and +-2^32, the fewest q >= 2 dividing it; 2^31 - 1 and
//     -2^31 + 1 are prime, so only the total edges hit them) but never 2^63.
//   coverage counts, kettrix_diff's running sum and kettrix_segtree's node marks (32 bits): within
//     -q..q, q <= 2^31 - 1, so they never pass 31 bits; q = 2^31 is refused ("q = 2^31" above).
//   kettrix_segtree's node indices: at most 393,217 at n = 131,075 (19 bits); the index of a
//     token in a refusal, n + 2 j (64 bits), passes 2^31 only in a file of 2^30 ranges (gigabytes),
//     and a file that ends early names a small index: no edge within a sane input.
// All of them come after the limit shapes (marked costly), so a short budget still reaches the
// capacities first; the totals past 2^63 are costly indeed: 100,498 values over 43,000 to 86,000
// full ranges.
void add_kettrix_formula_edges(std::vector<Limit>& t) {
  for (int bits : {31, 32, 63, 64})
    for (int sign : {1, -1})
      for (int delta : {-1, 0, 1}) {
        const __int128 total = sign * (static_cast<__int128>(1) << bits) + delta;
        const std::string label = std::string("formula edge: the paired total passes ") + (sign < 0 ? "-" : "") + "2^" +
                                  std::to_string(bits) + ": total " + grouped_wide(total);
        if (bits < 63) {
          t.push_back({label,
                       [total](std::uint64_t s, Random& r) {
                         const std::int64_t q = r.between(2, 2000), n = r.between(2, 2000);  // q first: the test depends on it
                         return TestParams{total_of(s, n, q, total)};
                       },
                       true});
          continue;
        }
        // The values average about 2^31 - 2^21 in magnitude: q - 1 = |total| / (n (2^31 - 2^21)).
        const __int128 magnitude = total < 0 ? -total : total;
        const auto q = static_cast<std::int64_t>(magnitude / (static_cast<__int128>(kDiffCapacity) * (kInt32Max + 1 - (1 << 21)))) + 2;
        t.push_back({label, [total, q](std::uint64_t s, Random&) { return TestParams{total_of(s, kDiffCapacity, q, total)}; }, true});
      }
  // Two positions: q - 1 full ranges and one range 1..1 give the value v counts q, the other value
  // w = v - d (0 <= d <= 2q - 2, so the total construction keeps v on top) q - 1.
  for (int bits : {31, 32})
    for (int sign : {1, -1})
      for (int delta : {-1, 0, 1}) {
        const __int128 product = sign * (static_cast<__int128>(1) << bits) + delta;
        const std::int64_t q = fewest_ranges(product);
        if (q == 0) continue;
        const auto v = static_cast<std::int64_t>(product / q);
        t.push_back({std::string("formula edge: count x value passes ") + (sign < 0 ? "-" : "") + "2^" + std::to_string(bits) + ": value " +
                         grouped(v) + " covered " + grouped(q) + " times = " + grouped_wide(product),
                     [product, q, v](std::uint64_t s, Random& r) {
                       const std::int64_t w = std::max<std::int64_t>(INT32_MIN, v - r.between(0, 2 * q - 2));
                       return TestParams{total_of(s, 2, q, product + static_cast<__int128>(q - 1) * w)};
                     },
                     true});
      }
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
         const std::int64_t q = r.between(0, 20), n = r.between(1, 50);  // q first: the test depends on it
         auto p = positions_of(s, n, q, "random", 20);
         p.count = kInt32Max;
         return TestParams{p};
       }},
      {"q = 2^31, past 32 bits",
       [](std::uint64_t s, Random& r) {
         const std::int64_t q = r.between(0, 20), n = r.between(1, 50);  // q first: the test depends on it
         auto p = positions_of(s, n, q, "random", 20);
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
           auto p = mid_sized(s, r);
           p.values = "equal";
           return TestParams{p};
         }},
        {"all values negative", [](std::uint64_t s, Random& r) {
           auto p = mid_sized(s, r);
           p.values = "negative", p.range = kInt32Max;
           return TestParams{p};
         }},
        {"all values positive", [](std::uint64_t s, Random& r) {
           auto p = mid_sized(s, r);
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
    add_kettrix_formula_edges(t);
    return t;
  }();
  return table;
}
}  // namespace xc
