// buckets' named shapes: the limit shapes and the structured extremes of the task's opening.
#include "shapes.h"

namespace xc {

using tools::Random;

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
       [](std::uint64_t s, Random& r) {
         const std::int64_t ops = r.between(40, 60), items = r.between(32, 40);  // in this order: the test depends on it
         return TestParams{buckets_of(s, static_cast<int>(items), ops, "crowded", 32)};
       }},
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

// The formulas the buckets programs compute, and where an intermediate value passes 31, 32, 63 and
// 64 bits within the contract (n <= 57 items, m <= 2^31 - 1 operations); none gives an edge of its
// own within a sane input:
//   buckets_packed's key, 9 cells of 6 bits (key * 64 + cell, cell (1,1) at bits 48..53, counts
//     <= 55 < 64): below 2^54, so never 63 bits; it passes 2^31 and 2^32 as soon as bucket 1 holds
//     an item (cells of bucket 1 lie at bits 36 and up), which nearly every test has.
//   buckets_keyset's key, buckets 1 and 2 in 6 cells of 6 bits (36 bits) and its goal key (colour
//     totals at bits 0 and 24, below 2^30): passes 2^31 once bucket 2 holds 2 items of colour 3
//     (bit 30), 2^32 at 4, again reached by ordinary tests; never 63 bits.
//   the reachable set (at most 19,285 members, 3 candidates each, buffers of 1,000,010 keys) and
//     the operation count m (32 bits, refused past 2^31 - 1: "m = 2^31" above) stay within 31 bits.
//   the index of a token in a refusal, 2 + 2 (n + j) (64 bits), passes 2^31 only in a file of 2^30
//     operations (gigabytes); a file that ends early names a small index.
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
}  // namespace xc
