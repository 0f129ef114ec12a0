// zentrofa's named shapes: the limit shapes and the structured extremes of the task's opening.
#include "shapes.h"

namespace xc {

using tools::Random;

namespace {

// The highest score of N letters as a 64-bit goal (N <= 3,810,778).
std::int64_t highest(std::int64_t letters) { return static_cast<std::int64_t>(gen::highest_score(letters)); }

// The score of a later run of c letters, c(c+1)(c+2)/6: one block of the block construction.
std::int64_t block_score(std::int64_t c) { return c * (c + 1) * (c + 2) / 6; }

}  // namespace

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
}  // namespace xc
