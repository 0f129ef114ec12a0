// Test generators of the four tasks: each turns its parameters into the text of one valid input
// file, deterministically (same parameters, same bytes). The gen_* programs are thin command-line
// fronts over these functions; the cross-checker calls them directly.
//
// Bad parameters (an unknown shape, a count out of range, a request that no valid input meets)
// throw std::invalid_argument with a one-line reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gen {

// buckets: "n m / n buckets / n colours / m pairs x y", every value 1..3.
//   random:  items in random buckets with random colours; the operations are either uniform
//            (mostly "NO"), or a walk that can always be carried out and that steers more and more
//            items home towards its end (often "YES"); the seed picks which.
//   largest: 18, 18, 19 items of colours 1, 2, 3, each in the bucket of its colour, and the six
//            operations (1,2),(2,1),(2,3),(3,2),(1,3),(3,1) repeated to make `ops` operations
//            (`items` is ignored): the largest reachable set, 19,285 members after 90 operations.
struct BucketsParams {
  std::uint64_t seed = 1;
  int items = 0;          // 0..57 (57 is the largest list any program holds; 55 for all of them)
  std::int64_t ops = 0;   // 0 or more
  std::string shape = "random";
};
std::string buckets(const BucketsParams& p);

// zentrofa: "G N".
//   random:   G uniform in [goal_min, goal_max].
//   boundary: a tetrahedral run boundary c(c+1)(c+2)/6 or (c-1)c(c+1)/6, or a neighbour +-1 of
//             one, within [goal_min, goal_max]; a uniform goal when the range holds none.
// N is `bound` when given; otherwise the length of the bounded block construction for G (so the
// length-bounded program can always answer) plus 0..2 letters of slack, at most 100009.
struct ZentrofaParams {
  std::uint64_t seed = 1;
  std::int64_t goal_min = 0;  // 0 <= goal_min <= goal_max
  std::int64_t goal_max = 100;
  std::optional<std::int64_t> bound;  // a signed 32-bit value
  std::string shape = "random";
};
std::string zentrofa(const ZentrofaParams& p);

// Length of the bounded block construction (a first run of i+1 letters, then leader + i letters
// per further piece, pieces i(i+1)(i+2)/6 taken greedily from the largest) for a goal >= 0 when the
// bound does not limit it: the fewest letters N for which that construction succeeds. O(pieces).
std::int64_t block_construction_length(std::int64_t goal);

// The largest goal the length-bounded program can answer by its block construction.
inline constexpr std::int64_t kSamplerCapacity = 100009;

// tips: "n / n pairs a b", every sum within 32 bits.
//   random:   values uniform within +-range (sums kept within 32 bits).
//   distinct: all n sums distinct, in shuffled order.
//   equal:    all n sums equal.
//   extremes: sums within 16 of both ends of the 32-bit range; the values then span the whole
//             32-bit range (`range` does not apply).
// `distinct` (with shape random or distinct): exactly min(distinct, pairs) distinct sums, shuffled.
struct TipsParams {
  std::uint64_t seed = 1;
  std::int64_t pairs = 0;  // 0 .. 2^30 - 1
  std::string shape = "random";
  std::optional<std::int64_t> distinct;  // >= 1
  std::int64_t range = 1000000000;       // 0 .. 2^31 - 1
};
std::string tips(const TipsParams& p);

// kettrix: "n q / n values / q ranges l r", 1 <= l <= r <= n.
//   random: l and r two uniform positions, ordered.   full: every range is 1..n.   point: l = r.
// Values uniform within +-range. n = 0 allows no range, so q must then be 0.
struct KettrixParams {
  std::uint64_t seed = 1;
  std::int64_t n = 0;  // 0 .. 2^31 - 1 (every program holds at least 100,498)
  std::int64_t q = 0;  // 0 or more
  std::string shape = "random";
  std::int64_t range = 1000000000;  // 0 .. 2^31 - 1
};
std::string kettrix(const KettrixParams& p);

}  // namespace gen
