// A contest's view of the four tasks: the bounds its statement gives (tighter than the programs'
// capacities: the sizes the accepted programs answer within a judge's limit with room, and which
// its tests reach), the one canonical layout of an input file, and the strict check a contest's
// input validator applies. The programs' own contract stays the lenient one of validate.h; this
// module is what a judge's package holds its files to.
//
// The canonical layout, one field group a line as the statements show it, numbers separated by
// one blank, every line (the last included) ended by '\n', no '+', no leading zeros, no "-0",
// nothing after the last line:
//   buckets   "n m" / the n buckets / the n colours / m lines "x y"   (an empty list: an empty line)
//   zentrofa  "G N"
//   tips      "n" / n lines "a b"
//   kettrix   "n q" / the n values / q lines "l r"                   (n = 0: an empty line)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "programs.h"

namespace contest {

using programs::Task;

// One bounded field of a task's input, as the statement's bounds table gives it: "what" is the
// row's words, "symbol" its TeX symbol, lo..hi inclusive. A bound that is the test's own n (kettrix
// positions, 1..n) has up_to_n set and hi unused.
struct Bound {
  Task task;
  std::string_view what;    // "number of pairs"
  std::string_view symbol;  // "n", "a_i, b_i"
  std::int64_t lo;
  std::int64_t hi;
  bool up_to_n = false;
};

inline constexpr std::int64_t kInt32Min = -2147483648LL;
inline constexpr std::int64_t kInt32Max = 2147483647LL;
inline constexpr std::int64_t kInt64Max = 9223372036854775807LL;

// zentrofa: the answer has at most N letters, and the input promises that an answer of at most N
// letters exists. A contest's validator holds N to the length of the block construction's answer
// (block_answer_length: at most 3.8 million letters, at G = 2^63 - 1), which is such an answer;
// 10^7 keeps the largest answer a checker must read at 10 MB.
inline constexpr std::int64_t kZentrofaMostBound = 10000000;

// The bounds, row by row as each statement's table lists them. Counts: tips n <= 10^6 (the
// principal sorts 10^6 sums in a few hundredths of a second, and the quadratic method needs about
// 100 times its limit there); kettrix n <= 10^5 positions and q <= 10^6 ranges (the per-position
// method covers 10^11 positions there); buckets n <= 55 items (what every program holds), m <=
// 200,000 operations (past 131,072, the designed tests' largest, where a 16- or 17-bit count
// wraps) and, jointly, n^3 m <= 10^7. An operation costs every method time linear in the
// reachable set, which grows with the fourth power of n (19,285 members at 55 items, 120 at 12):
// 55 items and 200,000 operations take the principal minutes. The joint bound keeps the
// 131,073-operation walks of 3 and 4 items and m = 200,000 itself (3 items), and holds the slowest
// method, buckets_nested, where the bundled largest set had it (0.9 s): 0.66 s on the largest
// cycle at 44 items (117 operations), 0.55 s on 55 random items (60 operations). The largest set
// itself (55 items, 90 operations: 1.5 * 10^7) is past it: at 1.5 * 10^7 buckets_nested took 1.3
// s, and under a loaded suite 3.7 s, past what a limit of 6 s holds at a multiplier of 2.
inline constexpr std::int64_t kBucketsWork = 10000000;

inline constexpr Bound kBounds[] = {
    {Task::buckets, "number of items", "n", 0, 55},
    {Task::buckets, "number of operations", "m", 0, 200000},
    {Task::buckets, "items cubed times operations", "n^3 \\cdot m", 0, kBucketsWork},
    {Task::buckets, "buckets of the items", "b_i", 1, 3},
    {Task::buckets, "colours of the items", "c_i", 1, 3},
    {Task::buckets, "buckets of an operation", "x_j, y_j", 1, 3},
    {Task::zentrofa, "goal", "G", 0, kInt64Max},
    {Task::zentrofa, "length bound", "N", 0, kZentrofaMostBound},
    {Task::tips, "number of pairs", "n", 0, 1000000},
    {Task::tips, "numbers of a pair", "a_i, b_i", kInt32Min, kInt32Max},
    {Task::tips, "sum of a pair", "a_i + b_i", kInt32Min, kInt32Max},
    {Task::kettrix, "number of values", "n", 0, 100000},
    {Task::kettrix, "number of ranges", "q", 0, 1000000},
    {Task::kettrix, "values", "a_i", kInt32Min, kInt32Max},
    {Task::kettrix, "positions of a range", "l_j, r_j", 1, 0, true},
};

// The rows of kBounds for `task`, in table order.
std::span<const Bound> bounds_of(Task task);

// The canonical bytes of `text`, read leniently (any white space, signs, leading zeros; text after
// the last field dropped): the same numbers in the layout above. Nothing when the text does not
// hold the task's whole structure of 64-bit integers (a short file, a token that is no number, a
// negative count). Values are kept as they are, in bounds or not. Cost: linear in the text.
std::optional<std::string> canonical_text(Task task, std::string_view text);

// zentrofa: the letters of the block construction's answer for `goal` >= 0 (greedy: the largest
// first run of k + 1 letters scoring k(k+1)(k+2)/6, then later runs of k + 1 letters adding
// (k+1)(k+2)(k+3)/6, each run followed by a separator): the principal's answer length. O(blocks *
// 64) with bisection.
std::int64_t block_answer_length(std::int64_t goal);

// The test `text` as a contest holds it: canonical_text, with the fields a contest can bring within
// its bounds without losing the input's point brought there (zentrofa N: raised to the block
// construction's length, lowered to 10^7); nothing when the text has no canonical form or stays
// outside the bounds (contest_fault names why).
std::optional<std::string> contest_form(Task task, std::string_view text);

// The first thing wrong with `text` as a contest's input: anything but the canonical layout, a
// value outside kBounds, a tips sum outside 32 bits, buckets n^3 m past its bound, kettrix ranges
// when n = 0, a zentrofa N below block_answer_length(G). Worded as
// "line 2: pair 1: a \"+5\" has a '+' sign"; nothing when the text is a valid contest input.
// Cost: one pass, no allocation on the valid path.
std::optional<std::string> contest_fault(Task task, std::string_view text);

// The smallest and largest value each bounded field takes in a valid contest input (as
// contest_fault accepts it), one entry per row of bounds_of(task), in that order; an entry is
// empty when the field does not occur (no pairs). Positions bounded by n count against 1..n: lo is
// the least l or r, hi the largest r or l minus n (0 when some range reaches n). Nothing when the
// text is not valid.
struct Extremes {
  bool seen = false;
  std::int64_t least = 0;
  std::int64_t most = 0;
};
std::optional<std::vector<Extremes>> field_extremes(Task task, std::string_view text);

}  // namespace contest
