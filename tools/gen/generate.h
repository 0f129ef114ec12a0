// Test generators of the four tasks: each turns its parameters into the text of one input file,
// deterministically (same parameters, same bytes). The gen_* programs are thin command-line fronts
// over these functions; the cross-checker calls them directly.
//
// The text is well formed (decimal integers in the task's layout), but it may lie past what a
// program holds: more items, positions or pairs than its capacity, a count larger than the records
// that follow (the file ends early), a tips sum past 32 bits, a goal above a program's bound. Such
// inputs are wanted: they test the refusals at every limit, and the validator (tools/check) tells
// which programs must answer them and which must refuse.
//
// Every generator takes a `form` (forms.h): the text it writes is then rewritten in that input
// form (tabs, CR line ends, plus signs, leading zeros, ...) with the same values; empty: canonical.
//
// Bad parameters (an unknown shape, a count out of range, a request that no input meets) throw
// std::invalid_argument with a one-line reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "forms.h"

namespace gen {

// `value` in decimal, a leading "-" when negative: for the 128-bit totals of kettrix.
inline std::string wide_text(__int128 value) {
  unsigned __int128 magnitude = value < 0 ? 0 - static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return value < 0 ? "-" + digits : digits;
}

// buckets: "n m / n buckets / n colours / m pairs x y", every bucket and colour 1..3.
//   random:  items in random buckets with random colours; the operations are either uniform
//            (mostly "NO"), or a walk that can always be carried out and that steers more and more
//            items home towards its end (often "YES"); the seed picks which.
//   walk:    every item starts outside the bucket of its colour; a walk of operations that can
//            always be carried out ends with every item home whenever ops >= items ("YES"; any
//            prefix shorter than `items` operations cannot be "YES").
//   crowded: `crowd` items of one colour fill one bucket that is not their colour's and holds
//            nothing else (one cell of the grid holds `crowd`); the other items lie in the other
//            two buckets. Then the walk above, which ends with every item home.
//   alike:   every item of one colour in one bucket (the seed picks both; the bucket may be the
//            colour's own), then the walk above.
//   largest: 18, 18, 19 items of colours 1, 2, 3, each in the bucket of its colour, and the six
//            operations (1,2),(2,1),(2,3),(3,2),(1,3),(3,1) repeated to make `ops` operations
//            (`items` is ignored): the largest reachable set, 19,285 members after 90 operations.
// `count`: the m written in the file when it differs from `ops`; only `ops` operations follow.
struct BucketsParams {
  std::uint64_t seed = 1;
  int items = 0;          // 0..1000 (every program holds 55, buckets_gridset 57)
  std::int64_t ops = 0;   // 0..100,000,000
  std::string shape = "random";
  int crowd = 32;         // crowded: 1..items
  std::optional<std::int64_t> count;  // >= ops
  std::string form{};       // an input form of forms.h, or empty (canonical)
};
std::string buckets(const BucketsParams& p);

// zentrofa: "G N".
//   random:   G uniform in [goal_min, goal_max] (a negative goal_min gives negative goals).
//   boundary: a tetrahedral run boundary c(c+1)(c+2)/6 or (c-1)c(c+1)/6, or a neighbour +-1 of
//             one, within [goal_min, goal_max]; a uniform goal when the range holds none.
//   highest:  a length bound N >= 2 whose highest score (N-1)N(N+1)/6 lies in [goal_min,
//             goal_max] (or `bound` when given), and G that highest score or one above it: the
//             last goal N letters reach, and the first they cannot.
// N is `bound` when given; otherwise the length of the bounded block construction for G (so the
// length-bounded program can always answer) plus 0..2 letters of slack, at most 100009.
struct ZentrofaParams {
  std::uint64_t seed = 1;
  std::int64_t goal_min = 0;  // goal_min <= goal_max; >= 0 except with shape random
  std::int64_t goal_max = 100;
  std::optional<std::int64_t> bound;  // any 64-bit value (one past 32 bits is a refusal to test)
  std::string shape = "random";
  std::string form{};  // an input form of forms.h, or empty (canonical)
};
std::string zentrofa(const ZentrofaParams& p);

// Length of the bounded block construction (a first run of i+1 letters, then leader + i letters
// per further piece, pieces i(i+1)(i+2)/6 taken greedily from the largest) for a goal >= 0 when the
// bound does not limit it: the fewest letters N for which that construction succeeds. O(pieces).
std::int64_t block_construction_length(std::int64_t goal);

// The highest score of N letters, (N-1)N(N+1)/6 (that of N letters 'a'), exact for 0 <= N <= 2^40.
__int128 highest_score(std::int64_t letters);

// The largest goal the length-bounded program can answer by its block construction.
inline constexpr std::int64_t kSamplerCapacity = 100009;

// tips: "n / n pairs a b".
//   random:   values uniform within +-range (sums kept within 32 bits).
//   distinct: all n sums distinct, in shuffled order.
//   equal:    all n sums equal.
//   extremes: sums within 16 of both ends of the 32-bit range, both ends themselves included
//             once n >= 2; the values then span the whole 32-bit range (`range` does not apply).
//   overflow: as extremes, but one pair (at a random place) has a sum one past an end of the
//             32-bit range, 2147483648 or -2147483649: a refusal to test.
//   ascending, descending: the sums of shape distinct (or of `distinct` kinds) in ascending,
//             respectively descending order (equal sums side by side).
//   negative, positive: values uniform within -range..-1, respectively 1..range (at most 2^31 - 2),
//             every sum within 32 bits; range >= 1.
//   hash-collide: sums that the default hash of a long long or int key (the value itself,
//             sign-extended) sends to one bucket of a table of `bucket` buckets: multiples of
//             `bucket` from 0 up (below 0, where those run out, the values -m - k bucket, m = 2^64
//             mod bucket); min(distinct, pairs) of them, by default min(pairs, bucket, all the range
//             holds) (a table of `bucket` buckets at load factor 1 holds `bucket`), each at least
//             once, shuffled. A hash set that holds them with `bucket` buckets scans one chain for
//             every pair.
// `distinct` (with shape random, distinct, ascending, descending or hash-collide): exactly
// min(distinct, pairs) distinct sums, shuffled unless the shape orders them.
// `count`: the n written in the file when it differs from `pairs`; only `pairs` pairs follow, so
// the file ends early (2^30 - 1, 2^30, 2^31 - 1: the capacities, without a file of gigabytes).
// `planted`: one pair a b (each within the 32-bit range, their sum any) written in place of the
// shape's pair at a random place (none with no pairs): a sum at a formula's edge among ordinary ones.
struct TipsParams {
  std::uint64_t seed = 1;
  std::int64_t pairs = 0;  // 0 .. 2^30 - 1
  std::string shape = "random";
  std::optional<std::int64_t> distinct;  // >= 1
  std::int64_t range = 1000000000;       // 0 .. 2^31 - 1
  std::optional<std::int64_t> count;     // >= pairs
  std::optional<std::pair<std::int64_t, std::int64_t>> planted{};  // a and b, see above
  std::string form{};                      // an input form of forms.h, or empty (canonical)
  std::optional<std::int64_t> bucket{};    // >= 1, with shape hash-collide only (last: the fields above are set in order)
};
std::string tips(const TipsParams& p);

// kettrix: "n q / n values / q ranges l r", positions 1..n.
//   random: l and r two uniform positions, ordered.   full: every range is 1..n.   point: l = r.
//   short:  l uniform, r = l + 0..7 (at most n): little work per range.
// `reversed` percent of the ranges (n >= 2) are then written as r l with l > r: they cover nothing.
// Values: uniform within +-range; or `values` top (all 2^31 - 1), bottom (all -2^31), ends (each
// one of the two): with full ranges and enough of them the total passes +-2^63; equal (one value
// within +-range, n times); negative, positive (uniform within -range..-1, respectively 1..range,
// both ends of that span included once n >= 2; range >= 1; with range 2^31 - 1 negative values
// span -2^31..-1); ascending, descending (uniform within
// +-range, sorted).
// `total` (exact, any 128-bit value the values can make): the answer is exactly `total`. The ranges
// are q - 1 full ranges 1..n and one range 1..1 at a random place, so position 1 is covered q
// times and every other position q - 1 times; the largest value v (paired with count q) is the
// least value >= total / ((q - 1) n + 1) with v = total mod (q - 1), and the n - 1 others split
// S - v as evenly as they can, S = (total - v) / (q - 1) the sum of all values: the answer is
// (q - 1) S + v = total. With n = 1 the q ranges are all 1..1 and the value is total / q (q must
// divide it). Needs n >= 1, q >= 2 (q >= 1 when n = 1), reversed 0; `shape`, `values` and `range`
// do not apply. Bad parameters: a total no 32-bit values meet this way (|total| too large for n
// and q).
// n = 0 allows no range, so q must then be 0. `count`: the q written in the file when it differs
// from `q`; only `q` ranges follow, so the file ends early.
struct KettrixParams {
  std::uint64_t seed = 1;
  std::int64_t n = 0;  // 0 .. 2^31 - 1 (every program holds 100,498, kettrix_segtree 131,075)
  std::int64_t q = 0;  // 0 .. 2^31 - 1
  std::string shape = "random";
  std::int64_t range = 1000000000;  // 0 .. 2^31 - 1
  int reversed = 0;                 // 0..100
  std::string values = "uniform";
  std::optional<std::int64_t> count;  // >= q
  std::optional<__int128> total{};    // the exact answer, see above
  std::string form{};                   // an input form of forms.h, or empty (canonical)
};
std::string kettrix(const KettrixParams& p);

}  // namespace gen
